// The signed texts and large amounts of the stock comparison, at their rounding edges.

#include <gtest/gtest.h>

#include <cmath>

#include "app/features/brokers/models/broker_formats.h"

namespace veltaro {
namespace {

TEST(CompareFormats, SignedPercentRoundsTheStoredDoubleAndKeepsANegativeZero) {
  struct Case {
    double value;
    const char* text;
  };
  // 0.125 and -0.375 are exact ties and round away from zero, but 1.005 is stored slightly below
  // its decimal value and so gives 1.00. The sign comes from the value before rounding: -0.001
  // keeps its minus, and 0 takes a plus.
  for (const Case& c : {Case{1.25, "+1.25%"}, Case{-0.8, "-0.80%"}, Case{0, "+0.00%"},
                        Case{0.125, "+0.13%"}, Case{-0.375, "-0.38%"}, Case{1.005, "+1.00%"},
                        Case{-0.001, "-0.00%"}, Case{std::nan(""), "NaN%"}}) {
    EXPECT_EQ(comparePercent(c.value), c.text) << c.value;
  }
}

TEST(CompareFormats, LargeAmountsScaleOnTheExactValue) {
  struct Case {
    double value;
    const char* text;
  };
  // The unit is picked before rounding, so 9999999 stays in lakhs as 100.00 L instead of becoming
  // 1.00 Cr.
  for (const Case& c :
       {Case{12345678, "Rs 1.23 Cr"}, Case{99999, "Rs 100.00 K"}, Case{9999999, "Rs 100.00 L"},
        Case{999, "Rs 999.00"}, Case{1234.5, "Rs 1.23 K"}}) {
    EXPECT_EQ(compareLargeAmount(c.value), c.text) << c.value;
  }
  EXPECT_EQ(compareLargeCount(12000000), "1.20 Cr");
  EXPECT_EQ(compareMoney(1234.5), "Rs 1,234.50");
  EXPECT_EQ(compareChange(-12.5), "Rs -12.50");
}

}  // namespace
}  // namespace veltaro
