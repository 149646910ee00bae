// The desktop alert rules: distance from the price, the freshness text, the short alert label
// and the price-alert dialog's value box, checks and hints.
#include "app/features/alert_views/kit/desk_alert_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Arguments left out keep the company and security names empty and the price at 0, so
// `stock("ABC")` is a stock known by symbol alone.
StockModel stock(std::string symbol, std::string company = "", std::string security = "",
                 double ltp = 0) {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.securityName = std::move(security);
  s.ltp = ltp;
  return s;
}

TEST(DeskAlertRules, DistanceFromThePrice) {
  struct Case {
    DeskDistance got;
    DeskDistance want;
  } cases[] = {
      {DeskDistance::above(100, 110), {10.0, false, true}},
      {DeskDistance::above(100, 100), {0.0, true, true}},
      {DeskDistance::above(100, 90), {0.0, true, true}},
      {DeskDistance::below(100, 95), {5.0, false, false}},
      {DeskDistance::below(100, 100), {0.0, true, false}},
      {DeskDistance::below(100, 120), {0.0, true, false}},
      {DeskDistance::above(0, 110), {}},
      {DeskDistance::below(std::nullopt, 95), {}},
      {DeskDistance::below(-3, 95), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.reached, c.want.reached);
    EXPECT_EQ(c.got.up, c.want.up);
    // This is an ASSERT because the lines below dereference both optionals, so the test has to
    // stop when only one side holds a value.
    ASSERT_EQ(c.got.percent.has_value(), c.want.percent.has_value());
    if (c.got.percent) {
      EXPECT_NEAR(*c.got.percent, *c.want.percent, 1e-9);
    }
  }
}

TEST(DeskAlertRules, DistanceCellText) {
  struct Case {
    std::optional<double> percent;
    bool reached;
    std::string text;
    bool near;
  } cases[] = {{2.0, false, "2.0%", false},      {1.99, false, "2.0%", true},
               {9.96, false, "10.0%", false},    {10.2, false, "10%", false},
               {4.5, false, "4.5%", false},      {0.0, true, "Reached", false},
               {std::nullopt, false, "-", false}};
  for (const auto& c : cases) {
    const auto t = deskDistanceText({c.percent, c.reached, true});
    // A row without a percent prints as -1 in a failure message, a number no other row uses.
    EXPECT_EQ(t.text, c.text) << c.percent.value_or(-1);
    EXPECT_EQ(t.near, c.near) << c.percent.value_or(-1);
  }
}

// The flag picks the time when true and the date when false. The date keeps its own comma, as in
// "Fri, Dec 12", and the result is trimmed. A part that the text lacks gives no value instead of
// an empty string, so a lone time has no date, a lone date has no time, and blank text has
// neither.
TEST(DeskAlertRules, FreshnessPart) {
  EXPECT_EQ(deskFreshnessPart("Fri, Dec 12, 2:45 PM", true), "2:45 PM");
  EXPECT_EQ(deskFreshnessPart("Fri, Dec 12, 2:45 PM", false), "Fri, Dec 12");
  EXPECT_EQ(deskFreshnessPart("Fri, Dec 12, 2:45PM", true), "2:45PM");
  EXPECT_EQ(deskFreshnessPart("2:45 PM", true), "2:45 PM");
  EXPECT_EQ(deskFreshnessPart("2:45 PM", false), std::nullopt);
  EXPECT_EQ(deskFreshnessPart("  Dec 12  ", true), std::nullopt);
  EXPECT_EQ(deskFreshnessPart("  Dec 12  ", false), "Dec 12");
  EXPECT_EQ(deskFreshnessPart("   ", false), std::nullopt);
  EXPECT_EQ(deskFreshnessPart(std::nullopt, true), std::nullopt);
}

// The symbol matches whatever its case, and a null list answers like a list without the stock.
TEST(DeskAlertRules, FindStock) {
  const std::vector<StockModel> list{stock("ABC"), stock("NABIL")};
  EXPECT_EQ(deskFindStock(&list, "abc")->symbol, "ABC");
  EXPECT_EQ(deskFindStock(&list, "XYZ"), std::nullopt);
  EXPECT_EQ(deskFindStock(nullptr, "ABC"), std::nullopt);
}

// Whole numbers print without decimals and others with two, so 5 gives "5%" and 2.5 gives "2.50%",
// while a volume is abbreviated, 1500 becoming "1.5 K". Without a value, or with the type `none`
// even when a value is given, the label falls back to "Set alert".
TEST(DeskAlertRules, ShortLabel) {
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceAbove, 1500), "Above 1,500");
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceBelow, 512.5), "Below 512.50");
  EXPECT_EQ(deskAlertShortLabel(AlertType::percentageChange, 5), "Moves 5%");
  EXPECT_EQ(deskAlertShortLabel(AlertType::percentageChange, 2.5), "Moves 2.50%");
  EXPECT_EQ(deskAlertShortLabel(AlertType::volumeChange, 1500), "Vol 1.5 K");
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceAbove, std::nullopt), "Set alert");
  EXPECT_EQ(deskAlertShortLabel(AlertType::none, 10), "Set alert");
}

// Filling the box does not pad decimals as the short label does: 512.5 stays "512.5" here but
// reads "512.50" there.
TEST(DeskAlertRules, ValueBox) {
  EXPECT_EQ(deskAlertValueText(500), "500");
  EXPECT_EQ(deskAlertValueText(512.5), "512.5");
  EXPECT_EQ(deskAlertValueText(std::nullopt), "");
  // Typed text stays as typed; the box names in one line what it refuses under each type's rule.
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  // The digits are grouped the Indian way: 10,00,00,00,000 is ten thousand million, so 10000000001
  // in the table is refused for being one too many.
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string percent = "Enter a number above 0 and up to 100, with at most 2 decimals";
  const auto above = AlertType::priceAbove;
  const auto change = AlertType::percentageChange;
  const auto volume = AlertType::volumeChange;
  // A string in `want` is the refusal line and a double is the accepted value. The rows also fix
  // which refusal wins: blank text first, then text that is no number, then zero or less, and last
  // the range of the type, so "-5" for a volume gets the "above 0" line and not the whole-number
  // one. Commas pass only where they group digits: "1,50,000" reads as 150000 but "1,2" is
  // refused, as is the exponent form "1e5".
  struct Check {
    const char* text;
    AlertType type;
    std::variant<std::string, double> want;
  } checks[] = {{"", above, std::string("Enter an alert value")},
                {"  ", volume, std::string("Enter an alert value")},
                {".", above, std::string("Enter a valid number")},
                {"12.3.4", above, std::string("Enter a valid number")},
                {"1e5", above, std::string("Enter a valid number")},
                {"1e309", change, std::string("Enter a valid number")},
                {"12a", volume, std::string("Enter a valid number")},
                {"1,2", above, std::string("Enter a valid number")},
                {"0", above, std::string("Enter a number above 0")},
                {"-5", volume, std::string("Enter a number above 0")},
                {"0.0", change, std::string("Enter a number above 0")},
                {"22862368541280.7", above, price},
                {"1000000.01", AlertType::priceBelow, price},
                {"520.125", above, price},
                {"12.5", volume, units},
                {"10000000001", volume, units},
                {"100.5", change, percent},
                {" 520 ", above, 520.0},
                {"12.", above, 12.0},
                {".5", change, 0.5},
                {"1,234.50", above, 1234.5},
                {"10,00,000", above, 1e6},
                {"1,50,000", volume, 150000.0},
                {"100", change, 100.0}};
  for (const auto& c : checks) {
    EXPECT_EQ(deskAlertValueCheck(c.text, c.type), c.want) << c.text;
    const auto* line = std::get_if<std::string>(&c.want);
    const bool empty = line != nullptr && *line == "Enter an alert value";
    // While typing, the same refusals apply except for a blank box, which stays silent: "0" shows
    // its line at once, but "  " shows nothing although the full check refuses it.
    EXPECT_EQ(deskAlertTypedRefusal(c.text, c.type),
              line != nullptr && !empty ? std::optional(*line) : std::nullopt)
        << c.text;
  }
  EXPECT_EQ(deskPriceAlertTitle(false, false), "New alert");
  EXPECT_EQ(deskPriceAlertTitle(true, true), "Edit alert");
  EXPECT_EQ(deskPriceAlertTitle(true, false), "Set alert");
}

// For price alerts the percentage is the level's offset from the last price: 520 against 500 is
// 20/500, or +4.0%, and 450 is -10.0%. A level already met sets the flag instead, and equality
// counts as met, as 500 against 500 shows. The other two types describe today's figures and need
// no typed value.
TEST(DeskAlertRules, HintLine) {
  StockModel live = stock("ABC", "", "", 500);
  // These two figures feed the percentage and volume hints. The last row uses a stock without them
  // and expects an empty hint even though a value of 5 is given.
  live.changePercent = 1.25;
  live.totalTradeQuantity = 12345;
  struct Case {
    AlertType type;
    std::optional<double> value;
    std::optional<StockModel> live;
    DeskAlertHint want;
  } cases[] = {
      {AlertType::priceAbove, 520, live, {"+4.0% from LTP", false}},
      {AlertType::priceAbove, 480, live, {"Already above LTP", true}},
      {AlertType::priceAbove, 12.3, live, {"Already above LTP", true}},
      {AlertType::priceBelow, 500, live, {"Already below LTP", true}},
      {AlertType::priceBelow, 450, live, {"-10.0% from LTP", false}},
      {AlertType::priceAbove, 0, live, {}},
      {AlertType::priceAbove, 520, std::nullopt, {}},
      {AlertType::percentageChange, std::nullopt, live, {"Today +1.25%", false}},
      {AlertType::volumeChange, std::nullopt, live, {"Today 12,345 shares", false}},
      {AlertType::percentageChange, 5, stock("ABC"), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deskAlertHint(c.type, c.value, c.live), c.want) << c.want.text;
  }
}

}  // namespace
}  // namespace veltaro
