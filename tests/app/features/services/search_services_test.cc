/*
 * Checks which service chips the search screen offers: the first argument gates everything, an
 * empty query gives back the random picks, and a typed query is matched against the catalogue
 * instead.
 */
#include "app/features/services/utils/search_services.h"

#include <gtest/gtest.h>

#include <set>

namespace veltaro {
namespace {

TEST(SearchServicesTest, ChipsByOriginAndQuery) {
  const ServiceList random = randomSearchServices();
  ASSERT_EQ(random.size(), 4u);
  // Four different pointers in the set prove that no service was picked twice.
  EXPECT_EQ(std::set<const ServiceItem*>(random.begin(), random.end()).size(), 4u);

  EXPECT_TRUE(searchScreenServices(false, "", random).empty());
  EXPECT_TRUE(searchScreenServices(false, "rsi", random).empty());
  EXPECT_EQ(searchScreenServices(true, "", random), random);

  // At most five, in catalogue order.
  const auto scanners = searchScreenServices(true, "scanner", random);
  ASSERT_EQ(scanners.size(), 5u);
  EXPECT_EQ(scanners[0]->title, "RSI Filter");
  const auto rsi = searchScreenServices(true, "rsi", random);
  ASSERT_EQ(rsi.size(), 2u);
  EXPECT_EQ(rsi[0]->title, "AI Watchlist");
  EXPECT_TRUE(searchScreenServices(true, "zzzz", random).empty());
}

}  // namespace
}  // namespace veltaro
