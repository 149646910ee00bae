/*
 * Checks the small texts and date rules behind the scanner screens: sentence clean-up, day labels,
 * the trading-day picker, the freshness stamp, counts and signed percentages. Most tests are
 * tables of input and expected text. The picker cases also ask the range itself whether the chosen
 * day can be selected, so the two rules must agree.
 */
#include "app/core/utils/scanner_kit_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltaro {
namespace {

TEST(ScannerKitTextTest, PlainCopyMakesSentences) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An em dash ends a sentence with or without spaces around it, but an en dash does so only when
  // spaced, so the range 70–80 survives. The letter that starts each sentence is raised. Three
  // spaces come out as two, which shows that pairs are replaced in a single pass.
  for (const Case& c : {
           Case{"", ""},
           {"price above the band \u2014 momentum strong", "Price above the band. Momentum strong"},
           {"  a \u2014 b", "A. B"},
           {"rsi 70\u201380", "Rsi 70\u201380"},
           {"up \u2013 down", "Up. Down"},
           {"a\u2014b", "A. B"},
           {"one   two", "One  two"},
           {"Already fine. next one", "Already fine. Next one"},
           {"7 days. +3% gain", "7 days. +3% gain"},
       }) {
    EXPECT_EQ(plainCopy(c.in), c.out) << c.in;
  }
}

TEST(ScannerKitTextTest, OrdinalDaysAndDateLabels) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
  // digit.
  const std::pair<int, const char*> days[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
  for (const auto& [day, text] : days) EXPECT_EQ(ordinalDay(day), text) << day;

  EXPECT_EQ(scannerDateSelectorLabel(std::nullopt), "Latest");
  EXPECT_EQ(scannerDateSelectorLabel(CalendarDay{2025, 3, 2}), "2nd Mar");
  EXPECT_EQ(scannerDatePillLabel(std::nullopt), "Latest");
  EXPECT_EQ(scannerDatePillLabel(CalendarDay{2025, 3, 5}), "Mar 5");
  // Clearing needs both a chosen day and a false second argument.
  EXPECT_FALSE(scannerDateSelectorClears(std::nullopt, false));
  EXPECT_FALSE(scannerDateSelectorClears(CalendarDay{2025, 3, 2}, true));
  EXPECT_TRUE(scannerDateSelectorClears(CalendarDay{2025, 3, 2}, false));
}

TEST(ScannerKitTextTest, TheTradingDayPickerOpensOnTheNearestSelectableDay) {
  const CalendarDay friday{2025, 3, 7};
  const CalendarDay saturday{2025, 3, 8};
  // The Saturday cases mean nothing if this date is not a Saturday, so the weekday is asserted
  // first. Counting from Sunday as 0 makes Saturday 6.
  ASSERT_EQ(saturday.weekdayFromSunday(), 6);
  struct Case {
    const char* what;
    std::optional<CalendarDay> current;
    CalendarDay today;
    CalendarDay start;
  };
  const Case cases[] = {
      {"no day: today", std::nullopt, friday, friday},
      {"a later day: today", CalendarDay{2025, 4, 1}, friday, friday},
      {"today a Saturday: the Friday before", std::nullopt, saturday, friday},
      {"a chosen Saturday: the Friday before", saturday, CalendarDay{2025, 3, 12}, friday},
      {"a day in range", CalendarDay{2024, 6, 3}, friday, CalendarDay{2024, 6, 3}},
      {"more than two years back: the first day", CalendarDay{2020, 1, 1}, friday,
       CalendarDay{2023, 3, 7}},
      // The range starts on a Saturday, so the Sunday after is the nearest day it offers.
      {"two years back on a Saturday", CalendarDay{2020, 1, 1}, CalendarDay{2026, 3, 2},
       CalendarDay{2024, 3, 3}},
  };
  for (const Case& c : cases) {
    const CalendarDay start = tradingDayPickerStart(c.current, c.today);
    EXPECT_EQ(start, c.start) << c.what;
    // Whatever day the picker opens on must be one its own range accepts, or it would open on a
    // day the user cannot pick.
    EXPECT_TRUE(TradingDayRange::endingOn(c.today).selectable(start)) << c.what;
  }
  const auto range = TradingDayRange::endingOn(friday);
  // March 1 lies well inside the range and is refused only for being a Saturday.
  EXPECT_FALSE(range.selectable(saturday.plusDays(-7)));
  // March 6, 2023 is a Monday, so it is refused for lying one day before the range, which starts
  // exactly two years back.
  EXPECT_FALSE(range.selectable(CalendarDay{2023, 3, 6}));
  EXPECT_TRUE(range.selectable(CalendarDay{2023, 3, 7}));
}

TEST(ScannerKitTextTest, LiveFreshnessAndCounts) {
  const char* oldTz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "Asia/Kathmandu", 1);
  tzset();
  const std::time_t asOf = 1741162500;  // 2025-03-05 08:15 UTC, 2:00 PM in Nepal
  // With the third argument true the stamp comes from asOf, and the fourth picks "Live" or "Last
  // session". Without asOf there is no label, even for a chosen day. With the third false, only a
  // chosen day gives a label.
  EXPECT_EQ(liveFreshnessLabel(std::nullopt, asOf, true, true), "Live \u00B7 Mar 5, 2:00 PM");
  EXPECT_EQ(liveFreshnessLabel(std::nullopt, asOf, true, false),
            "Last session \u00B7 Mar 5, 2:00 PM");
  EXPECT_EQ(liveFreshnessLabel(CalendarDay{2025, 3, 5}, std::nullopt, true, true), std::nullopt);
  EXPECT_EQ(liveFreshnessLabel(CalendarDay{2025, 3, 5}, asOf, false, true), "Mar 5, 2025");
  EXPECT_EQ(liveFreshnessLabel(std::nullopt, asOf, false, true), std::nullopt);
  // An unset TZ is not the same as an empty one, so each case is restored its own way. The checks
  // above are non-fatal, so a failure still reaches this point.
  if (oldTz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  EXPECT_EQ(liveResultNoun(0, "stock"), "stocks");
  EXPECT_EQ(liveResultNoun(1, "stock"), "stock");
  EXPECT_EQ(volumePacePercent(0.456), 46);
  EXPECT_EQ(volumePacePercent(1.2), 120);
  // 0.005 is half a percent and rounds up to 1.
  EXPECT_EQ(volumePacePercent(0.005), 1);
}

TEST(SignedPct, SignsTheValueBeforeItIsCut) {
  EXPECT_EQ(signedPct(12.345), "+12.3%");
  // The sign comes from the value before rounding, so -0.04 keeps its minus although its digits
  // read 0.0. The minus is the typographic U+2212, not a hyphen, and an exact zero has no sign.
  EXPECT_EQ(signedPct(-0.04), "\u22120.0%");
  EXPECT_EQ(signedPct(-1.26), "\u22121.3%");
  EXPECT_EQ(signedPct(0), "0.0%");
}

}  // namespace
}  // namespace veltaro
