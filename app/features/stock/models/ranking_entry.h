#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// The backend's market rankings, in the order the top-traders pages list them.
enum class RankingType { gainers, losers, turnover, volume, transactions };
inline constexpr std::array<RankingType, 5> kRankingTypes{
    RankingType::gainers, RankingType::losers, RankingType::turnover, RankingType::volume,
    RankingType::transactions};
const char* apiValue(RankingType type);
// "RankingType.gainers" and so on.
std::string toString(RankingType type);

enum class TopTradersRange { d1, w1, m1, m3, m6, y1 };
// "1D", "1W", "1M", "3M", "6M", "1Y"; also the value's label.
const char* apiValue(TopTradersRange range);

// Sector filters of the rankings, in the pickers' order.
enum class TopTradersSector {
  all,
  banking,
  developmentBank,
  finance,
  microfinance,
  lifeInsurance,
  nonLifeInsurance,
  hydroPower,
  manufacturing,
  hotelTourism,
  investment,
  trading,
  mutualFund,
  others,
};
inline constexpr std::array<TopTradersSector, 14> kTopTradersSectors{
    TopTradersSector::all,
    TopTradersSector::banking,
    TopTradersSector::developmentBank,
    TopTradersSector::finance,
    TopTradersSector::microfinance,
    TopTradersSector::lifeInsurance,
    TopTradersSector::nonLifeInsurance,
    TopTradersSector::hydroPower,
    TopTradersSector::manufacturing,
    TopTradersSector::hotelTourism,
    TopTradersSector::investment,
    TopTradersSector::trading,
    TopTradersSector::mutualFund,
    TopTradersSector::others};
const char* apiValue(TopTradersSector sector);
const char* label(TopTradersSector sector);

// One row of a ranking.
struct RankingEntry {
  std::string symbol;
  std::string companyName;
  double ltp = 0;
  double change = 0;
  double percentChange = 0;
  std::int64_t volume = 0;
  double turnover = 0;
  std::int64_t transactions = 0;

  // Throws JsonConversionError naming "_RankingEntry" and the key for a missing symbol or a
  // value of the wrong kind.
  static RankingEntry fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
  bool operator==(const RankingEntry& other) const;
};

// For gainers the entries with percentChange > 0, for losers those < 0, otherwise all; order kept.
std::vector<RankingEntry> keepMatchingDirection(RankingType type,
                                                std::vector<RankingEntry> entries);

// The entries of a ranking reply object: its "entries" array's object elements, in order (an
// empty list when "entries" is not an array). An unreadable entry throws.
std::vector<RankingEntry> readRankingEntries(const nlohmann::json& body);

}  // namespace veltaro
