/*
 * Checks how chart points are read from loosely typed JSON, how their labels are placed and
 * formatted, and how the state changes when a load begins. Times in several forms are brought to
 * UTC milliseconds, and points are filtered, sorted and numbered before they reach the chart. The
 * label test changes the process's time zone and puts it back, as later tests share it.
 */
#include "app/features/market/models/chart_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace veltaro {
namespace {

using nlohmann::json;

// 2025-01-05T10:15:00 Nepal time = 04:30 UTC.
constexpr std::int64_t kNepalMorningMs = 1736051400000;

TEST(ChartDataTest, PointTimes) {
  struct Case {
    json value;
    std::optional<std::int64_t> ms;
  };
  // Seconds and milliseconds are both accepted, as numbers or text, and a fraction of a second is
  // dropped. Text without an offset is read as Nepal time, 5:45 ahead of UTC, so 10:15 and 04:30Z
  // are the same moment. A date alone is not a time.
  const Case cases[] = {
      {1736051400, kNepalMorningMs},
      {1736051400000, kNepalMorningMs},
      {"1736051400", kNepalMorningMs},
      {"1736051400000", kNepalMorningMs},
      {1736051400.9, kNepalMorningMs},
      {"2025-01-05T10:15:00", kNepalMorningMs},
      {"2025-01-05 10:15:00", kNepalMorningMs},
      {"2025-01-05T04:30:00Z", kNepalMorningMs},
      {"2025-01-05T10:15:00+05:45", kNepalMorningMs},
      {"2025-01-05", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {nullptr, std::nullopt},
      {true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTs(c.value), c.ms) << c.value.dump();

  EXPECT_FALSE(isoHasOffset("2025-01-05 10:15:00Z"));
  EXPECT_TRUE(isoHasOffset("2025-01-05T10:15:00Z"));
  EXPECT_TRUE(isoHasOffset("2025-01-05T10:15:00-01:00"));
  EXPECT_FALSE(isoHasOffset("2025-01-05T10:15:00"));
}

TEST(ChartDataTest, PointsTakeTheFirstReadableValueAndAreSorted) {
  // Three of the seven entries are dropped: one has no value, one a bad time, one is no object. At
  // 200 the null close and unreadable ltp are passed over for value. x is numbered after sorting.
  const json points = json::array({
      {{"ts", 300}, {"close", 3}},
      {{"ts", 100}, {"ltp", "1.5"}},
      {{"ts", 200}, {"close", nullptr}, {"ltp", "x"}, {"value", 2}},
      {{"ts", 250}},
      {{"ts", "bad"}, {"close", 9}},
      "not an object",
      {{"ts", 400}, {"open", "4"}},
  });
  const ChartDataResponse r = parseChartPoints(points);
  ASSERT_EQ(r.points.size(), 4u);
  EXPECT_EQ(r.times, (std::vector<std::int64_t>{100000, 200000, 300000, 400000}));
  EXPECT_EQ(r.points[0].x, 0);
  EXPECT_EQ(r.points[0].y, 1.5);
  EXPECT_EQ(r.points[1].y, 2);
  EXPECT_EQ(r.points[3].x, 3);
  EXPECT_EQ(r.points[3].y, 4);
}

TEST(ChartDataTest, LabelIntervals) {
  // For 20 points the step is 4 and the last index, 19, is added after 16. For 7 the step of 2
  // already ends on the last index, so nothing is added twice.
  EXPECT_EQ(ChartUtils::getChartLabelIntervals(20), (std::vector<int>{0, 4, 8, 12, 16, 19}));
  EXPECT_EQ(ChartUtils::getChartLabelIntervals(7), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(ChartUtils::getChartLabelIntervals(3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ChartUtils::getChartLabelIntervals(10), (std::vector<int>{0, 2, 4, 6, 8, 9}));
  EXPECT_TRUE(ChartUtils::getChartLabelIntervals(0).empty());
}

TEST(ChartDataTest, TimestampLabelsInNepalTime) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 2025-01-05 04:30 UTC and 12:30 UTC, read on Nepal's clock with the process in UTC.
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs, "1D"), "10:15 AM");
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs + 8 * 3600000, "1D"), "06:15 PM");
  // Four and a half hours earlier is midnight UTC, 05:45 in Nepal. An unknown timeframe code gets
  // the time of day, as 1D does.
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs - 4 * 3600000 - 30 * 60000, "?"),
            "05:45 AM");
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs, "3M"), "Jan 5");
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs, "6M"), "Jan 2025");
  EXPECT_EQ(ChartUtils::formatTimestamp(kNepalMorningMs, "5Y"), "Jan 2025");
  // A variable that was unset is removed again rather than set to empty, and tzset makes the C
  // library read the restored value.
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(ChartDataTest, LoadingCopyKeepsPoints) {
  ChartDataState s;
  s.points = {{0, 1}};
  s.error = "x";
  // The selection changes and the error goes at once, while the old points stay so the chart is
  // not blank during the load.
  const ChartDataState l = s.loadingCopy("BANKING", ChartTimeframe::oneYear);
  EXPECT_TRUE(l.isLoading);
  EXPECT_FALSE(l.error);
  EXPECT_EQ(l.points.size(), 1u);
  EXPECT_EQ(l.selectedIndexKey, "BANKING");
  EXPECT_STREQ(code(l.selectedTimeframe), "1Y");
}

}  // namespace
}  // namespace veltaro
