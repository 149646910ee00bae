// The desktop watchlist rules: rows joined with the live stock, filters, sort, summary, the
// column set by width, the freshness label, list keys and the page's texts.
#include "app/features/desk_watchlist/kit/desk_watchlist_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Leaving out both figures makes an item without a price, which the rules treat differently from
// one whose change is merely unknown.
WatchlistItem item(std::string symbol, std::optional<double> ltp = std::nullopt,
                   std::optional<double> cp = std::nullopt) {
  WatchlistItem i;
  i.watchlistId = "w1";
  i.symbol = std::move(symbol);
  i.lastTradedPrice = ltp;
  i.changePercent = cp;
  return i;
}

// The figures here are plain numbers, so a price of 0 is how a live stock says it has no price,
// and an empty sector is how it says it has no sector.
StockModel live(std::string symbol, double ltp, double cp, std::string sector = "") {
  StockModel s;
  s.symbol = std::move(symbol);
  s.ltp = ltp;
  s.changePercent = cp;
  s.sectorName = std::move(sector);
  return s;
}

// Without a stock the row has only the item's own figures to show. The star is the row's own flag,
// set apart from the item's isFavorite, so a case can star a row directly.
DeskWlRow row(WatchlistItem i, std::optional<StockModel> s = std::nullopt, bool starred = false) {
  return {.item = std::move(i), .stock = std::move(s), .starred = starred};
}

// Keeps the order of the rows, so comparing the result checks the sort as well as which rows
// passed a filter.
std::vector<std::string> symbols(const std::vector<DeskWlRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol());
  return out;
}

TEST(DeskWatchlistRules, RowsPreferTheLiveStockAndFallBackToTheItem) {
  WatchlistItem a = item("AAA", 90, 1.5);
  a.stockName = "Item name";
  a.sector = "Banks";
  StockModel s = live("AAA", 100, 0);
  // With the company name empty, the security name is next in line, ahead of the item's own name.
  s.companyName = "";
  s.securityName = "Live Sec";
  const DeskWlRow withStock = row(a, s);
  EXPECT_EQ(withStock.ltp(), 100);
  EXPECT_EQ(withStock.changePercent(), 0);  // the stock's, even at 0
  EXPECT_EQ(withStock.name(), "Live Sec");
  EXPECT_EQ(withStock.sector(), "Banks");  // the stock has none
  // A live price of 0 falls back to the item's.
  EXPECT_EQ(row(a, live("AAA", 0, 2)).ltp(), 90);
  const DeskWlRow missing = row(a);
  EXPECT_EQ(missing.ltp(), 90);
  EXPECT_EQ(missing.changePercent(), 1.5);
  EXPECT_EQ(missing.name(), "Item name");
  EXPECT_EQ(missing.yearPosition(), std::nullopt);
  // The row takes its stock by value, so changing s here leaves the rows built above as they were.
  // The position is (100 - 50) / (200 - 50), a third of the way up the year's range.
  s.fiftyTwoWeekHigh = 200;
  s.fiftyTwoWeekLow = 50;
  EXPECT_DOUBLE_EQ(*row(a, s).yearPosition(), 50.0 / 150.0);
  // High and low are now both 50. A range of zero width has no position, and dividing by it must
  // not be tried.
  s.fiftyTwoWeekHigh = 50;
  EXPECT_EQ(row(a, s).yearPosition(), std::nullopt);

  // Stars: the user's pending choice wins until the server agrees.
  std::map<std::string, bool> stars{{"AAA", true}, {"BBB", true}};
  // BBB is already a favourite on the item, so its pending star agrees with the server and
  // settling drops it. AAA's is not confirmed yet and must stay, or the star would flip back on
  // screen.
  WatchlistItem b = item("BBB");
  b.isFavorite = true;
  const auto rows = deskWlRows({a, b}, nullptr, stars);
  EXPECT_TRUE(rows[0].starred);
  deskWlSettleStars(stars, {a, b});
  EXPECT_EQ(stars, (std::map<std::string, bool>{{"AAA", true}}));
}

TEST(DeskWatchlistRules, StatusesCountPricedRowsOnly) {
  // This item has no price but an enabled alert, so it falls under both "No Data" and "With
  // Alerts": the alert and star filters cut across the price ones.
  WatchlistItem alerted = item("ALR");
  alerted.alertEnabled = true;
  // FLAT has a price but no change and counts as unchanged. NOP has a change of 3 but a price of
  // 0, so it is not a riser.
  const std::vector<DeskWlRow> rows{row(item("UP", 10, 2)),
                                    row(item("DN", 10, -1)),
                                    row(item("FLAT", 10, std::nullopt)),
                                    row(item("NOP", 0, 3)),
                                    row(alerted),
                                    row(item("STAR", 10, 0), std::nullopt, true)};
  // A status the rules do not know filters nothing out, as the last case shows.
  struct Case {
    const char* status;
    std::vector<std::string> want;
  } cases[] = {{"Positive", {"UP"}},
               {"Negative", {"DN"}},
               {"No Change", {"FLAT", "STAR"}},
               {"No Data", {"NOP", "ALR"}},
               {"Favorites", {"STAR"}},
               {"With Alerts", {"ALR"}},
               {"Something else", {"UP", "DN", "FLAT", "NOP", "ALR", "STAR"}}};
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& r : rows) {
      if (r.matches(c.status)) got.push_back(r.symbol());
    }
    EXPECT_EQ(got, c.want) << c.status;
  }
  EXPECT_EQ(deskWlStatusLabel("No Data"), "No price");
  EXPECT_EQ(deskWlStatusLabel("Odd"), "Odd");

  // The average is (2 - 1 + 0 + 0) / 4 = 0.25 over UP, DN, FLAT and STAR: a priced row with no
  // change adds 0 and still counts in the divisor.
  const DeskWlSummary s = deskWlSummary(rows);
  EXPECT_EQ(s.priced, 4);
  EXPECT_EQ(s.up, 1);
  EXPECT_EQ(s.down, 1);
  EXPECT_EQ(s.flat, 2);
  EXPECT_DOUBLE_EQ(*s.average, 0.25);
  // Best and worst are optional indexes into the rows passed in, so they hold only for that same
  // vector in that same order.
  EXPECT_EQ(rows[*s.best].symbol(), "UP");
  EXPECT_EQ(rows[*s.worst].symbol(), "DN");
  // One priced row, or equal changes: the best only.
  EXPECT_EQ(deskWlSummary({row(item("A", 10, 1)), row(item("B", 10, 1))}).worst, std::nullopt);
  // With no priced row there is nothing to divide by, so the average is absent instead of 0.
  EXPECT_EQ(deskWlSummary({row(item("A"))}).average, std::nullopt);
}

TEST(DeskWatchlistRules, FiltersAndSort) {
  // CCC and BBB tie on a change of 1 to exercise the tie rule, AAA has no figures at all, and DDD
  // is priced from its item alone and so has no sector.
  const std::vector<DeskWlRow> rows{
      row(item("CCC", 10, 1), live("CCC", 10, 1, "Banks")), row(item("AAA", std::nullopt)),
      row(item("BBB", 30, 1), live("BBB", 30, 1, "Hydro")), row(item("DDD", 20, 5))};
  // LTP descending: rows without a price last; ascending keeps them last.
  EXPECT_EQ(symbols(deskWlSorted(rows, {DeskWlCol::ltp, false})),
            (std::vector<std::string>{"BBB", "DDD", "CCC", "AAA"}));
  EXPECT_EQ(symbols(deskWlSorted(rows, {DeskWlCol::ltp, true})),
            (std::vector<std::string>{"CCC", "DDD", "BBB", "AAA"}));
  // Equal keys by symbol in both directions.
  EXPECT_EQ(symbols(deskWlSorted(rows, {DeskWlCol::chPct, false})),
            (std::vector<std::string>{"DDD", "BBB", "CCC", "AAA"}));
  EXPECT_EQ(symbols(deskWlSorted(rows, {DeskWlCol::chPct, true})),
            (std::vector<std::string>{"BBB", "CCC", "DDD", "AAA"}));
  // Header clicks: the same column flips, stock and alert start ascending, figures descending.
  const DeskWlSort start;
  // The default sort is Ch % descending, so the first click on that same column turns it
  // ascending.
  EXPECT_EQ(start.tapped(DeskWlCol::chPct), (DeskWlSort{DeskWlCol::chPct, true}));
  EXPECT_EQ(start.tapped(DeskWlCol::stock), (DeskWlSort{DeskWlCol::stock, true}));
  EXPECT_EQ(start.tapped(DeskWlCol::alert), (DeskWlSort{DeskWlCol::alert, true}));
  EXPECT_EQ(start.tapped(DeskWlCol::vol), (DeskWlSort{DeskWlCol::vol, false}));
  EXPECT_EQ(toString(DeskWlCol::chPct), "_Col.chPct");

  EXPECT_EQ(symbols(deskWlVisibleRows(rows, {.sector = "Hydro"}, start)),
            (std::vector<std::string>{"BBB"}));
  // The query is trimmed and matched without regard to case.
  EXPECT_EQ(symbols(deskWlVisibleRows(rows, {.query = " ccc "}, start)),
            (std::vector<std::string>{"CCC"}));
  // AAA and DDD have no sector and are left out, not gathered under an empty name.
  EXPECT_EQ(deskWlSectorCounts(rows), (std::map<std::string, int>{{"Banks", 1}, {"Hydro", 1}}));
  EXPECT_EQ(deskWlCountText(1, 4), "1 of 4 stocks");
  EXPECT_EQ(deskWlCountText(1, 1), "1 stock");
  EXPECT_EQ(deskWlCountText(0, 0), "0 stocks");
  EXPECT_EQ(deskWlStocksSub(2, 1), "2 starred · 1 alert");
  EXPECT_EQ(deskWlStocksSub(0, 3), "3 alerts");
  EXPECT_EQ(deskWlStocksSub(0, 0), "");
}

TEST(DeskWatchlistRules, ColumnsFitTheWidthInPriorityOrder) {
  // 264 fixed + 180 for the stock + 24 side space; Ch needs 72 more.
  EXPECT_FALSE(deskWlColumns(24 + 515).ch);
  // 264 + 180 + 72 = 516 is an exact fit, so nothing is left over for the stock column.
  const DeskWlColumns justCh = deskWlColumns(24 + 516);
  EXPECT_TRUE(justCh.ch);
  EXPECT_FALSE(justCh.vol);
  EXPECT_EQ(justCh.stockExtra, 0);
  // Vol does not fit: nothing later is tried, even what would fit.
  const DeskWlColumns noVol = deskWlColumns(24 + 516 + 79);
  // Vol takes 80, so 79 spare pixels are one short, and the stock column gets them instead.
  EXPECT_TRUE(noVol.ch);
  EXPECT_FALSE(noVol.vol || noVol.alert || noVol.hl || noVol.prev || noVol.turnover || noVol.range);
  EXPECT_EQ(noVol.stockExtra, 79);
  // The columns take 264 + 72 + 80 = 416. The 54 left after the stock's 180 is less than the 104
  // the alert needs, and being under 120 it all goes to the stock, leaving no share.
  const DeskWlColumns volOnly = deskWlColumns(24 + 650);
  EXPECT_TRUE(volOnly.vol);
  EXPECT_FALSE(volOnly.alert);
  EXPECT_EQ(volOnly.stockExtra, 650 - 416 - 180);
  EXPECT_EQ(volOnly.share, 0);
  // Spare width goes to the stock up to 120; the rest is shared by LTP, Ch %, Ch and Vol (the
  // alert column takes no share).
  const DeskWlColumns spare = deskWlColumns(24 + 850);
  // The alert brings the columns to 520, which leaves 150 spare: 120 for the stock and 30 split
  // four ways, 7.5 each.
  EXPECT_TRUE(spare.alert);
  EXPECT_FALSE(spare.hl);
  EXPECT_EQ(spare.stockExtra, 120);
  EXPECT_DOUBLE_EQ(spare.share, (850 - 520 - 180 - 120) / 4.0);
  // 704 is the width of the optional columns together, so 708 is left to share once the stock has
  // its extra 120.
  const DeskWlColumns all = deskWlColumns(2000);
  EXPECT_TRUE(all.alert && all.hl && all.prev && all.turnover && all.range);
  // 2 + ch + vol + hl (two columns) + prev + turnover + range; the alert takes no share.
  EXPECT_DOUBLE_EQ(all.share, (2000 - 24 - 264 - 704 - 180 - 120) / 9.0);
}

TEST(DeskWatchlistRules, AsOfLabel) {
  // The flag picks the time part when true and the date part when false. Text that does not end in
  // a recognised time comes back whole, only trimmed, whichever is asked for.
  EXPECT_EQ(deskAsOfLabel("Dec 12, 2025, 2:45 PM", true), "2:45 PM");
  EXPECT_EQ(deskAsOfLabel("Dec 12, 2025, 2:45 PM", false), "Dec 12, 2025");
  // The time is found without a space before it or before PM, and the comma that joined it to the
  // date goes too.
  EXPECT_EQ(deskAsOfLabel(" Dec 12,12:05PM ", false), "Dec 12");
  EXPECT_EQ(deskAsOfLabel("Dec 12, 2:45 pm ", true), "Dec 12, 2:45 pm");
  EXPECT_EQ(deskAsOfLabel(" Dec 12 ", true), "Dec 12");
  // Three hour digits are not a time. Taking just the last two would show a wrong "23:45 PM".
  EXPECT_EQ(deskAsOfLabel("Dec 12, 123:45 PM", true), "Dec 12, 123:45 PM");
  EXPECT_EQ(deskAsOfLabel("  ", true), std::nullopt);
  EXPECT_EQ(deskAsOfLabel(std::nullopt, true), std::nullopt);
}

TEST(DeskWatchlistRules, KeysAlertLookAndTexts) {
  // Arguments are the key, the selected index if there is one, and the row count. With nothing
  // selected, down and up both start at the first row.
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::down, std::nullopt, 3), 0);
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::up, std::nullopt, 3), 0);
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::up, 0, 3), 0);
  // Moves stop at the ends and do not wrap round, so down on the last of three rows stays at 2.
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::down, 2, 3), 2);
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::end, 0, 3), 2);
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::home, 2, 3), 0);
  // An empty list has no row to select, so callers must handle an absent target.
  EXPECT_EQ(deskWlKeyTarget(DeskWlKey::down, std::nullopt, 0), std::nullopt);

  WatchlistItem i = item("AAA");
  i.alertEnabled = true;
  // Being enabled is not enough: an alert of type none still looks unset.
  i.alertType = AlertType::none;
  EXPECT_FALSE(deskWlAlertLook(i).active);
  EXPECT_EQ(deskWlAlertLook(i).tooltip, "Set alert");
  i.alertType = AlertType::priceAbove;
  i.alertValue = 1500;
  EXPECT_EQ(deskWlAlertLook(i).text, "Above 1,500");
  i.alertTriggered = true;
  EXPECT_EQ(deskWlAlertLook(i).text, "Hit above 1,500");
  EXPECT_EQ(deskWlAlertLook(i).tooltip, "Hit: Above 1,500");

  const std::vector<Watchlist> lists{{.id = "a"}, {.id = "b"}, {.id = "c", .isDefault = true}};
  // The default list is preferred over the neighbour, so c wins over b.
  EXPECT_EQ(deskWlSelectionAfterDelete(lists, "a"), "c");
  // When the deleted list is itself the default, the first one remaining is taken.
  EXPECT_EQ(deskWlSelectionAfterDelete({{.id = "a", .isDefault = true}, {.id = "b"}}, "a"), "b");
  EXPECT_EQ(deskWlSelectionAfterDelete({{.id = "a"}}, "a"), std::nullopt);
  EXPECT_EQ(deskWlDeleteListMessage("Banks"),
            "Delete \"Banks\"? The stocks in it are removed too. This cannot be undone.");
  EXPECT_EQ(deskWlRemoveMessage("NABIL", true),
            "Remove NABIL from this list? Its price alert goes too.");
  EXPECT_EQ(deskWlRemoveMessage("NABIL", false), "Remove NABIL from this list?");
}

}  // namespace
}  // namespace veltaro
