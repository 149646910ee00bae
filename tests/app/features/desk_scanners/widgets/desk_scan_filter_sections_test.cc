/*
 * Checks the building blocks of the scan filter pane: the sector chips, the list with a leading
 * "Any" row, and the timeframe options. The first test mounts both pickers, taps their rows and
 * compares one shared log of callbacks; the second calls the option builder directly for an open
 * and a closed market.
 */
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Makes an empty choice visible in the log, so a callback without a value differs from no callback
// at all.
std::string shown(const std::optional<std::string>& v) {
  return v.value_or("<none>");
}

// "All" and "Any" lead their lists and report no choice; the other rows report their value, a
// sector under its short desk name.
TEST(DeskScanFilterSectionsTest, LeadingRowsReportNoChoice) {
  test::UiTester t({.width = 1280, .height = 700});
  std::vector<std::string> got;
  const std::string hydro = deskSectorName("Hydro Power", true);
  t.mount(ui::column({
      DeskScanSectorChips{
          .sectors = {{"hydro", "Hydro Power"}},
          .selected = std::string("hydro"),
          .onPick = [&](std::optional<std::string> v) { got.push_back("sector " + shown(v)); }}
          .section(),
      DeskScanAnyList{
          .options = {{.value = "into_breakout", .label = "Broke above upper"}},
          .selected = std::nullopt,
          .onPick = [&](std::optional<std::string> v) { got.push_back("cross " + shown(v)); }}
          .build(),
  }));
  EXPECT_TRUE(t.hasText("Sector"));
  ASSERT_TRUE(t.tap(hydro));
  ASSERT_TRUE(t.tap("All"));
  ASSERT_TRUE(t.tap("Broke above upper"));
  ASSERT_TRUE(t.tap("Any"));
  EXPECT_EQ(got, (std::vector<std::string>{"sector hydro", "sector <none>", "cross into_breakout",
                                           "cross <none>"}));
}

TEST(DeskScanFilterSectionsTest, TimeframesLeadWithLive) {
  test::UiTester t;
  const auto label = [](const std::string& v) { return "TF " + v; };
  for (const bool open : {true, false}) {
    const auto options = deskScanTimeframes({"1D", "1W"}, label, open);
    // The two timeframes passed in plus the live row put before them.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].value, kDeskScanLive);
    EXPECT_EQ(options[0].label, "Live");
    EXPECT_EQ(options[0].icon, "radio");
    // The radio is green only while the market is open.
    EXPECT_EQ(options[0].color, open ? std::optional<Color>(DeskPalette::of().gain) : std::nullopt);
    EXPECT_EQ(options[1].value, "1D");
    // The given timeframes get their text from the label callback, so 1W becomes TF 1W.
    EXPECT_EQ(options[2].label, "TF 1W");
    EXPECT_EQ(options[2].icon, "calendar");
  }
}

}  // namespace
}  // namespace veltaro
