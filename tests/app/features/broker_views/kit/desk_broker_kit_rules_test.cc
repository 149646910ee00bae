/*
 * Checks the plain functions behind the broker desk lists: headings, freshness and empty-list
 * wording, column choice by width, paging, filtering and scroll position. Each function gets
 * literal inputs and its result is compared directly, so no window or repository takes part. For
 * top brokers the functions chain: one picks the response to show, and the heading is worded from
 * that pick. Widths are tested on both sides of a limit where the exact pixel matters.
 */
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(DeskBrokerKitRules, FreshnessLabelNeedsADate) {
  EXPECT_EQ(deskBrokerFreshnessLabel(std::nullopt), std::nullopt);
  EXPECT_EQ(deskBrokerFreshnessLabel(std::string("  ")), std::nullopt);
  // Just the separator is checked, so the way each day is written may change without breaking this
  // test.
  const auto range = deskBrokerFreshnessLabel(std::string("2026-11-17 to 2026-12-17"));
  ASSERT_TRUE(range);
  EXPECT_NE(range->find(" to "), std::string::npos);
  // No range: the day of the data.
  EXPECT_TRUE(deskBrokerFreshnessLabel(std::nullopt, DateTime::fromMicros(1'700'000'000'000'000)));
}

// Channels round to the nearest whole: 0x22 is 34, and 34 * 0.88 = 29.92 gives 30, where cutting
// off the fraction would give 29.
TEST(DeskBrokerKitRules, ToneDarkensOnlyOnTheLightTheme) {
  const Color c = Color::hex(0x22C55E);
  EXPECT_EQ(deskToneOn(DeskPalette::dark(), c), c);
  const Color light = deskToneOn(DeskPalette::light(), c);
  EXPECT_EQ(light.red(), 30);  // 0x22 * 0.88
  EXPECT_EQ(light.green(), 173);
  EXPECT_EQ(light.blue(), 83);
}

// A name of nothing but spaces counts as missing, like an empty one. For a real name the test asks
// just for some text, leaving its exact form open.
TEST(DeskBrokerKitRules, ShownNameFallsBackToTheNumber) {
  EXPECT_EQ(deskBrokerShownName("   ", "58"), "Broker 58");
  EXPECT_EQ(deskBrokerShownName("", "7"), "Broker 7");
  EXPECT_FALSE(deskBrokerShownName("Naasa Securities Co. Ltd.", "58").empty());
}

// Columns add up as the width grows and none is dropped again: percent from 526, quantity from
// 778, amount from 970. The average is pinned just as present at 700, not at its exact limit.
TEST(DeskBrokerKitRules, AccDistColumnsFollowTheWidth) {
  struct Case {
    double width;
    DeskAccDistColumns want;
  };
  const Case cases[] = {
      {525, {}},
      {526, {.percent = true}},
      {700, {.percent = true, .average = true}},
      {777, {.percent = true, .average = true}},
      {778, {.percent = true, .average = true, .quantity = true}},
      {969, {.percent = true, .average = true, .quantity = true}},
      {970, {.percent = true, .average = true, .quantity = true, .amount = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(deskAccDistColumns(c.width), c.want) << c.width;
}

// The second flag blanks the heading even with 10 rows counted. The fourth adds a plus to the
// count, and the last swaps accumulating for distributing.
TEST(DeskBrokerKitRules, AccDistHeading) {
  EXPECT_EQ(deskAccDistHeading(true, false, 0, false, false), "Loading");
  EXPECT_EQ(deskAccDistHeading(false, true, 10, true, false), "");
  EXPECT_EQ(deskAccDistHeading(false, false, 0, false, false), "0 brokers accumulating");
  EXPECT_EQ(deskAccDistHeading(false, false, 120, true, false), "120+ brokers accumulating");
  EXPECT_EQ(deskAccDistHeading(false, false, 1200, false, true), "1,200 brokers distributing");
}

// The limit is inclusive and measured on what is left to scroll: 200 - 0 counts as near, 201 - 0
// does not, and 1000 - 900 leaves 100.
TEST(DeskBrokerKitRules, PagingWithin200PixelsOfTheEnd) {
  EXPECT_FALSE(deskNearEnd(0, 201));
  EXPECT_TRUE(deskNearEnd(0, 200));
  EXPECT_TRUE(deskNearEnd(900, 1000));
}

// Rows stay default-built because the top broker rules tested here depend on how many there are,
// not on their content.
TopBrokersResponse sides(std::size_t buyers, std::size_t sellers) {
  TopBrokersResponse r;
  r.success = true;
  r.topBuyers.resize(buyers);
  r.topSellers.resize(sellers);
  return r;
}

TEST(DeskBrokerKitRules, TopBrokersKeepTheShorterListWhileTheLongerLoads) {
  const TopBrokersResponse twenty = sides(20, 13);
  const auto loading = AsyncValue<TopBrokersResponse>::loading();
  EXPECT_EQ(deskTopBrokersShown(loading, nullptr), nullptr);
  EXPECT_EQ(deskTopBrokersHeading(nullptr, false), "Loading");
  EXPECT_EQ(deskTopBrokersHeading(nullptr, true), "");
  // Compares addresses: the earlier response itself is handed back, not a copy, so it has to
  // outlive the result.
  EXPECT_EQ(deskTopBrokersShown(loading, &twenty), &twenty);
  EXPECT_EQ(deskTopBrokersHeading(&twenty, false), "Top 20 each side");
  // The new data replaces the earlier twenty, and the heading counts the longer side: of 31 and 40
  // it says 40.
  const auto forty = AsyncValue<TopBrokersResponse>::data(sides(31, 40));
  EXPECT_EQ(deskTopBrokersHeading(deskTopBrokersShown(forty, &twenty), false), "Top 40 each side");
  TopBrokersResponse failed;
  failed.error = "No data";
  EXPECT_EQ(deskTopBrokersHeading(&failed, false), "");
}

// A longer side that reaches the limit suggests more rows exist. With 31 and 25 rows against a
// limit of 40, the list has already run out.
TEST(DeskBrokerKitRules, TopBrokersShowMoreWhenTheLongerSideFillsTheLimit) {
  using V = AsyncValue<TopBrokersResponse>;
  EXPECT_TRUE(deskTopBrokersCanShowMore(V::data(sides(20, 13)), 20));
  EXPECT_TRUE(deskTopBrokersCanShowMore(V::data(sides(2, 20)), 20));
  EXPECT_FALSE(deskTopBrokersCanShowMore(V::data(sides(31, 25)), 40));
  EXPECT_FALSE(deskTopBrokersCanShowMore(V::loading(), 20));
  // Both sides fill the limit here, so the cleared success flag alone turns the answer to false.
  TopBrokersResponse failed = sides(20, 20);
  failed.success = false;
  EXPECT_FALSE(deskTopBrokersCanShowMore(V::data(failed), 20));
}

TEST(DeskBrokerKitRules, BrokerFilterAndItsEmptyLine) {
  std::vector<BrokerModel> all;
  for (auto [code, name] : std::vector<std::pair<int, std::string>>{{1, "Kumari Securities"},
                                                                    {5, "Arun Securities"},
                                                                    {15, "Imperial"},
                                                                    {50, "Naasa"},
                                                                    {58, "Nepal Stock House"}}) {
    BrokerModel b;
    b.memberCode = code;
    b.name = name;
    all.push_back(b);
  }
  auto codes = [](const std::vector<BrokerModel>& list) {
    std::vector<std::int64_t> out;
    for (const auto& b : list) out.push_back(b.memberCode);
    return out;
  };
  EXPECT_EQ(codes(deskFilterBrokers(all, "")), (std::vector<std::int64_t>{1, 5, 15, 50, 58}));
  // The query is trimmed and matched without regard to case; a number matches anywhere in the
  // code, which is why 5 also finds 15.
  EXPECT_EQ(codes(deskFilterBrokers(all, "  SECUR ")), (std::vector<std::int64_t>{1, 5}));
  EXPECT_EQ(codes(deskFilterBrokers(all, "5")), (std::vector<std::int64_t>{5, 15, 50, 58}));
  EXPECT_TRUE(deskFilterBrokers(all, "zz").empty());
  // The query is quoted as typed, spaces included, although the filter trims it.
  EXPECT_EQ(deskBrokerPickerEmptyText(false, " Zz "), "No match for \" Zz \"");
  EXPECT_EQ(deskBrokerPickerEmptyText(true, ""), "0 brokers");
}

// Rows are 38 high: row 30 starts at 1140, less a third of the 280 view, about 1046.7. Row 1 would
// give a negative offset and stops at 0; row 90 would pass the end and stops at 2000.
TEST(DeskBrokerKitRules, RevealPutsTheRowAThirdDown) {
  EXPECT_NEAR(deskBrokerRevealOffset(30, 280, 2000), 30 * 38 - 280.0 / 3, 1e-9);
  EXPECT_EQ(deskBrokerRevealOffset(1, 280, 2000), 0);
  EXPECT_EQ(deskBrokerRevealOffset(90, 280, 2000), 2000);
}

// Buy and sell lists show the opposite side's column, already present for sell at 778. Holding has
// both bought and sold, so it needs more room: at 860 neither shows. At 480 one column is left,
// kept for buy and shares for holding.
TEST(DeskBrokerKitRules, FlowColumnsFollowTheSideAndWidth) {
  using F = BrokerFlow;
  EXPECT_EQ(deskBrokerFlowColumns(F::holding, 900),
            (DeskFlowColumns{
                .shares = true, .share = true, .average = true, .bought = true, .sold = true}));
  EXPECT_EQ(deskBrokerFlowColumns(F::buy, 900),
            (DeskFlowColumns{
                .shares = true, .kept = true, .share = true, .average = true, .sold = true}));
  EXPECT_EQ(deskBrokerFlowColumns(F::sell, 778),
            (DeskFlowColumns{
                .shares = true, .kept = true, .share = true, .average = true, .bought = true}));
  EXPECT_EQ(deskBrokerFlowColumns(F::holding, 860),
            (DeskFlowColumns{.shares = true, .share = true, .average = true}));
  EXPECT_EQ(deskBrokerFlowColumns(F::buy, 480), (DeskFlowColumns{.kept = true}));
  EXPECT_EQ(deskBrokerFlowColumns(F::holding, 480), (DeskFlowColumns{.shares = true}));
}

TEST(DeskBrokerKitRules, LockInHeadingAndColumns) {
  EXPECT_EQ(deskLockInHeading(false, false, 0, true), "Loading");
  EXPECT_EQ(deskLockInHeading(false, true, 0, true), "");
  // With the first flag set, the count wins over the second flag, which alone blanks the heading.
  EXPECT_EQ(deskLockInHeading(true, true, 4, true), "4 upcoming unlocks");
  EXPECT_EQ(deskLockInHeading(true, false, 0, false), "0 unlocked");
  EXPECT_EQ(deskLockInColumns(623), DeskLockInColumns{});
  EXPECT_EQ(deskLockInColumns(624), DeskLockInColumns{.lockedFor = true});
  EXPECT_EQ(deskLockInColumns(724), (DeskLockInColumns{.lockedFor = true, .allShares = true}));
}

}  // namespace
}  // namespace veltaro
