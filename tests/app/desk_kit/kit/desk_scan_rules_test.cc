/*
 * Checks the decisions behind a scan table: which columns fit, what a row click does, which row
 * stays selected, what content is shown, and how labels and times read. Most helpers get all they
 * need as arguments, so one call per case is enough. The click rule is different: it remembers
 * earlier taps, so the order and times of the calls matter, while the selection belongs to the
 * caller and is changed through the reference passed in. Limits are tested on both sides.
 */
#include "app/desk_kit/kit/desk_scan_rules.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {
namespace {

using Cols = std::vector<DeskFitColumn>;
using Ids = std::vector<std::size_t>;

// The full set needs 596. At 595 the 104 column goes, which leaves 492; at 491 the other priority
// 2 column goes too, which leaves 400. At 300 the priority 1 column is dropped as well, and the
// rest stays although it needs 308.
TEST(DeskScanRulesTest, FittingColumnsDropsTheHighestPriorityLaterFirst) {
  // Stock (flex, never), LTP 92 (never), Change 92 (1), Vol 92 (2), Turnover 104 (2).
  const Cols cols{{std::nullopt, 0}, {92, 0}, {92, 1}, {92, 2}, {104, 2}};
  const double all = 26 + 190 + 92 + 92 + 92 + 104;
  EXPECT_EQ(deskFitColumnIndices(cols, all), (Ids{0, 1, 2, 3, 4}));   // exactly enough
  EXPECT_EQ(deskFitColumnIndices(cols, all - 1), (Ids{0, 1, 2, 3}));  // the later of the 2s
  EXPECT_EQ(deskFitColumnIndices(cols, all - 104 - 1), (Ids{0, 1, 2}));
  EXPECT_EQ(deskFitColumnIndices(cols, 300), (Ids{0, 1}));
  // Priority 0 stays whatever the width.
  EXPECT_EQ(deskFitColumnIndices({{std::nullopt, 0}, {80, 0}}, 10), (Ids{0, 1}));
  // The page's own flexible minimum.
  EXPECT_EQ(deskFitColumnIndices({{std::nullopt, 0}, {std::nullopt, 1}}, 26 + 280, 140),
            (Ids{0, 1}));
  // Without the third argument a flexible column needs 190, so two take 26 + 380 = 406, more than
  // the 306 given, and the second is dropped.
  EXPECT_EQ(deskFitColumnIndices({{std::nullopt, 0}, {std::nullopt, 1}}, 26 + 280), (Ids{0}));
}

TEST(DeskScanRulesTest, TheClickRuleOpensWithin350MsAndPreviewsOnNarrowFrames) {
  using namespace std::chrono_literals;
  // Instants made by hand give exact gaps, so the test never waits.
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  {
    DeskRowClickRule rule;
    std::optional<std::string> selected;
    auto first = rule.tap("NABIL", t0, /*wide=*/false, selected);
    EXPECT_FALSE(first.open);
    EXPECT_TRUE(first.selectionChanged);
    EXPECT_TRUE(first.preview);
    EXPECT_EQ(selected, "NABIL");
    EXPECT_TRUE(rule.tap("NABIL", t0 + 349ms, false, selected).open);
    // A third quick click counts as a first click again.
    auto third = rule.tap("NABIL", t0 + 500ms, false, selected);
    EXPECT_FALSE(third.open);
    EXPECT_FALSE(third.selectionChanged);
    EXPECT_TRUE(third.preview);
  }
  {
    DeskRowClickRule rule;
    std::optional<std::string> selected;
    rule.tap("NABIL", t0, true, selected);
    // The limit is exclusive: 349 ms opened the row above, exactly 350 ms does not.
    auto second = rule.tap("NABIL", t0 + 350ms, true, selected);
    EXPECT_FALSE(second.open);
    EXPECT_FALSE(second.preview);  // wide: the inspector shows it
    // Another row within 350 ms is a first click on that row.
    auto other = rule.tap("HIDCL", t0 + 400ms, true, selected);
    EXPECT_FALSE(other.open);
    EXPECT_TRUE(other.selectionChanged);
    // The last NABIL tap is only 100 ms old, but HIDCL was tapped in between. Opening takes two
    // taps in a row on the same row.
    EXPECT_FALSE(rule.tap("NABIL", t0 + 450ms, true, selected).open);
  }
  EXPECT_TRUE(deskScanWide(1180));
  EXPECT_FALSE(deskScanWide(1179));
  EXPECT_FALSE(deskScanWide(std::nullopt));
}

TEST(DeskScanRulesTest, SelectionAndResultsContent) {
  using K = std::vector<std::string>;
  // With no rows the old selection is kept; with rows, a selection that is missing from them falls
  // back to the first row.
  EXPECT_EQ(deskScanSyncSelection({}, std::string("A")), "A");
  EXPECT_EQ(deskScanSyncSelection(K{"B", "A"}, std::string("A")), "A");
  EXPECT_EQ(deskScanSyncSelection(K{"B", "C"}, std::string("A")), "B");
  EXPECT_EQ(deskScanSyncSelection(K{"B"}, std::nullopt), "B");

  using C = DeskScanContent;
  // Existing rows win over both flags, and an error wins over the empty states. No count and a
  // count of 0 differ: they lead to emptyBefore and emptyAfter.
  EXPECT_EQ(deskScanContent(std::nullopt, true, false), C::skeleton);
  EXPECT_EQ(deskScanContent(5, true, false), C::table);  // a rescan keeps the rows
  EXPECT_EQ(deskScanContent(0, false, true), C::error);
  EXPECT_EQ(deskScanContent(std::nullopt, false, true), C::error);
  EXPECT_EQ(deskScanContent(5, false, true), C::table);
  EXPECT_EQ(deskScanContent(std::nullopt, false, false), C::emptyBefore);
  EXPECT_EQ(deskScanContent(0, false, false), C::emptyAfter);
}

TEST(DeskScanRulesTest, SentenceCaseAndMeter) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"STRONG BUY zone", "STRONG BUY zone"},
                        {"near Support", "Near support"},
                        {"RSI Oversold", "RSI oversold"},
                        {"EMA 20 Cross", "EMA 20 cross"},
                        {"a", "A"},
                        {"   ", "   "},
                        {"  two   words ", "Two words"}}) {
    EXPECT_EQ(deskSentenceCase(c.in), c.out) << c.in;
  }
  EXPECT_DOUBLE_EQ(deskScanMeterPosition(50, 0, 100), 0.5);
  EXPECT_DOUBLE_EQ(deskScanMeterPosition(120, 0, 100), 1);
  // A range without width is treated as 1 wide, which avoids dividing by zero: 5.5 gives (5.5 - 5)
  // / 1 = 0.5.
  EXPECT_DOUBLE_EQ(deskScanMeterPosition(5, 5, 5), 0);
  EXPECT_DOUBLE_EQ(deskScanMeterPosition(5.5, 5, 5), 0.5);
  EXPECT_DOUBLE_EQ(deskScanMeterPosition(7, 5, 5), 1);
}

TEST(DeskScanRulesTest, FreshnessShowsTheTimeOnlyForALiveScanOfToday) {
  using namespace std::chrono;
  // Read once, so that the scan time and the current time are the same instant and midnight cannot
  // fall between them.
  const auto now = system_clock::now();
  EXPECT_EQ(deskScanFreshnessLabel(true, true, std::nullopt, now), std::nullopt);
  EXPECT_EQ(deskScanFreshnessLabel(true, true, now, now), DeskFormat::time(now));
  const auto earlier = now - hours(24 * 3);
  EXPECT_EQ(deskScanFreshnessLabel(true, true, earlier, now),
            DeskFormat::date(earlier) + ", " + DeskFormat::time(earlier));
  EXPECT_EQ(deskScanFreshnessLabel(true, false, now, now), DeskFormat::day(now));
  EXPECT_EQ(deskScanFreshnessLabel(false, true, now, now), DeskFormat::day(now));
}

}  // namespace
}  // namespace veltaro
