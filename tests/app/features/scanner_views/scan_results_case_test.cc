// The case a phone scanner's result section shows: a scan running or failed over no reply shows
// as such whether or not a query was applied; a reply shows only once one was (a failure or a
// scan over it keeps it shown); nothing else is idle. After a run the page scrolls the section
// into sight only when it is out of sight.
#include "app/features/scanner_views/utils/scan_results_case.h"

#include <gtest/gtest.h>

#include <optional>

namespace veltaro {
namespace {

TEST(ScanResultsCase, EachStateHasOneCase) {
  struct Case {
    bool applied, scanning, failed, hasReply;
    ScanResultsCase shows;
  };
  using enum ScanResultsCase;
  const Case cases[] = {
      {false, false, false, false, idle},  {true, false, false, false, idle},
      {true, true, false, false, loading}, {false, true, false, false, loading},
      {true, true, true, false, loading},  {true, false, true, false, failed},
      {false, false, true, false, failed}, {true, false, false, true, shown},
      {true, true, true, true, shown},     {true, false, true, true, shown},
      {false, false, false, true, idle},   {false, true, true, true, idle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scanResultsCase(c.applied, c.scanning, c.failed, c.hasReply), c.shows)
        << c.applied << c.scanning << c.failed << c.hasReply;
  }
}

TEST(ScanResultsCase, ResultsScrollOnlyWhenTheSectionIsOutOfSight) {
  // A 1000-high screen whose list starts at 60 and is 940 high, scrolled 100 of at most 2000.
  const ResultsScrollGeometry base{.height = 400,
                                   .screenHeight = 1000,
                                   .viewportTop = 60,
                                   .viewportHeight = 940,
                                   .offset = 100,
                                   .maxOffset = 2000};
  struct Case {
    double top;
    std::optional<double> target;
  };
  const Case cases[] = {
      {300, std::nullopt},      // in sight
      {919, std::nullopt},      // its top just above 1000 - 80
      {920, 100 + 860 - 75.2},  // at the limit: brought to 8 % of the list's height
      {2500, 2000},             // far below: as far as the list goes
  };
  for (const Case& c : cases) {
    ResultsScrollGeometry g = base;
    g.top = c.top;
    const auto got = resultsScrollTarget(g);
    ASSERT_EQ(got.has_value(), c.target.has_value()) << c.top;
    if (got) {
      EXPECT_NEAR(*got, *c.target, 1e-9) << c.top;
    }
  }
  // Scrolled past: its bottom at 50 is above 56, so it comes back down (to 0 at most).
  ResultsScrollGeometry above = base;
  above.top = -350;
  EXPECT_EQ(resultsScrollTarget(above), 0.0);
  // The insets and the scale move the limits.
  ResultsScrollGeometry inset = base;
  inset.top = 880;
  EXPECT_FALSE(resultsScrollTarget(inset).has_value());  // 880 < 1000 - 80
  inset.bottomInset = 34;
  inset.scale = 1.2;
  EXPECT_TRUE(resultsScrollTarget(inset).has_value());  // 880 >= 1000 - 34 - 96
}

}  // namespace
}  // namespace veltaro
