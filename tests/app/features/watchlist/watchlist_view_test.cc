/*
 * Checks the rules behind the watchlist screens as plain functions, with no server involved. The
 * first tests cover the alert sheet: turning typed text into settings or a message, and writing
 * thresholds with their unit. The table tests then join a stock list with watchlist items and sort
 * the rows, and follow the sort through a series of label taps. The last checks cover the limits
 * on the number of lists and on their names.
 */
#include "app/features/watchlist/utils/watchlist_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltaro {
namespace {

TEST(AlertSheetRules, ValueTextAndSaveChecks) {
  EXPECT_EQ(alertValueText(500), "500.0");
  EXPECT_EQ(alertValueText(2.5), "2.5");
  EXPECT_EQ(alertValueText(0.1), "0.1");
  EXPECT_EQ(alertValueText(std::nullopt), "");

  using Choice = AlertSettingsChoice;
  // The expected variant holds either the message shown to the user or the settings to save, so a
  // case cannot expect both.
  struct Case {
    bool enabled;
    AlertType type;
    const char* text;
    std::variant<std::string, Choice> expected;
  };
  const Case cases[] = {
      {true, AlertType::priceAbove, "", std::string("Enter an alert value")},
      {true, AlertType::priceAbove, "   ", std::string("Enter an alert value")},
      {true, AlertType::volumeChange, "12k", std::string("Enter a valid number")},
      {true, AlertType::priceBelow, "450", Choice{true, AlertType::priceBelow, 450}},
      {true, AlertType::percentageChange, "  7.5 ", Choice{true, AlertType::percentageChange, 7.5}},
      // No range is checked: the backend judges.
      {true, AlertType::priceAbove, "-3", Choice{true, AlertType::priceAbove, -3}},
      // Type none or the alert off: the hidden field's number (or none) goes along.
      {true, AlertType::none, "12", Choice{true, AlertType::none, 12}},
      {true, AlertType::none, "abc", Choice{true, AlertType::none, std::nullopt}},
      {false, AlertType::priceAbove, "", Choice{false, AlertType::priceAbove, std::nullopt}},
      {false, AlertType::volumeChange, "9000", Choice{false, AlertType::volumeChange, 9000}},
  };
  for (const Case& c : cases) {
    // Text is trimmed before it is judged: blanks count as empty, and "  7.5 " gives 7.5. The
    // messages arise only with the alert on and a real type; otherwise unreadable text such as
    // "abc" just becomes no value.
    EXPECT_EQ(checkAlertSettings(c.enabled, c.type, c.text), c.expected) << c.text;
  }
  for (AlertType type : {AlertType::priceAbove, AlertType::priceBelow, AlertType::percentageChange,
                         AlertType::volumeChange}) {
    EXPECT_STREQ(alertValuePrefix(type), "RS. ");
  }
  EXPECT_STREQ(alertValueHint(AlertType::volumeChange), "Enter volume (e.g. 10000)");
  // An empty string, not a null pointer; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(alertValueDescription(AlertType::none), "");
}

TEST(AlertSheetRules, ThresholdsCarryTheirUnit) {
  struct Case {
    AlertType type;
    std::optional<double> value;
    const char* expected;
  };
  // Prices and percentages have two decimals. A volume has them only when it is not whole: 10000
  // gives "10,000" but 1500.5 gives "1,500.50". A missing value gives the caller's own fallback
  // text.
  const Case cases[] = {
      {AlertType::priceAbove, 1234.5, "Rs 1,234.50"},
      {AlertType::priceBelow, 450, "Rs 450.00"},
      {AlertType::priceAbove, 1234567.891, "Rs 1,234,567.89"},
      {AlertType::percentageChange, 5, "5.00%"},
      {AlertType::percentageChange, -2.5, "-2.50%"},
      {AlertType::volumeChange, 10000, "10,000"},
      {AlertType::volumeChange, 1500.5, "1,500.50"},
      {AlertType::priceAbove, std::nullopt, "N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(alertThresholdText(c.type, c.value, "N/A"), c.expected);
  // The sign takes no part in the grouping: 1234 becomes "1,234" and the minus goes in front.
  EXPECT_EQ(groupedFixed(-1234.5, 2), "-1,234.50");
  EXPECT_EQ(groupedFixed(999, 0), "999");
  StockModel stock;
  stock.companyName = "Nabil Bank Limited";
  EXPECT_EQ(alertStockName(stock), "Nabil Bank Limited");
  // Once set, the security name wins over the company name, which is the fallback.
  stock.securityName = "Nabil Bank Ltd.";
  EXPECT_EQ(alertStockName(stock), "Nabil Bank Ltd.");
}

// Derives high and low from the price, so stock("NABIL", 500, 5, 1.0) has a high of 501 and a low
// of 495. A NaN change makes the low NaN as well.
StockModel stock(const char* symbol, double ltp, double change, double pct) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.highPrice = ltp + 1;
  s.lowPrice = ltp - change;
  s.change = change;
  s.changePercent = pct;
  return s;
}

// Rows are pointers to stocks, so the symbols are copied out for comparing. The stocks must still
// be alive at this point.
std::vector<std::string> symbols(const std::vector<const StockModel*>& rows) {
  std::vector<std::string> out;
  for (const StockModel* s : rows) out.push_back(s->symbol);
  return out;
}

TEST(WatchlistTableRules, RowsFollowTheStockListAndTheSort) {
  // NaN compares false with every number, so a plain less-than gives no valid order for a sort.
  // The HIDCL row checks that it has a fixed place.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // OTHER is a stock with no item, and GONE below is an item with no stock. Neither may appear,
  // since a row needs both. Unsorted rows keep this order.
  const std::vector<StockModel> stocks = {
      stock("NABIL", 500, 5, 1.0),   stock("ADBL", 300, -2, -0.7),    stock("nica", 800, 0, 0.0),
      stock("HIDCL", 200, nan, nan), stock("UPPER", 400, -0.0, -0.0), stock("OTHER", 999, 9, 9)};
  const std::vector<WatchlistItem> items = {
      {.watchlistId = "w", .symbol = "NABIL"}, {.watchlistId = "w", .symbol = "ADBL"},
      {.watchlistId = "w", .symbol = "nica"},  {.watchlistId = "w", .symbol = "HIDCL"},
      {.watchlistId = "w", .symbol = "UPPER"}, {.watchlistId = "w", .symbol = "GONE"}};
  using C = WatchlistSortColumn;
  using O = WatchlistSortOrder;
  struct Case {
    WatchlistSort sort;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{C::none, O::descending}, {"NABIL", "ADBL", "nica", "HIDCL", "UPPER"}},
      // Capitals before small letters (character codes).
      {{C::symbol, O::ascending}, {"ADBL", "HIDCL", "NABIL", "UPPER", "nica"}},
      {{C::symbol, O::descending}, {"nica", "UPPER", "NABIL", "HIDCL", "ADBL"}},
      {{C::ltp, O::descending}, {"nica", "NABIL", "UPPER", "ADBL", "HIDCL"}},
      // NaN after every number; -0.0 before 0.0; descending reverses all of it.
      {{C::ch, O::ascending}, {"ADBL", "UPPER", "nica", "NABIL", "HIDCL"}},
      {{C::chPercent, O::descending}, {"HIDCL", "NABIL", "nica", "UPPER", "ADBL"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symbols(watchlistRows(stocks, items, c.sort)), c.expected)
        << toString(c.sort.column) << " " << toString(c.sort.order);
  }
  EXPECT_TRUE(watchlistRows(stocks, {}, {}).empty());
  EXPECT_TRUE(watchlistRows({}, items, {}).empty());
}

TEST(WatchlistTableRules, TappingLabelsAndSwitcherLimits) {
  using C = WatchlistSortColumn;
  using O = WatchlistSortOrder;
  WatchlistSort sort;  // first entry: CH% descending
  EXPECT_EQ(sort, (WatchlistSort{C::chPercent, O::descending}));
  // A symbol column starts ascending, and a second tap on the same label turns the order round.
  sort = sort.tapped(C::symbol);
  EXPECT_EQ(sort, (WatchlistSort{C::symbol, O::ascending}));
  sort = sort.tapped(C::symbol);
  EXPECT_EQ(sort, (WatchlistSort{C::symbol, O::descending}));
  sort = sort.tapped(C::ltp);
  EXPECT_EQ(sort, (WatchlistSort{C::ltp, O::descending}));
  // After "Clear Sort" a newly chosen figure starts descending.
  sort.column = C::none;
  EXPECT_EQ(sort.tapped(C::low), (WatchlistSort{C::low, O::descending}));

  // Ten lists is the most a user may have, and the last one left cannot be deleted.
  EXPECT_TRUE(canAddWatchlist(9));
  EXPECT_FALSE(canAddWatchlist(10));
  EXPECT_FALSE(canDeleteWatchlist(1));
  EXPECT_TRUE(canDeleteWatchlist(2));
  EXPECT_EQ(watchlistNameToSave("  Swing  "), "Swing");
  // A name of blanks alone is nothing after trimming, so there is no name to save.
  EXPECT_EQ(watchlistNameToSave("   "), std::nullopt);
  EXPECT_EQ(clampWatchlistName(std::string(31, 'a')), std::string(30, 'a'));
  // Thirty characters, not bytes: a Devanagari name keeps whole characters.
  std::string nepali;
  for (int i = 0; i < 31; ++i) nepali += "क";
  // This letter takes three bytes in UTF-8, so 31 of them are 93 bytes and the 30 kept are 90. A
  // cut at 30 bytes would leave just ten letters.
  EXPECT_EQ(clampWatchlistName(nepali).size(), 30u * 3);
}

}  // namespace
}  // namespace veltaro
