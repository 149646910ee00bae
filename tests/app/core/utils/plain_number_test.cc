/*
 * Runs the app's number formatters and parsers while the process uses a German locale, where
 * printf writes 1.5 as "1,5", and checks that they still write and read a decimal point. The
 * fixture switches the locale before the test body and puts "C" back afterwards. The body compares
 * a table of finished texts, then a style block built from fractional sizes, then parsing in the
 * other direction.
 */
#include "app/core/utils/plain_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "app/core/theme/style_sheet.h"
#include "app/core/utils/format_npr.h"
#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/target_alerts/models/add_target_alert_form.h"

namespace veltaro {
namespace {

// The process runs under a decimal-comma locale, as the app does when GTK takes LC_ALL from an
// environment such as LC_ALL=de_DE.UTF-8.
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // setlocale returns null when the locale is missing. The fatal assertion then ends the set-up
    // and gtest skips the test body, so the checks cannot pass under a point locale by accident.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_NE(set, nullptr) << "the de_DE.UTF-8 locale is not installed; scripts/bootstrap "
                               "generates it";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale does not use a decimal comma";
  }
  // The locale belongs to the whole process, so leaving it set would change how later tests in
  // this binary print numbers.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, NumbersAreWrittenAndReadWithAPoint) {
  struct Case {
    std::string got;
    std::string want;
  };
  // The formatters run while this table is initialised, which is after SetUp, so every text is
  // made under the comma locale. Commas that group digits, as in "Rs 12,34,567", are expected;
  // only the decimal mark must be a point. plainFixed(2.5, 0) gives "3", where printf would round
  // the half to even and give "2". In the commission text, 330 + 15 + 25 + 500 makes 870, and
  // 100000 - 870 leaves 99130.
  const Case cases[] = {
      {plainFixed(1234.5, 2), "1234.50"},
      {plainFixed(-0.125, 1), "-0.1"},
      {plainFixed(2.5, 0), "3"},
      {plainGeneral(0.5, 3), "0.5"},
      {plainGeneral(1234567, 3), "1.23e+06"},
      {toFixed(512.345, 2), "512.35"},
      {toFixed(-1.5, 0), "-2"},
      {formatNpr(1234567.4), "Rs 12,34,567"},
      {liveNepseChipChange(1.5), "+1.50%"},
      {alertPriceText(537.6), "537.60"},
      {classicMoney(1500.5), "1,500.50"},
      {Pv3Format::percent(12.5), "+12.50%"},
      {defaultValueLabel(2793.6, 0.1), "2793.6"},
      {defaultTooltipText(12.5), "12.50"},
      {Color::hex(0x009E72).withOpacityFactor(0.5).css(), "rgba(0,158,114,0.500)"},
      {CommissionUtils::calculateSellCommission(100000, 10000).toString(),
       "CommissionBreakdown:\n  Transaction Amount: Rs. 100000.00\n"
       "  Brokerage: Rs. 330.00 (0.330%)\n  SEBON Fee: Rs. 15.00\n  DP Charge: Rs. 25.00\n"
       "  Capital Gains Tax: Rs. 500.00\n  Total Commission: Rs. 870.00 (0.870%)\n"
       "  Net Amount: Rs. 99130.00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  // Radius, border width, shadow offset and opacity each have a fraction, so a decimal comma in
  // any of them would spoil the declaration searched for below.
  const BoxStyle box{.radius = 12.5,
                     .border = Border{1.5, Color::hex(0)},
                     .shadows = {Shadow{Color::hex(0).withOpacityFactor(0.25), 0, 4.25, 12, 0}}};
  const std::string css = boxDeclarations(box);
  EXPECT_NE(css.find("border-radius: 12.50px"), std::string::npos) << css;
  EXPECT_NE(css.find("border: 1.50px solid"), std::string::npos) << css;
  EXPECT_NE(css.find("0px 4.25px 12px 0px rgba(0,0,0,0.250)"), std::string::npos) << css;

  EXPECT_EQ(plainParse("  537.60"), 537.6);
  std::size_t used = 0;
  // Parsing stops at the comma: "12,5" gives 12 with two characters used. A parser that followed
  // the locale would read 12.5 and use four.
  EXPECT_EQ(plainParse("12,5", &used), 12.0);
  EXPECT_EQ(used, 2u);
  // Failure is an empty result, and the count is reset to 0 instead of keeping the 2 from the call
  // before.
  EXPECT_FALSE(plainParse("abc", &used));
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(deskPriceAlertSuggestions(100), std::vector<double>{105});
}

}  // namespace
}  // namespace veltaro
