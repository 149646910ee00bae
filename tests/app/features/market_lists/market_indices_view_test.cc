// The phone indices page's figures: the change percentage's fallback and the index that heads
// the page.
#include "app/features/market_lists/models/market_indices_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

MarketIndexModel index(std::string name, std::string type, double value, double change,
                       double perChange, std::int64_t id = 0) {
  MarketIndexModel m;
  m.index = std::move(name);
  m.type = std::move(type);
  m.currentValue = value;
  m.change = change;
  m.perChange = perChange;
  m.id = id;
  return m;
}

TEST(MarketIndicesView, ChangePercentFallsBackToTheChangeOverThePreviousValue) {
  struct Case {
    double value, change, perChange, expected;
  } cases[] = {{1010, 10, 0, 1.0},       {1010, 10, 2.5, 2.5}, {1000, 0, 0, 0},
               {1010, 10, NAN, 1.0},     {0, 10, 0, 0},        {10, 10, 0, 0},
               {1010, 10, INFINITY, 1.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(indexChangePercent(index("X", "index", c.value, c.change, c.perChange)),
                     c.expected)
        << c.value << " " << c.change << " " << c.perChange;
  }
  const auto v = marketIndicesView({index("NEPSE Index", "index", 1010, 10, 0)}, {});
  ASSERT_EQ(v.box.size(), 6u);
  EXPECT_EQ(v.box[2], "+1.00%");
  EXPECT_TRUE(v.boxGains);
  // A change of 0 reads as a loss for the box's tint while CH shows +0.00.
  const auto flat = marketIndicesView({index("NEPSE Index", "index", 1000, 0, 0)}, {});
  EXPECT_EQ(flat.box[1], "+0.00");
  EXPECT_EQ(flat.box[2], "+0.00%");
  EXPECT_FALSE(flat.boxGains);
}

TEST(MarketIndicesView, TheHeadIndexAndWhichRowsOpenASector) {
  // No item of type index: the box comes from all items, the INDICES table is empty.
  auto v = marketIndicesView(
      {index("Banking", "sector", 1500, 5, 0.3, 51), index("nepse float", "other", 190, -1, -0.5)},
      {index("Banking", "sector", 1500, 5, 0.3, 51), index("Hydro", "sector", 0, 0, 0, 0)});
  EXPECT_TRUE(v.indices.empty());
  EXPECT_EQ(v.box[0], "190.00");
  ASSERT_EQ(v.subIndices.size(), 2u);
  EXPECT_TRUE(v.subIndices[0].opensSector);
  EXPECT_FALSE(v.subIndices[1].opensSector);  // id 0
  EXPECT_EQ(v.subIndices[1].cells[1], "N/A");
  // Without a name containing nepse: the first item.
  v = marketIndicesView({index("Sensitive", "index", 500, 1, 0.2)}, {});
  EXPECT_EQ(v.box[0], "500.00");
  ASSERT_EQ(v.indices.size(), 1u);
  EXPECT_FALSE(v.indices[0].opensSector);
}

}  // namespace
}  // namespace veltaro
