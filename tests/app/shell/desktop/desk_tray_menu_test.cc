/*
 * Checks the functions that turn market and watchlist data into tray text, without a tray or a
 * channel. A DeskTrayInput is filled by hand, deskTrayMenu() turns it into a list of entries, and
 * the tests compare labels, keys and order. The state line, the first watchlist items and their
 * live prices are prepared by functions of their own and then put into the input. A chosen entry's
 * key goes the other way, through deskTrayTargetFor(), to the page it opens.
 */
#include "app/shell/desktop/desk_tray_menu.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

MarketIndexModel index(std::string name, double value, double change, double percent) {
  MarketIndexModel m;
  m.index = std::move(name);
  m.currentValue = value;
  m.change = change;
  m.perChange = percent;
  return m;
}

TEST(DeskTrayMenu, TooltipShowsTheNepseIndexWithItsDirection) {
  EXPECT_EQ(deskTrayTooltip(std::nullopt), "Veltaro");
  EXPECT_EQ(deskTrayTooltipKey(std::nullopt), "");
  EXPECT_EQ(deskTrayTooltip(index("NEPSE Index", 2745.5, 33.4, 1.234)), "NEPSE 2,745.50 ▲1.23%");
  // The arrow carries the sign, so the percent is printed without a minus.
  EXPECT_EQ(deskTrayTooltip(index("NEPSE Index", 2745.5, -3, -0.5)), "NEPSE 2,745.50 ▼0.50%");
  // Negative zero counts as no move: neither an arrow nor a "-0.00%" may appear.
  EXPECT_EQ(deskTrayTooltip(index("NEPSE Index", 2745.5, 0, -0.0)), "NEPSE 2,745.50 0.00%");
}

TEST(DeskTrayMenu, SignedOutMenuHoldsIndicesStateLineAndOpen) {
  DeskTrayInput input;
  input.nepse = index("NEPSE Index", 2745.5, 33.4, 1.234);
  // The order given here is not the menu's: Sensitive, Float and Sensitive Float come out in a
  // fixed order, Banking is left out, and NEPSE appears once although it is both in the list and
  // in its own field.
  input.indices = {index("Float Index", 190, 1, 0.5), *input.nepse,
                   index("Sensitive Float Index", 180, -1, -0.25),
                   index("Sensitive Index", 500.125, 2, 0.4), index("Banking SubIndex", 1, 0, 0)};
  input.stateLine = deskTrayStateLine("open", "2:45 PM");
  const auto menu = deskTrayMenu(input);
  ASSERT_EQ(menu.size(), 7u);
  EXPECT_EQ(menu[0], (DeskTrayEntry{"nepse", "NEPSE   2,745.50   +33.40 (+1.23%)"}));
  // 500.125 is exact in binary, so 500.13 asks for halves to be rounded up; rounding halves to
  // even would give 500.12.
  EXPECT_EQ(menu[1].label, "Sensitive Index   500.13   +0.40%");
  EXPECT_EQ(menu[2].label, "Float Index   190.00   +0.50%");
  EXPECT_EQ(menu[3].label, "Sensitive Float Index   180.00   -0.25%");
  // This entry has no key, so choosing it could not lead to a page.
  EXPECT_EQ(menu[4], (DeskTrayEntry{std::nullopt, "Market open · 2:45 PM", false, true}));
  EXPECT_TRUE(menu[5].separator);
  EXPECT_EQ(menu[6], (DeskTrayEntry{"open", "Open Veltaro"}));

  // Without a market status there is no line at all, even when a time is known.
  EXPECT_EQ(deskTrayStateLine(std::nullopt, "x"), std::nullopt);
  EXPECT_EQ(deskTrayStateLine("closed", std::nullopt), "Market closed");
}

TEST(DeskTrayMenu, TheStateLineSaysWhenTheDataStopped) {
  const Moment now = MarketTime::fromMicros(1767617160LL * 1'000'000);  // 6:31 PM in Nepal
  const Moment before = now - std::chrono::minutes(3);
  const ConnectionStatus dropped{ConnectionPhase::reconnecting, before};
  const ConnectionStatus stale{ConnectionPhase::stale, before};
  EXPECT_EQ(deskTrayStateLine("open", "6:28 PM", dropped, now),
            "Reconnecting… · Last update 6:28 PM");
  EXPECT_EQ(deskTrayStateLine("open", "6:28 PM", stale, now), "Last update 6:28 PM");
  // Closed: no pushes are due, so only a lost connection is worth saying.
  EXPECT_EQ(deskTrayStateLine("closed", "3:00 PM", stale, now), "Market closed · 3:00 PM");
  // The time comes from the connection, 6:31 PM less three minutes, and not from the 3:00 PM
  // passed in.
  EXPECT_EQ(deskTrayStateLine("closed", "3:00 PM", dropped, now),
            "Reconnecting… · Last update 6:28 PM");
  // A default ConnectionStatus counts as a working connection and leaves the normal line.
  EXPECT_EQ(deskTrayStateLine("open", "6:31 PM", ConnectionStatus{}, now), "Market open · 6:31 PM");
}

TEST(DeskTrayMenu, WatchlistShowsTheFirstEightByPositionWithLiveOrSavedPrices) {
  std::vector<DeskTrayWatchItem> items;
  // Filled from position 12 down to 1, so items[11] holds position 1 and the list must be sorted
  // before it is cut to eight.
  for (int i = 12; i >= 1; --i) items.push_back({"S" + std::to_string(i), 100.0 + i, 1.0, i});
  items[11] = {"SAVED", 55.5, -2.0, 1};  // not in the live list
  items[10] = {"ZERO", 77.0, 3.0, 2};    // live price 0: the saved one shows
  items[9] = {"NONE", std::nullopt, std::nullopt, 3};
  items[8] = {"LIVE", 10.0, 1.0, 4};
  DeskTrayInput input;
  input.items = deskTrayFirstItems(items);
  std::vector<StockModel> stocks(3);
  stocks[0].symbol = "ZERO";
  stocks[1].symbol = "LIVE";
  stocks[1].ltp = 1234.5;
  stocks[1].changePercent = -1.5;
  stocks[2].symbol = "S12";  // not among the first eight: left out
  stocks[2].ltp = 1;
  input.stocks = deskTrayLiveOf(input.items, stocks);
  // ZERO and LIVE remain; stocks outside the eight would otherwise affect the input without being
  // shown.
  EXPECT_EQ(input.stocks.size(), 2u);

  const auto menu = deskTrayMenu(input);
  std::vector<std::string> labels;
  for (const auto& e : menu) labels.push_back(e.label);
  // One entry before the heading, the heading, eight items and two closing entries. The items fill
  // places 2 to 9, so menu[9] is position 8.
  ASSERT_EQ(menu.size(), 1u + 1 + 8 + 2);
  EXPECT_EQ(menu[1], (DeskTrayEntry{"watchlist", "Watchlist"}));
  EXPECT_EQ(menu[2], (DeskTrayEntry{"stock:SAVED", "SAVED   55.50   -2.00%"}));
  EXPECT_EQ(menu[3].label, "ZERO   77.00   +3.00%");
  // With neither a live nor a saved price the item keeps its row and shows a dash.
  EXPECT_EQ(menu[4].label, "NONE   -");
  EXPECT_EQ(menu[5].label, "LIVE   1,234.50   -1.50%");
  EXPECT_EQ(menu[9].key, "stock:S8");
}

TEST(DeskTrayMenu, SignatureChangesOnlyWithKeysOrLabels) {
  DeskTrayInput input;
  input.stateLine = "Market closed";
  // An equal signature for equal input lets a caller skip sending the same menu twice.
  const auto a = deskTrayMenuSignature(deskTrayMenu(input));
  EXPECT_EQ(a, deskTrayMenuSignature(deskTrayMenu(input)));
  input.stateLine = "Market open";
  EXPECT_NE(a, deskTrayMenuSignature(deskTrayMenu(input)));
}

TEST(DeskTrayMenu, ChoicesOpenTheirPageOnlyOnceTheHomeIsMounted) {
  using K = DeskTrayTarget::Kind;
  // Before the home is mounted even a known key gives the empty target, the same as "open", which
  // names no page.
  EXPECT_EQ(deskTrayTargetFor("nepse", false), DeskTrayTarget{});
  EXPECT_EQ(deskTrayTargetFor("index", true), (DeskTrayTarget{K::section, "/live-nepse"}));
  EXPECT_EQ(deskTrayTargetFor("watchlist", true), (DeskTrayTarget{K::section, "/watchlist"}));
  EXPECT_EQ(deskTrayTargetFor("open", true), DeskTrayTarget{});
  // The symbol is encoded in the location, so it cannot add a query key or a path.
  EXPECT_EQ(deskTrayTargetFor("stock:A&B/C", true),
            (DeskTrayTarget{K::push, "/stock-detail?symbol=A%26B%2FC"}));
}

}  // namespace
}  // namespace veltaro
