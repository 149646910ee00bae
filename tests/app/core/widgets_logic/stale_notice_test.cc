// The words over data whose refresh failed: the time it dates from, in Nepal time, with the day
// once it is older than today.
#include "app/core/widgets_logic/stale_notice.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using namespace std::chrono;

TEST(StaleNoticeTest, SaysWhenTheDataShownDatesFrom) {
  // 2026-01-05 09:15 UTC is 3:00 PM in Nepal, a Monday.
  const system_clock::time_point at = sys_days{year{2026} / 1 / 5} + 9h + 15min;
  struct Case {
    std::optional<system_clock::time_point> asOf;
    system_clock::time_point now;
    const char* text;
  };
  const Case cases[] = {
      {at, at + 2h, "Couldn't refresh. Showing data from 3:00 PM."},
      {at - 9h - 15min, at, "Couldn't refresh. Showing data from 5:45 AM."},
      // 18:30 UTC is past midnight in Nepal: the next day there.
      {at, at + 9h + 15min, "Couldn't refresh. Showing data from Mon, Jan 5, 3:00 PM."},
      {std::nullopt, at, "Couldn't refresh. Showing earlier data."},
  };
  for (const Case& c : cases) EXPECT_EQ(staleNoticeText(c.asOf, c.now), c.text);
}

}  // namespace
}  // namespace veltaro
