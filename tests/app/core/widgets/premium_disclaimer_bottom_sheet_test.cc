// The feature explainer sheet: with and without the disclaimer, its 72 % cap on a short window
// with the title and button kept in view, and closing by "I Understand".
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class AnchorPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    return ui::named(ui::text("Support setups"), "anchor");
  }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return buildPhone(ctx); }
};

TEST(PremiumDisclaimerSheetTest, DisclaimerShownByDefaultAndLeftOutOnRequest) {
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  t.mountPage(std::make_unique<AnchorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("anchor") != nullptr; }));
  showPremiumDisclaimerBottomSheet(t.find("anchor"), "Stocks trading near a strong support.");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  EXPECT_TRUE(t.hasText("Stocks trading near a strong support."));
  EXPECT_TRUE(t.hasText("Disclaimer"));
  EXPECT_TRUE(t.hasText(kPremiumDisclaimerText));
  t.settle();
  // A short text on a tall window: the sheet is only as tall as its content.
  EXPECT_LT(t.find("feature-info")->get_allocated_height(), 900 * 0.72);
  // "I Understand" spans the width of the column that holds it.
  Gtk::Widget* close = t.find("feature-info-close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->get_allocated_width(), close->get_parent()->get_allocated_width());
  EXPECT_GT(close->get_allocated_width(), 400);
  t.screenshot("premium_disclaimer_sheet_900_dark");
  ASSERT_TRUE(t.tap("feature-info-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("About This Feature"); }));
  EXPECT_TRUE(t.hasText("Support setups"));

  showPremiumDisclaimerBottomSheet(t.find("anchor"), "The level scanner explained.", false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  EXPECT_FALSE(t.hasText("Disclaimer"));
  EXPECT_FALSE(t.hasText(kPremiumDisclaimerText));
}

TEST(PremiumDisclaimerSheetTest, LongTextOnAShortWindowScrollsBetweenTitleAndButton) {
  test::UiTester t({.width = 900, .height = 500, .dark = false});
  t.mountPage(std::make_unique<AnchorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("anchor") != nullptr; }));
  std::string text;
  for (int i = 0; i < 12; ++i) text += "• A paragraph about how the scan picks its stocks.\n\n";
  showPremiumDisclaimerBottomSheet(t.find("anchor"), text);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  t.settle();
  Gtk::Widget* sheet = t.find("feature-info");
  EXPECT_LE(sheet->get_allocated_height(), 500 * 0.72 + 1);
  // The button stays inside the sheet's visible height.
  Gtk::Widget* close = t.find("feature-info-close");
  int x = 0, y = 0;
  ASSERT_TRUE(close->translate_coordinates(*sheet, 0, 0, x, y));
  EXPECT_LE(y + close->get_allocated_height(), sheet->get_allocated_height());
  t.screenshot("premium_disclaimer_sheet_long_900_light");
}

}  // namespace
}  // namespace veltaro
