// The line chart's stamps, points, y step and x labels.
#include "app/features/stock_detail/models/stock_chart_data.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using nlohmann::json;

// The same instant is 16:15 in Nepal, which is 5 hours 45 minutes ahead of UTC; the tests below
// write it in several ways.
constexpr std::int64_t kInstantMs = 1'736'073'000'000;  // 2025-01-05T10:30:00Z

// The parser takes a pointer so that a missing key can be passed as null; that case is checked
// with a direct call.
std::optional<std::int64_t> stamp(const json& value) {
  return parseChartStamp(&value);
}

TEST(ChartStampTest, ReadsNumbersTextsAndIsoTimes) {
  EXPECT_EQ(stamp(1'736'073'000), kInstantMs);    // seconds
  EXPECT_EQ(stamp(1'736'073'000.9), kInstantMs);  // cut to whole seconds
  EXPECT_EQ(stamp(kInstantMs), kInstantMs);       // milliseconds
  EXPECT_EQ(stamp("1736073000"), kInstantMs);     // ten digits: seconds
  EXPECT_EQ(stamp("2025-01-05T10:30:00Z"), kInstantMs);
  // The offset is subtracted: 16:15 - 5:45 = 10:30 UTC.
  EXPECT_EQ(stamp("2025-01-05T16:15:00+05:45"), kInstantMs);
  // No offset: Nepal time; a blank stands for the "T".
  EXPECT_EQ(stamp("2025-01-05 16:15:00"), kInstantMs);
  EXPECT_EQ(stamp("2025-01-05T16:15:00.250"), kInstantMs + 250);
  // A date without a time is refused, as are a month of 13 and values that are neither number nor
  // text.
  for (const json& none : {json(nullptr), json(""), json("2025-01-05"), json("soon"), json::array(),
                           json(true), json("2025-13-05T10:00:00Z")}) {
    EXPECT_EQ(stamp(none), std::nullopt) << none.dump();
  }
  EXPECT_EQ(parseChartStamp(nullptr), std::nullopt);
}

TEST(ChartStampTest, LabelsInNepalWallTime) {
  // 10:30 UTC + 5:45 = 16:15. The flag chooses the time of day; without it the label is the date.
  EXPECT_EQ(formatChartStampLabel(kInstantMs, true), "04:15 PM");
  EXPECT_EQ(formatChartStampLabel(*stamp("2025-01-05 10:30:00"), true), "10:30 AM");
  // In the 12-hour form hour 0 is written as 12 AM, and noon as 12 PM.
  EXPECT_EQ(formatChartStampLabel(*stamp("2025-01-05 00:05:00"), true), "12:05 AM");
  EXPECT_EQ(formatChartStampLabel(*stamp("2025-01-05 12:00:00"), true), "12:00 PM");
  EXPECT_EQ(formatChartStampLabel(*stamp("2025-01-05 23:50:00"), false), "2025-01-05");
}

TEST(StockChartPointsTest, KeepsUsablePointsOncePerStampInTimeOrder) {
  // Seven elements end as three points. The two for 5 January are one instant, so the later one
  // replaces 100, and its null close falls back to the ltp of 101.5. For 6 January the entry with
  // only an open of 102 is kept. The first element, of 7 January, moves to the end.
  const json points = json::array({
      json{{"ts", "2025-01-07 15:00:00"}, {"close", 103}},
      json{{"ts", 1'736'073'000}, {"close", 100}},
      json{{"ts", kInstantMs}, {"close", nullptr}, {"ltp", "101.5"}},  // same instant: replaces
      json{{"ts", "2025-01-06 15:00:00"}, {"close", "n/a"}},           // no usable price
      json{{"ts", "2025-01-06"}, {"close", 99}},                       // date only: dropped
      json{{"ts", "2025-01-06 15:00:00"}, {"open", 102}},
      7,
  });
  const auto r = parseStockChartPoints(points, false);
  ASSERT_EQ(r.points.size(), 3u);
  ASSERT_EQ(r.labels.size(), 3u);
  // x is the position in the sorted list, not the time, so gaps between days take no room.
  EXPECT_EQ(r.points[0].x, 0);
  EXPECT_EQ(r.points[0].y, 101.5);
  EXPECT_EQ(r.points[1].y, 102);
  EXPECT_EQ(r.points[2].x, 2);
  EXPECT_EQ(r.points[2].y, 103);
  EXPECT_EQ(r.labels[0], "2025-01-05");
  EXPECT_EQ(r.labels[2], "2025-01-07");
  ASSERT_EQ(r.stamps.size(), 3u);
  EXPECT_EQ(r.stamps[0], kInstantMs);
  EXPECT_LT(r.stamps[1], r.stamps[2]);
  EXPECT_TRUE(parseStockChartPoints(json::object(), true).points.empty());
}

TEST(StockChartAxisTest, NiceIntervalsOfPriceRanges) {
  // In these cases the step splits the range into at most five parts: 100 / 20 = 5, 1234 / 400 is
  // about 3. Zero, negative and very small ranges give 1, so the step is not 0.
  const std::pair<double, double> cases[] = {
      {12, 5}, {50, 10}, {1234, 400}, {20000, 4000}, {0, 1},
      {-3, 1}, {3, 1},   {0.5, 1},    {100, 20},     {250'000, 50'000}};
  for (const auto& [range, step] : cases) EXPECT_EQ(niceChartInterval(range), step) << range;
}

TEST(StockChartAxisTest, BottomLabelsAndTheirTexts) {
  std::vector<std::string> week(30, "2025-01-05");
  const auto labels = chartBottomLabels(week, StockChartTimeframe::w1);
  std::vector<int> at;
  for (const auto& [i, text] : labels) at.push_back(i);
  // Every eighth of the 30 points gets a label, and the last one, 29, is added although it is only
  // five after 24.
  EXPECT_EQ(at, (std::vector<int>{0, 8, 16, 24, 29}));
  EXPECT_EQ(labels.at(0), "5 Jan");
  const auto day =
      chartBottomLabels({"09:15 AM", "10:00 AM", "11:00 AM", "12:00 PM"}, StockChartTimeframe::d1);
  // Four points are few enough to label each one; the AM or PM is dropped from the text.
  EXPECT_EQ(day.size(), 4u);
  EXPECT_EQ(day.at(3), "12:00");
  EXPECT_TRUE(chartBottomLabels({}, StockChartTimeframe::y1).empty());

  // A month's chart shows the day and a half year's the month name; the day chart and a text that
  // is no date are passed through unchanged.
  EXPECT_EQ(formatChartDateLabel("2025-03-09", StockChartTimeframe::m1), "9");
  EXPECT_EQ(formatChartDateLabel("2025-03-09", StockChartTimeframe::m6), "Mar");
  EXPECT_EQ(formatChartDateLabel("2025-03-09", StockChartTimeframe::d1), "2025-03-09");
  EXPECT_EQ(formatChartDateLabel("soon", StockChartTimeframe::y1), "soon");
}

}  // namespace
}  // namespace veltaro
