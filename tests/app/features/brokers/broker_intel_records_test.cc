// The broker-intelligence rows read leniently, their tiers by wire name or share, and the bands.
#include "app/features/brokers/models/broker_intel_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

// A wire name that matches a tier decides it whatever the share is, so "apex" at 1 % is apex. The
// match is case-sensitive: "Apex" counts as unknown and its 12 % makes it dominant. Without a
// usable name the share decides, and a share that is too small or not a number gives no tier.
TEST(BrokerIntelRecords, TiersByWireNameElseByShare) {
  using A = AccumulatorTier;
  // The lower bounds are inclusive: 5 is already aggressive and 25 already apex, while 4.9 gets
  // nothing.
  const struct {
    std::optional<std::string> wire;
    double pct;
    std::optional<A> tier;
  } acc[] = {{"apex", 1, A::apex},
             {"Apex", 12, A::dominant},
             {"unknown", 12, A::dominant},
             {std::nullopt, 4.9, std::nullopt},
             {std::nullopt, 5, A::aggressive},
             {std::nullopt, 25, A::apex},
             {std::nullopt, std::nan(""), std::nullopt}};
  for (const auto& c : acc) {
    EXPECT_EQ(accumulatorTierFromWire(c.wire, c.pct), c.tier)
        << c.wire.value_or("-") << " " << c.pct;
  }
  using D = DistributorTier;
  // Sellers enter their lowest tier at 2 %, well below the 5 % that buyers need, and 1.99 falls
  // outside.
  EXPECT_EQ(distributorTierFromWire(std::nullopt, 2), D::pressure);
  EXPECT_EQ(distributorTierFromWire(std::nullopt, 1.99), std::nullopt);
  // The wire name wins here too, even with a share of 0.
  EXPECT_EQ(distributorTierFromWire("high_supply", 0), D::highSupply);
  EXPECT_EQ(distributorTierFromWire(std::nullopt, 10), D::distributionPeak);
  EXPECT_STREQ(tierText(A::dominant).rangeLabel, "10\u201325%");
  EXPECT_STREQ(tierText(D::distributionPeak).label, "Distribution Peak");

  const struct {
    MatchingBand band;
    std::int64_t threshold;
  } bands[] = {{MatchingBand::small, 4000},
               {MatchingBand::mid, 10000},
               {MatchingBand::high, 25000},
               {MatchingBand::all, 4000}};
  // The band "all" asks the server for the same 4000 as "small". A band's threshold is not the
  // start of its label either: mid sends 10000 and is labelled from 11K.
  for (const auto& c : bands) EXPECT_EQ(matchingBandApiThreshold(c.band), c.threshold);
  EXPECT_STREQ(matchingBandInfo(MatchingBand::mid).rangeLabel, "11K\u201325K");
  // The top band has no upper limit, so readers of maxUnits must handle its absence.
  EXPECT_FALSE(matchingBandInfo(MatchingBand::high).maxUnits.has_value());
  EXPECT_STREQ(holdingSortWire(intel::HoldingSort::floatedShares), "floated_shares");
  EXPECT_EQ(holdingThresholdValue(HoldingThreshold::sevenLakh), 700000);
  EXPECT_STREQ(holdingThresholdLabel(HoldingThreshold::tenLakh), "10L+");
}

TEST(BrokerIntelRecords, RowsReadLenientlyAndRefuseWrongTexts) {
  // Numbers may arrive as text and ids as numbers. 58.0 becomes "58" without a decimal part, 12.9
  // is cut to 12 and not rounded, and the missing broker name becomes an empty text. No tier is
  // sent, so 9.5 % gives aggressive.
  auto a = AggressiveAccumulator::fromJson({{"symbol", "PAMC"},
                                            {"brokerId", 58.0},
                                            {"brokerBuyQty", "1200"},
                                            {"totalVolume", 12.9},
                                            {"pctShare", "9.5"},
                                            {"date", "2025-03-05"}});
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->brokerId, "58");
  EXPECT_EQ(a->brokerName, "");
  EXPECT_EQ(a->brokerBuyQty, 1200);
  EXPECT_EQ(a->totalVolume, 12);
  EXPECT_EQ(a->tier, AccumulatorTier::aggressive);
  EXPECT_TRUE(a->date.has_value());
  // A share under 5 % without a tier name makes no row at all.
  EXPECT_FALSE(AggressiveAccumulator::fromJson({{"pctShare", 4.9}}).has_value());
  // An unreadable date costs the row its date, not its existence. The 30 % share is what makes the
  // result safe to dereference.
  EXPECT_EQ(AggressiveAccumulator::fromJson({{"pctShare", 30}, {"date", "soon"}})->date,
            std::nullopt);

  auto h = AggressiveHolding::fromJson({{"symbol", "NTIN"},
                                        {"accUnits", "12.5"},
                                        {"pbv", "0"},
                                        {"eps", "abc"},
                                        {"ltp", 0},
                                        {"marketCap", "2.5e9"}});
  // Text with a decimal part does not count as a whole number, so "12.5" gives 0 and not 12.
  EXPECT_EQ(h.accUnits, 0);
  // For these ratios and prices a zero means "not known", the same as unreadable text.
  EXPECT_EQ(h.pbv, std::nullopt);
  EXPECT_EQ(h.eps, std::nullopt);
  EXPECT_EQ(h.ltp, std::nullopt);
  EXPECT_EQ(h.marketCap, 2.5e9);
  EXPECT_EQ(AggressiveHolding::fromJson({{"accUnits", "1200"}}).accUnits, 1200);

  auto m = MatchingPair::fromJson({{"symbol", "ZAO"},
                                   {"buyBrokerId", 7},
                                   {"sellBrokerId", "45"},
                                   {"matchedUnits", 12000},
                                   {"valueRs", "3600000.5"},
                                   {"tolerancePct", 0.1},
                                   {"avgPrice", 300}});
  EXPECT_EQ(m.buyBrokerId, "7");
  EXPECT_EQ(m.sellBrokerId, "45");
  EXPECT_EQ(m.valueRs, 3600000.5);
  EXPECT_EQ(m.avgPrice, 300.0);
  EXPECT_EQ(MatchingPair::fromJson(nlohmann::json::object()).buyBrokerId, "");

  // Leniency ends at the text fields: a number or a boolean there throws. Each row carries a 30 %
  // share, so it would otherwise be accepted and cannot pass the test by merely lacking a tier.
  for (const nlohmann::json& bad : {nlohmann::json{{"symbol", 5}, {"pctShare", 30}},
                                    nlohmann::json{{"brokerName", true}, {"pctShare", 30}},
                                    nlohmann::json{{"tier", 3}, {"pctShare", 30}}}) {
    EXPECT_THROW(AggressiveAccumulator::fromJson(bad), std::invalid_argument) << bad.dump();
  }
  EXPECT_THROW(MatchingPair::fromJson({{"sellBrokerName", 1}}), std::invalid_argument);
}

}  // namespace
}  // namespace veltaro
