/*
 * Checks how backend times are read and shown in Nepal time, how rupee amounts are written, and
 * from which width the desktop layout is active. The tests are tables of input and expected
 * result, and expected moments are built directly in UTC, so they don't depend on the parser.
 */
#include "app/core/utils/market_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/utils/format_npr.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"

namespace veltaro {
namespace {

using namespace std::chrono;

// Takes UTC fields, so a Nepal wall time must be given 5:45 earlier: 15:00 in Nepal is utc(..., 9,
// 15, 0).
Moment utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
  return Moment{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} +
         milliseconds{ms};
}

TEST(MarketTime, Parse) {
  struct Case {
    std::optional<std::string> text;
    std::optional<Moment> expected;
  };
  // Text without a zone is Nepal time, while a written offset wins: 15:00 at -0100 is 16:00 UTC. A
  // fraction counts as a decimal, so ".5" is 500 ms. Impossible dates and trailing text give no
  // value instead of a corrected one.
  const std::vector<Case> cases = {
      {"2026-01-05 15:00:00", utc(2026, 1, 5, 9, 15, 0)},
      {"  2026-01-05T15:00:00  ", utc(2026, 1, 5, 9, 15, 0)},
      {"2026-01-05T15:00:00Z", utc(2026, 1, 5, 15, 0, 0)},
      {"2026-01-05T15:00:00+05:45", utc(2026, 1, 5, 9, 15, 0)},
      {"2026-01-05T15:00:00.250-0100", utc(2026, 1, 5, 16, 0, 0, 250)},
      {"2026-01-05 15:00:00.5", utc(2026, 1, 5, 9, 15, 0, 500)},
      {"2026-01-05", std::nullopt},
      {"2026-01-05X15:00:00", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"2026-02-30 10:00:00", std::nullopt},
      {"2026-01-05 25:00:00", std::nullopt},
      {"2026-01-05 15:00:00 junk", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MarketTime::parse(c.text), c.expected) << c.text.value_or("<none>");
}

// Half a minute rounds up: 9:37:30 UTC is 15:22:30 in Nepal and shows as 3:23 PM.
TEST(MarketTime, LabelRoundsToTheMinuteInNepalTime) {
  const std::vector<std::pair<Moment, std::string>> cases = {
      {utc(2026, 1, 5, 9, 37, 31), "Mon, Jan 5, 3:23 PM"},
      {utc(2026, 1, 5, 9, 37, 29), "Mon, Jan 5, 3:22 PM"},
      {utc(2026, 1, 5, 9, 37, 30), "Mon, Jan 5, 3:23 PM"},
      {utc(2026, 1, 5, 18, 15, 0), "Tue, Jan 6, 12:00 AM"},
      {utc(2026, 1, 5, 6, 15, 0), "Mon, Jan 5, 12:00 PM"},
  };
  for (const auto& [moment, label] : cases) EXPECT_EQ(MarketTime::label(moment), label);
}

TEST(MarketTime, DayLabelAndDayKey) {
  EXPECT_EQ(MarketTime::dayLabel("2026-02-29"), std::nullopt);
  EXPECT_EQ(MarketTime::dayLabel("2024-02-29"), "Thu, Feb 29");
  EXPECT_EQ(MarketTime::dayLabel(" 2026-01-05 "), "Mon, Jan 5");
  EXPECT_EQ(MarketTime::dayLabel("2026-13-01"), std::nullopt);
  EXPECT_EQ(MarketTime::dayLabel("2026-01-00"), std::nullopt);
  EXPECT_EQ(MarketTime::dayLabel("2026-1-05"), std::nullopt);
  // The key follows Nepal's midnight, which is 18:15 UTC: 20:00 is already 01:45 on 1 January, and
  // 18:14:59 is still the last second of 31 December.
  EXPECT_EQ(MarketTime::dayKey(utc(2025, 12, 31, 20, 0, 0)), "2026-01-01");
  EXPECT_EQ(MarketTime::dayKey(utc(2025, 12, 31, 18, 14, 59)), "2025-12-31");
}

// Rounding comes before grouping, so 999.5 gains its comma as 1,000. The last three digits form
// one group and the rest go in pairs. An amount that rounds to zero loses its minus sign.
TEST(FormatNpr, RoundsHalvesAwayFromZeroAndGroupsTheIndianWay) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1234567.6, "Rs 12,34,568"},
      {950, "Rs 950"},
      {-1500, "Rs -1,500"},
      {0.4, "Rs 0"},
      {-0.4, "Rs 0"},
      {2.5, "Rs 3"},
      {-2.5, "Rs -3"},
      {1000, "Rs 1,000"},
      {100000, "Rs 1,00,000"},
      {123456789012.0, "Rs 1,23,45,67,89,012"},
      {999.5, "Rs 1,000"},
      {std::nan(""), "Rs NaN"},
      {-INFINITY, "Rs -∞"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(formatNpr(amount), text) << amount;
}

TEST(DesktopLayout, ActiveFromNineHundredSixtyPixels) {
  EXPECT_FALSE(DesktopLayout::isActiveFor(959.9));
  EXPECT_TRUE(DesktopLayout::isActiveFor(960));
  // A width that is not a number must count as not active.
  EXPECT_FALSE(DesktopLayout::isActiveFor(std::nan("")));
}

}  // namespace
}  // namespace veltaro
