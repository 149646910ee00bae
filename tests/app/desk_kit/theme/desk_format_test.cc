/*
 * Checks how numbers, dates and sector names are written for display. Numbers are tested for
 * grouping, rounding, units and the sign that remains after rounding, and missing or non-finite
 * values give a dash. Dates depend on the current year, which is left out of the text, so the
 * tests either build a date in this year or use a past one. Those dates are built through the
 * formatter's own local date function, and the hour and minute are added to its midnight.
 */
#include "app/desk_kit/theme/desk_format.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

using std::nullopt;
using Fn = std::string (*)(std::optional<double>);

const double kNaN = std::numeric_limits<double>::quiet_NaN();

int currentYear() {
  // tm_year counts from 1900.
  return MarketTime::fields(std::time(nullptr)).tm_year + 1900;
}

DeskTime at(int y, int m, int d, int hour = 0, int minute = 0) {
  // The date is dereferenced unchecked, so the arguments must name a real day; localDate gives
  // nothing for one such as February 29, 2023.
  return *DeskFormat::localDate(y, m, d) + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

struct NumberCase {
  const char* what;
  std::string got;
  std::string want;
};

// Grouping takes the last three digits, then pairs: 12,34,567. Rounding works on the stored binary
// value: 0.125 is an exact half and goes up to 0.13, while 1.005 is stored just below the half and
// gives 1.00. The compact unit is chosen before rounding, so 999999.999 is 9.99999999 lakh and
// reads "10.00 L", not a larger unit. The K form keeps one decimal even when none are asked for.
TEST(DeskFormatTest, Numbers) {
  const NumberCase cases[] = {
      {"price grouped", DeskFormat::price(1234567.891), "12,34,567.89"},
      {"price negative", DeskFormat::price(-5), "-5.00"},
      {"price none", DeskFormat::price(nullopt), "-"},
      {"price nan", DeskFormat::price(kNaN), "-"},
      {"price half away from zero", DeskFormat::price(0.125), "0.13"},
      {"price from the stored value, below the half", DeskFormat::price(1.005), "1.00"},
      {"price tiny negative has no -0", DeskFormat::price(-0.001), "0.00"},
      {"price carries into grouping", DeskFormat::price(99999.999), "1,00,000.00"},
      {"whole rounds half up", DeskFormat::whole(1234567.5), "12,34,568"},
      {"whole negative half", DeskFormat::whole(-2.5), "-3"},
      {"whole none", DeskFormat::whole(nullopt), "-"},
      {"compact crore", DeskFormat::compact(123456789), "12.35 Cr"},
      {"compact thousand crore grouped", DeskFormat::compact(1.5e10), "1,500.00 Cr"},
      {"compact crore no decimals", DeskFormat::compact(1.5e12, 0), "1,50,000 Cr"},
      {"compact crore that rounds up to a thousand is grouped", DeskFormat::compact(9.999999e9),
       "1,000.00 Cr"},
      {"compact negative crore", DeskFormat::compact(-123456789), "-12.35 Cr"},
      {"compact lakh that rounds up", DeskFormat::compact(999999.999), "10.00 L"},
      {"compact lakh no decimals", DeskFormat::compact(250000, 0), "3 L"},
      {"compact lakh", DeskFormat::compact(250000), "2.50 L"},
      {"compact thousand", DeskFormat::compact(1500), "1.5 K"},
      {"compact thousand ignores decimals", DeskFormat::compact(1500, 0), "1.5 K"},
      {"compact negative", DeskFormat::compact(-2500), "-2.5 K"},
      {"compact small whole", DeskFormat::compact(999), "999"},
      {"compact small fraction", DeskFormat::compact(12.5), "12.50"},
      {"compact zero", DeskFormat::compact(0), "0"},
      {"compact nan", DeskFormat::compact(kNaN), "-"},
      {"rupees", DeskFormat::rupees(123456789), "Rs 12.35 Cr"},
      {"rupees none has no Rs", DeskFormat::rupees(nullopt), "-"},
      {"percent", DeskFormat::percent(1.234), "+1.23%"},
      {"percent negative", DeskFormat::percent(-0.5), "-0.50%"},
      {"percent zero", DeskFormat::percent(0), "0.00%"},
      {"percent unsigned", DeskFormat::percent(-3, 2, false), "3.00%"},
      {"percent tiny positive keeps its sign", DeskFormat::percent(0.001), "+0.00%"},
      {"percent none", DeskFormat::percent(nullopt), "-"},
      {"signed", DeskFormat::signedValue(2), "+2.00"},
      {"signed zero", DeskFormat::signedValue(0), "0.00"},
      {"signed tiny negative rounds to an unsigned zero", DeskFormat::signedValue(-0.001), "0.00"},
      {"signed negative that just rounds away from zero", DeskFormat::signedValue(-0.005), "-0.01"},
      {"signed tiny negative with no decimals", DeskFormat::signedValue(-0.4, 0), "0"},
      {"signed negative zero", DeskFormat::signedValue(-0.0), "0.00"},
      {"signed tiny positive keeps its sign", DeskFormat::signedValue(0.001), "+0.00"},
      {"percent tiny negative has no -0", DeskFormat::percent(-0.004), "0.00%"},
      {"percent tiny negative with one decimal", DeskFormat::percent(-0.04, 1), "0.0%"},
      {"compact tiny negative has no -0", DeskFormat::compact(-0.001), "0.00"},
      {"signed infinity", DeskFormat::signedValue(std::numeric_limits<double>::infinity()), "-"},
  };
  // The strings are already made when the table is built, so a failure is traced by its label.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The sign a change is written with, which its colour and arrow follow.
TEST(DeskFormatTest, SignFollowsTheWrittenFigure) {
  // The sign is that of the rounded figure, except that a tiny positive value keeps its plus. So
  // the decimals matter: -0.04 with one decimal is written "0.0" and has sign 0, while -0.06 with
  // two stays negative. -0.005 is stored slightly beyond the half, so it rounds to -0.01 and
  // counts as negative.
  struct Case {
    std::optional<double> value;
    int decimals;
    int sign;
  } cases[] = {
      {1.5, 2, 1},          {0.001, 2, 1},  // "+0.00" keeps its "+"
      {-0.001, 2, 0},       {-0.004, 2, 0},
      {-0.005, 2, -1},      {-0.04, 1, 0},
      {-0.4, 0, 0},         {-0.06, 2, -1},
      {0.0, 2, 0},          {-0.0, 2, 0},
      {std::nullopt, 2, 0}, {std::numeric_limits<double>::quiet_NaN(), 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeskFormat::sign(c.value, c.decimals), c.sign)
        << (c.value ? DeskFormat::signedValue(c.value, c.decimals) : "none");
  }
}

TEST(DeskFormatTest, DatesShortenWithinTheCurrentYear) {
  const int year = currentYear();
  const DeskTime jan5 = at(year, 1, 5);
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The weekday of January 5 changes from year to year, so it is looked up. tm_wday starts at 0
  // for Sunday, which fixes the order of kWeekdays.
  const std::tm tm = MarketTime::fields(std::chrono::system_clock::to_time_t(jan5));
  EXPECT_EQ(DeskFormat::date(jan5), "Jan 5");
  EXPECT_EQ(DeskFormat::day(jan5), std::string(kWeekdays[tm.tm_wday]) + ", Jan 5");
  EXPECT_EQ(DeskFormat::date(at(2023, 3, 15)), "Mar 15, 2023");
  EXPECT_EQ(DeskFormat::day(at(2023, 3, 15)), "Wed, Mar 15, 2023");
  EXPECT_EQ(DeskFormat::time(at(2023, 3, 15, 14, 5)), "2:05 PM");
  // Hour 0 is written as 12 AM and hour 12 as 12 PM.
  EXPECT_EQ(DeskFormat::time(at(2023, 3, 15, 0, 30)), "12:30 AM");
  EXPECT_EQ(DeskFormat::time(at(2023, 3, 15, 12, 0)), "12:00 PM");
  EXPECT_EQ(DeskFormat::dateTime(at(2023, 3, 15, 9, 15)), "Wed, Mar 15, 2023, 9:15 AM");
  EXPECT_EQ(DeskFormat::date(nullopt), "-");
  EXPECT_EQ(DeskFormat::day(nullopt), "-");
  EXPECT_EQ(DeskFormat::time(nullopt), "-");
  // Only a leap year has a February 29, so 2023 gives no value and 2024 does.
  EXPECT_FALSE(DeskFormat::localDate(2023, 2, 29));
  EXPECT_TRUE(DeskFormat::localDate(2024, 2, 29));
}

TEST(DeskFormatTest, DataDateLabels) {
  // The expected texts carry the year, which would be left out if 2024 were the current one.
  ASSERT_NE(currentYear(), 2024);
  // Two different dates give a range without weekdays. The same date twice, or one real date
  // beside an impossible one, counts as a single day and gets its weekday. Text without a date is
  // only trimmed.
  EXPECT_EQ(DeskFormat::dataDate("2024-05-01 to 2024-05-07"), "May 1, 2024 to May 7, 2024");
  EXPECT_EQ(DeskFormat::dataDate("as of 2024-05-07"), "Tue, May 7, 2024");
  EXPECT_EQ(DeskFormat::dataDate("2024-05-07 / 2024-05-07"), "Tue, May 7, 2024");
  EXPECT_EQ(DeskFormat::dataDate("from 2024-13-40 to 2024-05-07"), "Tue, May 7, 2024");
  EXPECT_EQ(DeskFormat::dataDate("latest "), "latest");
  EXPECT_EQ(DeskFormat::dataDate("  "), "");
  EXPECT_EQ(DeskFormat::dataDate("\t\f\v"), "");
  EXPECT_EQ(DeskFormat::dataDate(nullopt), "");
}

TEST(DeskFormatTest, SectorNames) {
  struct Case {
    const char* in;
    bool shortName;
    const char* want;
  };
  // Trailing index words are dropped and known spellings, in any of the letter cases shown, lead
  // to one name: "Hydro Power Sub-Index" and "hydro power" both give "Hydropower". " Index" stays
  // as it is, blank included, because nothing would be left without the word. An unknown name such
  // as "Telecom  Sector" only has its double blank reduced. The short form applies after that
  // mapping, so "Banking Sub Index" gives "Banks"; a name without a shorter form stays whole.
  const Case cases[] = {
      {"Hotels And Tourism Index", false, "Hotels & Tourism"},
      {"Hotels And Tourism Index", true, "Hotels"},
      // Each sector has one name, whichever of its names the backend sends.
      {"Banking SubIndex", false, "Commercial Banks"},
      {"Banking Sub Index", true, "Banks"},
      {"Commercial Bank", false, "Commercial Banks"},
      {"HydroPower Index", false, "Hydropower"},
      {"Hydro Power Sub-Index", false, "Hydropower"},
      {"Development Bank Index", false, "Development Banks"},
      {"Non Life Insurance", false, "Non-Life Insurance"},
      {"Telecom  Sector", false, "Telecom Sector"},
      {" Index", false, " Index"},
      {"hydro power", false, "Hydropower"},
      {"Manufacturing & Processing", false, "Manufacturing"},
      {"Commercial Banks", true, "Banks"},
      {"Microfinance", true, "Microfinance"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deskSectorName(c.in, c.shortName), c.want) << c.in << " short=" << c.shortName;
  }
}

}  // namespace
}  // namespace veltaro
