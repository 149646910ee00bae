// Every time and date the app shows reads Nepal's clock (UTC + 5:45), whatever the computer's
// zone: the same texts with the process in UTC and in a zone west of it.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/models/json_values.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/brokers/models/broker_share_text.h"
#include "app/features/charts/models/candle_viewport.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/news/models/news_model.h"
#include "app/features/notifications/utils/notification_days.h"
#include "tests/support/process_zone.h"

namespace veltaro {
namespace {

using namespace std::chrono;

// 2023-12-31 20:00 UTC: 1:45 AM on Monday, Jan 1, 2024 in Nepal; still Dec 31 in UTC and west.
constexpr std::time_t kNewYearInNepal = 1704052800;
// The same instant in the clock type the desk and candle formatters take. All inputs derive from
// one constant, so the expected texts can be compared with each other.
const system_clock::time_point kMoment = system_clock::from_time_t(kNewYearInNepal);
// Widened to 64 bits before multiplying, because the product, about 1.7e15, does not fit in 32.
// Callers that want milliseconds divide it by 1000.
constexpr std::int64_t kMicros = static_cast<std::int64_t>(kNewYearInNepal) * 1000000;

// One text the app shows. It is kept as a function so that the formatting runs when the test asks
// for it, under the zone set at that moment.
struct Shown {
  const char* what;
  std::function<std::string()> text;
  std::string expected;
};

// Builds the table of formatters and expected texts. The notification is a local, so the lambdas
// that use it capture it by value; the moment constants live at namespace scope and need no
// capture. The day grouping gets a "now" one hour later, 2:45 AM on the same Nepal day, which
// makes the heading "Today".
std::vector<Shown> shownTexts() {
  AppNotification n;
  n.createdAt = DateTime::fromMicros(kMicros, true);
  return {
      {"desk time", [] { return DeskFormat::time(kMoment); }, "1:45 AM"},
      {"desk day", [] { return DeskFormat::day(kMoment); }, "Mon, Jan 1, 2024"},
      {"desk data date", [] { return DeskFormat::dataDate("2024-01-01"); }, "Mon, Jan 1, 2024"},
      {"notification time", [n] { return notificationTimeText(n.createdAt); }, "01:45 AM"},
      {"notification day",
       [n] { return groupNotificationsByDay({n}, kMicros + 3600LL * 1000000).at(0).first; },
       "Today"},
      {"scanner live stamp",
       [] { return liveFreshnessLabel(std::nullopt, kNewYearInNepal, true, true).value(); },
       "Live \u00B7 Jan 1, 1:45 AM"},
      {"desk scanner stamp",
       [] { return deskScanFreshnessLabel(true, true, kMoment, kMoment + minutes(5)).value(); },
       "1:45 AM"},
      {"candle axis",
       [] { return candleAxisLabel(time_point_cast<milliseconds>(kMoment), true, false); },
       "1:45 AM"},
      {"candle day axis",
       [] { return candleAxisLabel(time_point_cast<milliseconds>(kMoment), false, false); },
       "Jan 1"},
      {"candle month axis",
       [] { return candleAxisLabel(time_point_cast<milliseconds>(kMoment), false, true); },
       "Jan 24"},
      {"candle intraday readout",
       [] { return candleReadoutTime(time_point_cast<milliseconds>(kMoment), true); },
       "Jan 1, 1:45 AM"},
      {"candle day readout",
       [] { return candleReadoutTime(time_point_cast<milliseconds>(kMoment), false); },
       "Mon, Jan 1, 2024"},
      {"home chart time", [] { return ChartUtils::timestampToTime(kMicros / 1000); }, "01:45 AM"},
      {"home chart date", [] { return ChartUtils::timestampToDate(kMicros / 1000); }, "Jan 1"},
      {"broker data day", [] { return brokerDataDate(DateTime::fromMicros(kMicros, true)); },
       "Jan 01, 2024"},
      {"broker data day as written", [] { return brokerDataDate(parseDateTimeText("2024-01-01")); },
       "Jan 01, 2024"},
      {"broker data day from the backend",
       [] { return brokerDataDate(parseBackendDateTimeText("2024-01-01")); }, "Jan 01, 2024"},
      {"news time", [] { return std::to_string(newsLocalTime(kMicros).tm_hour); }, "1"},
      // A backend stamp without a zone is Nepal time.
      {"zone-less scanner stamp",
       [] {
         // asDate takes a pointer, so the value needs a name that lives through the call.
         const nlohmann::json text = "2024-01-01T01:45:00";
         // Compared as epoch seconds, so no display formatting can hide a wrong zone. 01:45 less
         // 5:45 is 20:00 UTC on the day before, the constant above.
         return std::to_string(system_clock::to_time_t(*asDate(&text)));
       },
       std::to_string(kNewYearInNepal)},
      {"zone-less backend date-time",
       [] {
         const DateTime d = parseBackendDateTimeText("2024-01-01 01:45:00");
         // The flag is part of the text because a local value with the right microseconds would
         // still be wrong here.
         return std::to_string(d.microsecondsSinceEpoch) + (d.isUtc ? " utc" : " local");
       },
       std::to_string(kMicros) + " utc"},
      {"zoned backend date-time",
       [] {
         // A stamp that names its zone keeps it: 20:00Z is the same instant as the zone-less
         // 01:45, with no Nepal offset taken off.
         return std::to_string(
             parseBackendDateTimeText("2023-12-31T20:00:00Z").microsecondsSinceEpoch);
       },
       std::to_string(kMicros)},
  };
}

TEST(ShownTimes, ReadNepalsClockInAnyZone) {
  // A formatter that used the computer's zone would show 8:00 PM in UTC and noon in Los Angeles,
  // both on Dec 31. It would pass in Kathmandu, but that zone catches code that adds the Nepal
  // offset on top of local time.
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kathmandu"}) {
    SCOPED_TRACE(zone);
    // Set before shownTexts() is called, so anything worked out while the table is built also sees
    // this zone.
    test::ScopedProcessZone inZone(zone);
    // The checks are non-fatal, so one wrong text does not hide the others, and the trace names
    // the zone.
    for (const Shown& s : shownTexts()) EXPECT_EQ(s.text(), s.expected) << s.what;
  }
}

}  // namespace
}  // namespace veltaro
