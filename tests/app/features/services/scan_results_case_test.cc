// The case a phone scanner's result section shows: a scan running or failed over no reply shows
// as such whether or not a query was applied; a reply shows only once one was (a failure or a
// scan over it keeps it shown); nothing else is idle.
#include "app/features/services/utils/scan_results_case.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veltaro
