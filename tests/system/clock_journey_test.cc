// One clock in the real program: with the computer's zone on another calendar day than Nepal's,
// the status bar, a scanner's day picker, a trade note and a paper order all show the Nepal day
// and time.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;
constexpr long kNepalOffset = 5 * 3600 + 45 * 60;

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The calendar fields of now at `offset` seconds east of UTC.
std::tm fieldsAt(long offset) {
  const std::time_t t = std::time(nullptr) + offset;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// A zone (and its offset) whose calendar day now is not Nepal's, for some minutes to come: UTC
// from 18:15 to 24:00 UTC, else twelve hours west of UTC in Nepal's day and fourteen east of it
// in its evening.
struct OtherDay {
  std::string zone;
  long offset;
};
OtherDay zoneOnAnotherDay() {
  const std::tm utc = fieldsAt(0);
  const int utcMinute = utc.tm_hour * 60 + utc.tm_min;
  if (utcMinute >= 18 * 60 + 40 && utcMinute < 23 * 60 + 30) return {"UTC", 0};
  const std::tm nepal = fieldsAt(kNepalOffset);
  const int nepalMinute = nepal.tm_hour * 60 + nepal.tm_min;
  if (nepalMinute < 17 * 60) return {"<-12>12", -12 * 3600};
  return {"<+14>-14", 14 * 3600};
}

// "Sat, Jan 2": the status bar's and the desktop's day.
std::string statusDay(const std::tm& tm) {
  return std::string(kWeekdays[tm.tm_wday]) + ", " + kMonths[tm.tm_mon] + " " +
         std::to_string(tm.tm_mday);
}

// "Sat, 2 Jan": the date picker's.
std::string pickerDay(const std::tm& tm) {
  return std::string(kWeekdays[tm.tm_wday]) + ", " + std::to_string(tm.tm_mday) + " " +
         kMonths[tm.tm_mon];
}

// "02/01/2027": the paper order's.
std::string slashDay(const std::tm& tm) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

// "1:47 AM", to the minute.
std::string clockText(const std::tm& tm) {
  const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

const ShownWidget* matching(const WindowView& v, const std::regex& pattern) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && std::regex_match(w.text, pattern)) return &w;
  }
  return nullptr;
}

const ShownWidget* startingWith(const WindowView& v, const std::string& prefix) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.rfind(prefix, 0) == 0) return &w;
  }
  return nullptr;
}

// Whether `shown` names Nepal's time now, or the minute before (the page was drawn a moment ago).
bool isNepalTimeNow(const std::string& shown) {
  for (long back : {0L, 60L, 120L}) {
    if (shown == clockText(fieldsAt(kNepalOffset - back))) return true;
  }
  return false;
}

TEST(ClockJourney, StatusBarDayPickerNoteAndPaperOrderShowNepalsDay) {
  const OtherDay other = zoneOnAnotherDay();
  std::printf("the program runs in the zone %s\n", other.zone.c_str());
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}, .timeZone = other.zone});
  WindowView v;
  const std::string failure =
      app.signUp("Sita Karki", "sita@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  const std::tm nepal = fieldsAt(kNepalOffset);
  ASSERT_NE(statusDay(nepal), statusDay(fieldsAt(other.offset)));

  // The status bar: the market's stamp, in Nepal time.
  const std::regex stamp("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [A-Z][a-z]{2} \\d{1,2}, \\d{1,2}:\\d{2} [AP]M");
  ASSERT_TRUE(app.waitFor([&](const WindowView& v) { return matching(v, stamp) != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(matching(v, stamp)->text.rfind(statusDay(nepal) + ", ", 0), 0u)
      << matching(v, stamp)->text;

  // A scanner's trading-day picker opens on Nepal's today (a Saturday is no trading day: the
  // Friday before), and offers "Today" only when Nepal's today can be picked.
  app.request("push /ema-scanner");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.location == "/ema-scanner" && v.named("scan-trading-day") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "scan-trading-day", [](const WindowView& v) { return v.withText("Trading day") && v.named("day:1"); },
      kStepMs, &v))
      << RealApp::describe(v);
  const bool saturday = nepal.tm_wday == 6;
  const std::tm start = fieldsAt(kNepalOffset - (saturday ? 86400 : 0));
  EXPECT_NE(v.withText(pickerDay(start)), nullptr) << pickerDay(start) << "\n" << RealApp::describe(v);
  EXPECT_EQ(v.named("Today") != nullptr, !saturday) << RealApp::describe(v);
  app.screenshot("clock-journey-picker");
  app.key("Escape");

  // A trade note: saved now, it was updated today at Nepal's time.
  app.request("push /notes");
  ASSERT_TRUE(app.clickUntil(
      "notes-new", [](const WindowView& v) { return v.named("note-stock") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "note-stock", [](const WindowView& v) { return v.named("picker-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "picker-search", "PAMC"));
  ASSERT_TRUE(app.clickUntil(
      "picker-PAMC", [](const WindowView& v) { return v.named("picker-search") == nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.fill(app.view(), "note-title", "Watch the breakout"));
  app.key("Return");  // on to the note's text
  app.pause();
  app.typeText("Above the base after the bell.");
  ASSERT_TRUE(app.clickUntil(
      "note-save",
      [](const WindowView& v) { return startingWith(v, "Updated ") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  const std::string updated = startingWith(v, "Updated ")->text;
  const std::regex todayAt("Updated Today, (\\d{1,2}:\\d{2} [AP]M).*");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(updated, m, todayAt)) << updated;
  EXPECT_TRUE(isNepalTimeNow(m[1].str())) << updated << " at " << clockText(fieldsAt(kNepalOffset));

  // A paper order: bought now, it is dated Nepal's today in the order book.
  // (The tools catalogue's entry opens the terminal, which asks for the capital.)
  ASSERT_TRUE(app.clickUntil(
      "rail-smart_money", [](const WindowView& v) { return v.named("services-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "Paper"));
  ASSERT_TRUE(app.clickUntil(
      "Paper Trading", [](const WindowView& v) { return v.named("capital-amount") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(app.view(), "capital-amount", "200000"));
  ASSERT_TRUE(app.clickUntil(
      "capital-confirm",
      [](const WindowView& v) { return v.withText("Paper Trading activated with Rs. 200000"); },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "pick-stock",
      [](const WindowView& v) { return v.field("Search stocks by symbol or name") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "Search stocks by symbol or name", "PAMC"));
  ASSERT_TRUE(app.clickUntil(
      "result:PAMC",
      [](const WindowView& v) { return v.withText("PAMC") && v.named("order-quantity"); }, kStepMs,
      &v))
      << RealApp::describe(v);
  const ShownWidget* price = v.field("order-price");
  ASSERT_NE(price, nullptr);
  const std::string limit = price->value;
  ASSERT_TRUE(app.fill(v, "order-quantity", "100"));
  ASSERT_TRUE(app.fill(app.view(), "order-price", limit));
  ASSERT_TRUE(app.scrollIntoView("place-order", &v)) << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "place-order",
      [](const WindowView& v) {
        return v.withText("Buy order placed for 100 units of PAMC. Settlement in T+2.");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "ORDER BOOK", [](const WindowView& v) { return v.named("paper-completed-order") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  const std::regex slash("\\d{2}/\\d{2}/\\d{4}");
  ASSERT_NE(matching(v, slash), nullptr) << RealApp::describe(v);
  EXPECT_EQ(matching(v, slash)->text, slashDay(fieldsAt(kNepalOffset)));
  app.screenshot("clock-journey-order");
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace veltaro::test
