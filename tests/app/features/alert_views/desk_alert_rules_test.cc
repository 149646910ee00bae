// The desktop alert rules: distance from the price, the freshness text, the short alert label
// and the price-alert dialog's value box, checks and hints.
#include "app/features/alert_views/kit/desk_alert_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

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
    EXPECT_EQ(t.text, c.text) << c.percent.value_or(-1);
    EXPECT_EQ(t.near, c.near) << c.percent.value_or(-1);
  }
}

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

TEST(DeskAlertRules, FindStock) {
  const std::vector<StockModel> list{stock("ABC"), stock("NABIL")};
  EXPECT_EQ(deskFindStock(&list, "abc")->symbol, "ABC");
  EXPECT_EQ(deskFindStock(&list, "XYZ"), std::nullopt);
  EXPECT_EQ(deskFindStock(nullptr, "ABC"), std::nullopt);
}

TEST(DeskAlertRules, ShortLabel) {
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceAbove, 1500), "Above 1,500");
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceBelow, 512.5), "Below 512.50");
  EXPECT_EQ(deskAlertShortLabel(AlertType::percentageChange, 5), "Moves 5%");
  EXPECT_EQ(deskAlertShortLabel(AlertType::percentageChange, 2.5), "Moves 2.50%");
  EXPECT_EQ(deskAlertShortLabel(AlertType::volumeChange, 1500), "Vol 1.5 K");
  EXPECT_EQ(deskAlertShortLabel(AlertType::priceAbove, std::nullopt), "Set alert");
  EXPECT_EQ(deskAlertShortLabel(AlertType::none, 10), "Set alert");
}

TEST(DeskAlertRules, ValueBox) {
  EXPECT_EQ(deskAlertValueText(500), "500");
  EXPECT_EQ(deskAlertValueText(512.5), "512.5");
  EXPECT_EQ(deskAlertValueText(std::nullopt), "");
  // Typed text stays as typed; what is not one number names the rule the box takes.
  for (const char* typed : {"12.3.4", "12a", "1a2", "abc", "1e5", "-5", "1 2"}) {
    EXPECT_EQ(deskAlertTypedRefusal(typed), "Enter a number of 0 or more") << typed;
  }
  for (const char* typed : {"", " ", ".5", "0012", "12.", " 520 ", "12.34"}) {
    EXPECT_EQ(deskAlertTypedRefusal(typed), std::nullopt) << typed;
  }
  struct Check {
    const char* text;
    std::variant<std::string, double> want;
  } checks[] = {{"", std::string("Enter an alert value")},
                {"  ", std::string("Enter an alert value")},
                {".", std::string("Enter a valid number")},
                {"12.3.4", std::string("Enter a valid number")},
                {"1e5", std::string("Enter a valid number")},
                {"0", std::string("Enter a number above 0")},
                {"0.0", std::string("Enter a number above 0")},
                {" 520 ", 520.0},
                {"12.", 12.0},
                {".5", 0.5}};
  for (const auto& c : checks) EXPECT_EQ(deskAlertValueCheck(c.text), c.want) << c.text;
  EXPECT_EQ(deskPriceAlertTitle(false, false), "New alert");
  EXPECT_EQ(deskPriceAlertTitle(true, true), "Edit alert");
  EXPECT_EQ(deskPriceAlertTitle(true, false), "Set alert");
}

TEST(DeskAlertRules, HintLine) {
  StockModel live = stock("ABC", "", "", 500);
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
