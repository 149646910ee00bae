/*
 * Checks the small text and measure helpers of the scan views, then the debounce that holds back
 * typed filter values. The text helpers are driven by tables of input and expected output, with
 * missing, NaN and unreadable input next to ordinary values. The debounce runs on a fake clock, so
 * its timers fire only when the test advances the time, and each advance builds on the ones before
 * it.
 */
#include "app/desk_kit/kit/desk_scan_words.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/desk_kit/kit/desk_scan_debounce.h"
#include "app/desk_kit/theme/desk_format.h"
#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// The sign comes from the value before rounding, so -0.04 reads "-0.0%" while a true zero has no
// sign. DeskFormat::percent differs here: it writes the same value as "0.0%".
TEST(DeskScanWordsTest, SignedPercentsWithOneDecimal) {
  const std::vector<std::pair<std::optional<double>, std::string>> cases = {
      {0.04, "+0.0%"},   {-0.04, "-0.0%"},    {0.0, "0.0%"},      {-0.5, "-0.5%"},
      {12.34, "+12.3%"}, {std::nullopt, "-"}, {std::nan(""), "-"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(deskPct1(value), text);
}

TEST(DeskScanWordsTest, DaysAgoAndDayLabels) {
  EXPECT_EQ(deskDaysAgo(std::nullopt), "-");
  EXPECT_EQ(deskDaysAgo(0), "Today");
  // A day count below zero, as from a date ahead of the clock, reads as today.
  EXPECT_EQ(deskDaysAgo(-2), "Today");
  EXPECT_EQ(deskDaysAgo(1), "Yesterday");
  EXPECT_EQ(deskDaysAgo(6), "6 days ago");

  EXPECT_EQ(deskIsoDay(std::nullopt), "-");
  EXPECT_EQ(deskIsoDay(std::string()), "-");
  // Text that is no date is passed through unchanged, and a time after the date is ignored.
  EXPECT_EQ(deskIsoDay(std::string("n/a")), "n/a");
  EXPECT_EQ(deskIsoDay(std::string("2023-03-15")), "Mar 15, 2023");
  EXPECT_EQ(deskIsoDay(std::string("2023-03-15T10:00:00")), "Mar 15, 2023");
}

TEST(DeskScanWordsTest, DayMonthDatesTurnMonthFirst) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"from 3 Mar to 12 Apr", "from Mar 3 to Apr 12"},
      {"5 Jan", "Jan 5"},
      {"5 JAN", "5 JAN"},            // capitals only as the first letter
      {"15 January", "15 January"},  // the month must end a word
      {"123 Jan", "123 Jan"},        // a day has one or two digits
      {"Broke 31 Dec,", "Broke Dec 31,"},
      {"x5 Jan", "x5 Jan"},  // the day must start a word
      {"no dates", "no dates"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(deskMonthFirst(in), out) << in;
}

// A later word is lowered only if its first letter is its sole capital: "And" becomes "and", while
// "RSI" and "McClellan" have further capitals and stay. A lone "A" has none, so it is lowered too.
// Unlike deskSentenceCase, this keeps double blanks and does not raise a lower case first word.
TEST(DeskScanWordsTest, LabelSentenceCaseKeepsAcronymsAndTheFirstWord) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Strong Breakout", "Strong breakout"},
      {"near A Level", "near a level"},  // the first word never changes
      {"RSI Oversold", "RSI oversold"},
      {"Above RSI And McClellan", "Above RSI and McClellan"},
      {"BULLISH Zone", "BULLISH zone"},
      {"Two  Blanks", "Two  blanks"},  // split at single blanks
      {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(deskLabelSentence(in), out) << in;
}

TEST(DeskScanWordsTest, NoticeFillBarAndShareBarMeasures) {
  EXPECT_EQ(deskNoticeProgressLabel(1.2, std::nullopt), "120%");
  EXPECT_EQ(deskNoticeProgressLabel(0.456, std::nullopt), "46%");
  EXPECT_EQ(deskNoticeProgressLabel(0.5, std::string("% of the day")), "% of the day");

  // The full bar is 44 px, so 0.5 fills 22. The share is held between the 3 px minimum and the
  // full width.
  EXPECT_DOUBLE_EQ(deskFillBarFill(0.5), 22);
  EXPECT_DOUBLE_EQ(deskFillBarFill(0), 3);  // never thinner than 3 px
  EXPECT_DOUBLE_EQ(deskFillBarFill(1.7), 44);
  EXPECT_DOUBLE_EQ(deskFillBarFill(-1), 3);

  EXPECT_TRUE(deskShareBarStacked(639));
  EXPECT_FALSE(deskShareBarStacked(640));
  // Two 2 px gaps between the three parts that count; the zero part takes nothing.
  EXPECT_EQ(deskShareSegmentWidths({1, 0, 2, 1}, 404), (std::vector<double>{100, 0, 200, 100}));
  // A single part that counts has no gap and takes the whole width. When every part is zero there
  // is nothing to divide by, and all widths are zero.
  EXPECT_EQ(deskShareSegmentWidths({0, 7, 0}, 300), (std::vector<double>{0, 300, 0}));
  EXPECT_EQ(deskShareSegmentWidths({0, 0}, 300), (std::vector<double>{0, 0}));
}

TEST(DeskScanWordsTest, KitCFormattersAndRangePosition) {
  // A price of zero reads as missing here, but a negative price is written out.
  EXPECT_EQ(deskPriceC(0), "-");
  EXPECT_EQ(deskPriceC(std::nullopt), "-");
  EXPECT_EQ(deskPriceC(-0.5), "-0.50");
  EXPECT_EQ(deskPriceC(123456.789), DeskFormat::price(123456.789));
  EXPECT_EQ(deskPlainPctC(-3.14), "-3.1%");
  EXPECT_EQ(deskPlainPctC(12), "12.0%");
  EXPECT_EQ(deskPlainPctC(std::nan("")), "-");
  EXPECT_EQ(deskIsoDayC(""), "-");
  EXPECT_EQ(deskIsoDayC("n/a"), "n/a");
  EXPECT_EQ(deskRangeMarkerPosition(1.4), 1);
  EXPECT_EQ(deskRangeMarkerPosition(-0.2), 0);
  // NaN has no place on the range, so the marker goes to the middle instead of an end.
  EXPECT_EQ(deskRangeMarkerPosition(std::nan("")), 0.5);
}

TEST(DeskScanWordsTest, NumberFieldTextDropsTheDecimalsOfWholeValues) {
  EXPECT_EQ(deskScanFieldText(20.0, true), "20");
  EXPECT_EQ(deskScanFieldText(-3.0, false), "-3");
  EXPECT_EQ(deskScanFieldText(2.5, true), "2.5");
  EXPECT_EQ(deskScanFieldText(std::nullopt, true), "");
  // A whole value this large keeps its ".0"; only the smaller ones above lose it.
  EXPECT_EQ(deskScanFieldText(1e16, true), "10000000000000000.0");
}

TEST(DeskScanDebounceTest, EachFieldReportsItsLastValue650MsAfterItsLastChange) {
  auto clock = std::make_shared<test::FakeClock>();
  std::vector<std::pair<int, std::optional<double>>> reports;
  // Held by pointer so that the test can destroy it while a report is still pending.
  auto debounce = std::make_unique<DeskScanDebounce>(clock);
  auto report = [&](int field) {
    // The field is captured by value because the parameter is gone by the time the report runs;
    // the list is captured by reference and outlives the debounce.
    return [&reports, field](std::optional<double> v) { reports.push_back({field, v}); };
  };
  // "1", "12", "125" within 650 ms: one report of 125.
  debounce->changed(0, 1, report(0));
  clock->advance(300ms);
  debounce->changed(0, 12, report(0));
  clock->advance(300ms);
  debounce->changed(0, 125, report(0));
  // The last change came at 600 ms, so field 0 is due at 1250 ms; this stops at 1249.
  clock->advance(649ms);
  EXPECT_TRUE(reports.empty());
  // Typing in field 1 does not hold field 0 back.
  debounce->changed(1, 7, report(1));
  clock->advance(1ms);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (std::pair<int, std::optional<double>>{0, 125}));
  clock->advance(649ms);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (std::pair<int, std::optional<double>>{1, 7}));
  // A cleared field reports none.
  debounce->changed(0, std::nullopt, report(0));
  clock->advance(650ms);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2].second, std::nullopt);
  // Dropping the row cancels what is pending.
  debounce->changed(0, 9, report(0));
  debounce.reset();
  clock->advance(1000ms);
  EXPECT_EQ(reports.size(), 3u);
}

}  // namespace
}  // namespace veltaro
