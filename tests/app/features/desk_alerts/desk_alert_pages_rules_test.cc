// What the desktop alert and journal pages work out without a display: rows, statuses and
// distances, the side pane's counts, filters and titles, level chips, the target dialog's checks,
// the journal's columns and totals, the freshness pill and the double tap.
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Checks the rule functions behind the alert and journal pages with plain values and no widgets.
// Small builders make models with few fields set; the tests turn them into rows or figures and ask
// those for status, distance, sort key and totals. The row functions take the quotes by pointer,
// where null means that none are at hand, so a missing live price can be tested too. The tests
// share no state, and several keep their cases in a table with the expected result beside the
// input.
StockModel stock(std::string symbol, double ltp, double change = 0, std::int64_t volume = 0,
                 std::string company = "") {
  StockModel s;
  s.symbol = std::move(symbol);
  s.ltp = ltp;
  s.changePercent = change;
  s.totalTradeQuantity = volume;
  s.companyName = std::move(company);
  return s;
}

WatchlistItem item(std::string symbol, AlertType type, std::optional<double> value,
                   bool triggered = false) {
  WatchlistItem i;
  i.watchlistId = "w1";
  i.symbol = std::move(symbol);
  i.stockName = i.symbol + " Ltd";
  i.alertEnabled = true;
  i.alertType = type;
  i.alertValue = value;
  i.alertTriggered = triggered;
  return i;
}

// Price distances are percentages of the live price: 520 against 500 is 20 / 500 = 4%. A price
// already passed gives a flat -1, so 480 is not -4%. A percentage alert drops the sign of the
// change: 5 - 3.2 = 1.8, while 3 is already met and gives 0. Volume is the part still missing:
// 40,000 of 100,000 leaves 60%.
TEST(DeskAlertPagesRules, StockAlertToGo) {
  const std::vector<StockModel> live = {stock("ABC", 500, -3.2, 40000)};
  struct Case {
    WatchlistItem item;
    const std::vector<StockModel>* stocks;
    std::optional<double> toGo;
    std::string closeness;
  } cases[] = {
      {item("ABC", AlertType::priceAbove, 520), &live, 4.0, "4.0%"},
      {item("ABC", AlertType::priceAbove, 505), &live, 1.0, "1.0%"},
      {item("ABC", AlertType::priceAbove, 480), &live, -1.0, "Reached"},
      {item("ABC", AlertType::priceBelow, 450), &live, 10.0, "10%"},
      {item("ABC", AlertType::percentageChange, 5), &live, 1.8, "1.8%"},
      {item("ABC", AlertType::percentageChange, 3), &live, 0.0, "Reached"},
      {item("ABC", AlertType::volumeChange, 100000), &live, 60.0, "60%"},
      {item("ABC", AlertType::volumeChange, 100000), nullptr, std::nullopt, "-"},
      {item("ABC", AlertType::priceAbove, std::nullopt), &live, std::nullopt, "-"},
      {item("ABC", AlertType::none, 5), &live, std::nullopt, "-"},
  };
  for (const Case& c : cases) {
    const auto rows = stockAlertRows({c.item}, {}, {}, c.stocks);
    ASSERT_EQ(rows.size(), 1u);
    const auto got = rows[0].toGo();
    ASSERT_EQ(got.has_value(), c.toGo.has_value()) << alertTypeWire(c.item.alertType);
    if (got) {
      EXPECT_NEAR(*got, *c.toGo, 1e-9) << alertTypeWire(c.item.alertType);
    }
    EXPECT_EQ(stockAlertCloseness(got), c.closeness) << alertTypeWire(c.item.alertType);
  }
}

TEST(DeskAlertPagesRules, SwitchedOffRowsStayAndSortLast) {
  const WatchlistItem on = item("ABC", AlertType::priceAbove, 520);
  const WatchlistItem hit = item("HIT", AlertType::priceBelow, 100, true);
  // Switches the alert off but keeps its type and value, which the row must still show.
  const WatchlistItem off = item("OFF", AlertType::priceAbove, 700).copyWith(std::nullopt, false);
  // The backend dropped OFF; it still shows, switched off; a pending toggle sets the switch.
  auto rows = stockAlertRows({on, hit}, {off, on}, {}, nullptr);
  // ABC is in both lists and gives one row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].item.symbol, "OFF");
  EXPECT_EQ(rows[2].status(), DeskAlertStatus::off);
  EXPECT_EQ(rows[2].item.alertType, AlertType::priceAbove);
  EXPECT_EQ(rows[2].item.alertValue, 700);
  EXPECT_EQ(rows[1].status(), DeskAlertStatus::triggered);
  // This lies below the -1 that toGo() gives for a passed price, so in ascending order a triggered
  // row comes first.
  EXPECT_EQ(rows[1].distanceSortKey(), -2.0);
  EXPECT_EQ(rows[2].distanceSortKey(), std::nullopt);
  const auto counts = deskAlertCounts(rows);
  EXPECT_EQ(counts.at(DeskAlertStatus::all), 3);
  EXPECT_EQ(counts.at(DeskAlertStatus::active), 1);
  EXPECT_EQ(counts.at(DeskAlertStatus::triggered), 1);
  EXPECT_EQ(counts.at(DeskAlertStatus::off), 1);
  // The pending toggles swap the two switches, yet ABC stays first: the order does not follow a
  // toggle still under way.
  rows = stockAlertRows({on}, {off}, {{off.key(), true}, {on.key(), false}}, nullptr);
  EXPECT_TRUE(rows[1].enabled);
  EXPECT_FALSE(rows[0].enabled);
}

TEST(DeskAlertPagesRules, FiltersTitlesAndLabels) {
  const std::vector<StockModel> live = {stock("NABIL", 500, 0, 0, "Nabil Bank Limited")};
  const auto rows = stockAlertRows({item("NABIL", AlertType::priceAbove, 520)}, {}, {}, &live);
  // The item's own name is "NABIL Ltd", so this match comes from the live company name. The query
  // is trimmed and case is ignored.
  EXPECT_TRUE(stockAlertShown(rows[0], DeskAlertStatus::all, "  bank "));
  EXPECT_TRUE(stockAlertShown(rows[0], DeskAlertStatus::active, "nab"));
  EXPECT_FALSE(stockAlertShown(rows[0], DeskAlertStatus::off, ""));
  EXPECT_FALSE(stockAlertShown(rows[0], DeskAlertStatus::all, "hydro"));
  EXPECT_EQ(deskShownTitle(3, 12, "alert"), "3 of 12 alerts");
  EXPECT_EQ(deskShownTitle(0, 1, "alert"), "0 of 1 alerts");
  EXPECT_EQ(deskShownTitle(1, 1, "alert"), "1 alert");
  EXPECT_EQ(deskShownTitle(7, 7, "plan"), "7 plans");
  EXPECT_EQ(stockAlertConditionValue(AlertType::percentageChange, 5), "5%");
  EXPECT_EQ(stockAlertConditionValue(AlertType::percentageChange, 2.5), "2.50%");
  EXPECT_EQ(stockAlertConditionValue(AlertType::priceBelow, 1500), "1,500.00");
  EXPECT_EQ(stockAlertConditionValue(AlertType::priceBelow, std::nullopt), "-");
  EXPECT_EQ(targetAlertDeleteMessage(TargetAlertType::stoploss, "ABC"),
            "Remove the stop loss alert for ABC?");
}

TargetAlert target(TargetAlertType type, std::vector<std::pair<double, bool>> levels,
                   bool enabled = true) {
  TargetAlert a;
  a.id = "t1";
  a.symbol = "ABC";
  a.stockName = "ABC Ltd";
  a.alertType = type;
  a.enabled = enabled;
  for (auto [price, hit] : levels) a.priceLevels.push_back({.price = price, .triggered = hit});
  return a;
}

// The next level is the nearest one not yet hit: the lowest for a target (110 before 130), the
// highest for a stop loss (90 before 80). A level passed but not marked as hit stays next and
// sorts at -1. Once the levels are all hit there is no next one, and 1000 sorts the row behind
// ordinary distances. An alert without levels is active, not triggered; a switched-off one keeps
// its next level but has no sort key.
TEST(DeskAlertPagesRules, TargetNextLevelAndDistance) {
  const std::vector<StockModel> live = {stock("ABC", 100)};
  struct Case {
    TargetAlert alert;
    std::optional<double> next;
    DeskAlertStatus status;
    std::optional<double> sortKey;
  } cases[] = {
      {target(TargetAlertType::target, {{130, false}, {110, false}}), 110, DeskAlertStatus::active,
       10.0},
      {target(TargetAlertType::stoploss, {{80, false}, {90, false}}), 90, DeskAlertStatus::active,
       10.0},
      {target(TargetAlertType::target, {{95, false}}), 95, DeskAlertStatus::active, -1.0},
      {target(TargetAlertType::target, {{95, true}, {99, true}}), std::nullopt,
       DeskAlertStatus::triggered, 1000.0},
      {target(TargetAlertType::target, {}), std::nullopt, DeskAlertStatus::active, std::nullopt},
      {target(TargetAlertType::target, {{130, false}}, false), 130, DeskAlertStatus::off,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const auto rows = targetAlertRows({c.alert}, {}, &live);
    const auto n = rows[0].next();
    EXPECT_EQ(n ? std::optional(n->price) : std::nullopt, c.next);
    EXPECT_EQ(rows[0].status(), c.status);
    const auto key = rows[0].distanceSortKey();
    ASSERT_EQ(key.has_value(), c.sortKey.has_value());
    if (key) {
      EXPECT_NEAR(*key, *c.sortKey, 1e-9);
    }
  }
  // No stock row: no distance.
  EXPECT_FALSE(targetAlertRows({target(TargetAlertType::target, {{130, false}})}, {}, nullptr)[0]
                   .distance()
                   .percent);
}

TEST(DeskAlertPagesRules, LevelChipsFit) {
  // Five chips of 50 text (66 with padding, 5 between) in a 250 cell, 35 kept for the mark while
  // more follow: 101, 172, 243 fit, 314 does not -> three chips and "+2".
  EXPECT_EQ(targetLevelChipsFit({50, 50, 50, 50, 50}, {}, 250), 3u);
  // With the mark's room the first two chips need 101 and 172; the third would need 243.
  EXPECT_EQ(targetLevelChipsFit({50, 50, 50, 50, 50}, {}, 200), 2u);
  // The last chip needs no room for the mark.
  EXPECT_EQ(targetLevelChipsFit({50, 50}, {}, 137), 2u);
  // A check makes a chip 15 wider; the first chip always shows.
  EXPECT_EQ(targetLevelChipsFit({50, 50}, {true, false}, 137), 1u);
  EXPECT_EQ(targetLevelChipsFit({500}, {}, 100), 1u);
  // Grouped the Indian way: the last three digits, then pairs.
  EXPECT_EQ(targetLevelChipText(1234567.5), "12,34,567.50");
}

TEST(DeskAlertPagesRules, TargetDialogChecks) {
  // A level stays as typed; one the price rule refuses says why and is refused.
  const std::string rule = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  EXPECT_EQ(targetLevelStatus("12.3.4", true, 500.0, {}),
            (TargetLevelStatus{.text = "Enter a valid number", .refused = true}));
  EXPECT_EQ(targetLevelStatus("520.125", true, 500.0, {}),
            (TargetLevelStatus{.text = rule, .refused = true}));
  EXPECT_EQ(targetLevelStatus("22862368541280", true, 500.0, {}),
            (TargetLevelStatus{.text = rule, .refused = true}));
  EXPECT_FALSE(targetLevelStatus("520", true, 500.0, {}).refused);
  // Commas are accepted on input: (1040 - 520) / 520 = +100%.
  EXPECT_EQ(targetLevelStatus("1,040.00", true, 520.0, {}).text, "+100.0% from LTP");
  // Errors are keyed by row index, so the good row 1 has no entry.
  EXPECT_EQ(targetLevelCheck({"12.3.4", "105", "105.555", "2000000"}, false, true).rowErrors,
            (std::map<int, std::string>{
                {0, "Invalid price"}, {2, "Invalid price"}, {3, "Invalid price"}}));
  // The checks have an order. Bad rows come first and hold back the form error and the stock flag,
  // as with "0" and no stock. Then come the levels as a whole: blank rows are skipped, duplicates
  // are compared as numbers (100 equals 100.0), and having no level is reported ahead of the
  // missing stock, though stockMissing is set as well. A missing stock matters just when
  // needsStock is true.
  struct Case {
    std::vector<std::string> texts;
    bool needsStock;
    bool hasStock;
    std::map<int, std::string> rowErrors;
    std::optional<std::string> formError;
    bool stockMissing;
  } cases[] = {
      {{"100", "", "100.0"}, true, true, {}, "Remove duplicate price levels", false},
      {{"", ""}, true, false, {}, "Add at least one price level", true},
      {{"0", "105"}, true, false, {{0, "Invalid price"}}, std::nullopt, false},
      {{"105"}, true, false, {}, "Pick a stock first", true},
      {{"105", " 110 "}, false, false, {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto check = targetLevelCheck(c.texts, c.needsStock, c.hasStock);
    EXPECT_EQ(check.rowErrors, c.rowErrors);
    EXPECT_EQ(check.formError, c.formError);
    EXPECT_EQ(check.stockMissing, c.stockMissing);
  }
  EXPECT_EQ(targetLevelCheck({"105", " 110 "}, false, false).prices,
            (std::vector<double>{105, 110}));
  // Stored levels are matched by price, not by text: "510.00" finds 510 and shows Hit, while 511
  // finds none and shows (511 - 100) / 100 = +411%.
  const std::vector<PriceLevel> stored = {{.price = 510, .triggered = true}};
  // A level on the wrong side of the LTP gets a warning but is not refused, and a target equal to
  // the LTP counts as below it. Without an LTP the status is empty.
  struct Status {
    std::string text;
    bool target;
    std::optional<double> ltp;
    TargetLevelStatus want;
  } statuses[] = {
      {"95", true, 100, {.text = "Below LTP", .warning = true}},
      {"100", true, 100, {.text = "Below LTP", .warning = true}},
      {"105", false, 100, {.text = "Above LTP", .warning = true}},
      {"110", true, 100, {.text = "+10.0% from LTP"}},
      {"90", false, 100, {.text = "-10.0% from LTP"}},
      {"110", true, std::nullopt, {}},
      {"510.00", true, 100, {.text = "Hit", .hit = true}},
      {"511", true, 100, {.text = "+411.0% from LTP"}},
  };
  for (const Status& s : statuses) {
    EXPECT_EQ(targetLevelStatus(s.text, s.target, s.ltp, stored), s.want) << s.text;
  }
}

// Zero leaves a part out: no units, no buying entry; no target price, no selling target.
TradingJournalModel plan(std::string symbol, JournalStatus status, double units, double price,
                         double stop, double target) {
  TradingJournalModel j;
  j.id = symbol;
  j.stockSymbol = symbol;
  j.stockName = symbol + " Limited";
  j.status = status;
  if (units > 0) j.buyingEntries.push_back({.units = units, .price = price});
  if (target > 0) j.sellingTargets.push_back({.units = units, .price = target});
  j.stopLoss = stop;
  return j;
}

TEST(DeskAlertPagesRules, JournalColumnsFilterAndTotals) {
  using C = JournalColumn;
  // Columns drop out as the width shrinks: nine at 1010, six at 750, none at 194.
  EXPECT_EQ(journalColumns(1010).size(), 9u);
  EXPECT_EQ(journalColumns(750),
            (std::vector<C>{C::status, C::shares, C::capital, C::ltp, C::profit, C::ratio}));
  EXPECT_TRUE(journalColumns(194).empty());

  const std::vector<JournalFigures> all = {
      {plan("ABC", JournalStatus::active, 10, 100, 90, 130), stock("ABC", 110)},
      {plan("XYZ", JournalStatus::active, 10, 200, 0, 0), std::nullopt},
      {plan("DRF", JournalStatus::draft, 5, 50, 45, 60), stock("DRF", 55)},
  };
  EXPECT_EQ(journalVisible(all, JournalStatus::active, "").size(), 2u);
  EXPECT_EQ(journalVisible(all, std::nullopt, " drf limited ").size(), 1u);
  EXPECT_EQ(journalVisible(all, JournalStatus::completed, "").size(), 0u);
  const JournalTotals t = journalTotals(all);
  EXPECT_EQ(t.active, 2);
  // Active plans alone: 10 * 100 + 10 * 200. The draft's 5 * 50 is left out.
  EXPECT_DOUBLE_EQ(t.capital, 3000);
  // Only ABC has a live price: +100 on 1,000.
  ASSERT_TRUE(t.pnl);
  EXPECT_DOUBLE_EQ(*t.pnl, 100);
  // Taken over the 1,000 of the plan with a live price; over the full 3,000 it would be 3.33.
  EXPECT_DOUBLE_EQ(*t.pnlPercent, 10);
  // Ratios of every status: ABC 3, DRF 2.
  ASSERT_TRUE(t.meanRatio);
  // ABC is (130 - 100) / (100 - 90) and DRF (60 - 50) / (50 - 45). XYZ has no stop or target and
  // is skipped; counted as 0 it would pull the mean down to 1.67.
  EXPECT_DOUBLE_EQ(*t.meanRatio, 2.5);
}

TEST(DeskAlertPagesRules, FreshnessAndDoubleTap) {
  EXPECT_EQ(deskAlertsFreshness(std::nullopt, std::nullopt), std::nullopt);
  MarketSummary open;
  open.marketStatus = "open";
  MarketIndexModel nepse;
  nepse.generatedTime = "2025-12-12 14:45:00";
  // An open market shows the time of the index, a closed one its day. A summary with no status set
  // counts as closed.
  EXPECT_EQ(deskAlertsFreshness(open, nepse)->text, "2:45 PM");
  EXPECT_TRUE(deskAlertsFreshness(open, nepse)->live);
  MarketSummary closed;
  EXPECT_EQ(deskAlertsFreshness(closed, nepse)->text, "Fri, Dec 12");
  closed.asOf = "As of Thursday";
  open.asOf = "As of Thursday";
  // Without an index a closed market falls back to asOf; an open one does not, and its pill has no
  // text.
  EXPECT_EQ(deskAlertsFreshness(closed, std::nullopt)->text, "As of Thursday");
  EXPECT_EQ(deskAlertsFreshness(open, std::nullopt)->text, std::nullopt);

  using namespace std::chrono;
  const steady_clock::time_point t0{};
  // The limit is strict: 349 ms counts and 350 ms does not. The second tap must also have the same
  // id, and with no earlier tap there is nothing to pair it with.
  EXPECT_TRUE(deskIsDoubleTap("a", t0, "a", t0 + 349ms));
  EXPECT_FALSE(deskIsDoubleTap("a", t0, "a", t0 + 350ms));
  EXPECT_FALSE(deskIsDoubleTap("a", t0, "b", t0 + 10ms));
  EXPECT_FALSE(deskIsDoubleTap(std::nullopt, std::nullopt, "a", t0));
}

}  // namespace
}  // namespace veltaro
