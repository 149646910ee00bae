/*
 * Reads broker intelligence rows into typed records and holds the wire names, labels and limits of
 * the tiers, sorts, thresholds and bands. The field readers at the top decide how strict a row is:
 * a text field or tier of the wrong type throws std::invalid_argument, while an unusable number
 * becomes 0 or no value and an unusable date no value. Accumulator and distributor rows also need
 * a tier, from the row's own name or else from its share, and give no record without one. Holdings
 * and matching pairs have no such condition.
 */
#include "app/features/brokers/models/broker_intel_records.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/core/models/json_fields.h"

namespace veltaro {
namespace {

// A null pointer means there is no value to read; the readers below all test for it before using
// the result.
const nlohmann::json* field(const nlohmann::json& row, const char* key) {
  return jsonfield::find(row, key);
}

// Absent gives the empty text; another type than text is a malformed row.
std::string text(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr) return "";
  if (!v->is_string()) {
    throw std::invalid_argument(std::string("broker intelligence row: \"") + key +
                                "\" is not text");
  }
  return v->get<std::string>();
}

// Accepts a text only if the whole of it is a number within range: "12.5" gives 12.5, while
// "12.5%" gives nothing because reading stops at the percent sign.
std::optional<double> parseReal(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return d;
}

// Numbers lose their fraction, but a text must be a whole integer: 12.9 gives 12, while "12.9" and
// "1,200" give 0 because strtoll stops before the end.
std::int64_t integer(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr) return 0;
  if (v->is_number()) return jsonfield::truncateToInt(*v);
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE) return 0;
    return n;
  }
  return 0;
}

double decimal(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return parseReal(v->get<std::string>()).value_or(0);
  return 0;
}

// Zero means a missing figure.
std::optional<double> nullableDouble(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr) return std::nullopt;
  std::optional<double> d;
  if (v->is_number()) d = v->get<double>();
  if (v->is_string()) d = parseReal(v->get<std::string>());
  // Covers texts as well, so "0.00" and "n/a" both come out as no value.
  if (!d || *d == 0) return std::nullopt;
  return d;
}

// Broker ids are kept as text whichever way they are sent, so 58 and "58" both give "58" and
// compare equal.
std::string readBrokerId(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr) return "";
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number()) return std::to_string(jsonfield::truncateToInt(*v));
  // Another kind of value is kept as its JSON text rather than refused, so true becomes "true".
  return v->dump();
}

std::optional<DateTime> readDate(const nlohmann::json& row, const char* key) {
  const nlohmann::json* v = field(row, key);
  if (v == nullptr || !v->is_string() || v->get_ref<const std::string&>().empty())
    return std::nullopt;
  // The rows of a page mostly share one date and reading a local date goes through the time-zone
  // rules, so the last text read (in the same zone) is remembered.
  struct Last {
    std::string text, zone;
    std::optional<DateTime> value;
  };
  // One memory per thread, so no lock is needed.
  thread_local Last last;
  const std::string& textValue = v->get_ref<const std::string&>();
  const char* zoneEnv = std::getenv("TZ");
  const std::string zone = zoneEnv != nullptr ? zoneEnv : "";
  // The zone is part of the match because the same text can mean another instant after TZ changes.
  // The empty text marks a memory not yet filled, and empty dates have already returned above.
  if (!last.text.empty() && last.text == textValue && last.zone == zone) return last.value;
  std::optional<DateTime> value;
  try {
    value = parseBackendDateTimeText(textValue);
  } catch (const std::invalid_argument&) {
    // A date that cannot be read costs the row its date, not the row itself. The failure is
    // remembered too, so the same bad text is not parsed again.
    value = std::nullopt;
  }
  last = {textValue, zone, value};
  return value;
}

std::optional<std::string> tierWire(const nlohmann::json& row) {
  const nlohmann::json* v = field(row, "tier");
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) throw std::invalid_argument("broker intelligence row: \"tier\" is not text");
  return v->get<std::string>();
}

// Indexed by the tier's numeric value, and a found index is cast back to the tier, so the rows
// must stay in the order of the enum. The same holds for the distributor table.
constexpr BrokerIntelTierText kAccumulatorTiers[] = {{"Aggressive", "5\u201310%", "aggressive"},
                                                     {"Dominant", "10\u201325%", "dominant"},
                                                     {"Apex", ">25%", "apex"}};
constexpr BrokerIntelTierText kDistributorTiers[] = {
    {"Pressure", "2\u20135%", "pressure"},
    {"High Supply", "5\u201310%", "high_supply"},
    {"Distribution Peak", ">10%", "distribution_peak"}};

}  // namespace

const BrokerIntelTierText& tierText(AccumulatorTier tier) {
  return kAccumulatorTiers[static_cast<int>(tier)];
}

const BrokerIntelTierText& tierText(DistributorTier tier) {
  return kDistributorTiers[static_cast<int>(tier)];
}

// A known wire name wins over the share. A missing or unknown name falls back to the share, tested
// from the highest limit down with each lower bound included: 25 is apex, 10 is dominant, 4.9 has
// no tier.
std::optional<AccumulatorTier> accumulatorTierFromWire(const std::optional<std::string>& wire,
                                                       double pct) {
  if (wire) {
    for (int i = 0; i < 3; ++i) {
      if (*wire == kAccumulatorTiers[i].wireName) return static_cast<AccumulatorTier>(i);
    }
  }
  // A share sent as the text "nan" is read by strtod as NaN, which belongs to no tier.
  if (std::isnan(pct)) return std::nullopt;
  if (pct >= 25) return AccumulatorTier::apex;
  if (pct >= 10) return AccumulatorTier::dominant;
  if (pct >= 5) return AccumulatorTier::aggressive;
  return std::nullopt;
}

// Works as accumulatorTierFromWire does, with lower limits: a share of 7 is highSupply here but
// aggressive there, and 3 is pressure here but has no tier there.
std::optional<DistributorTier> distributorTierFromWire(const std::optional<std::string>& wire,
                                                       double pct) {
  if (wire) {
    for (int i = 0; i < 3; ++i) {
      if (*wire == kDistributorTiers[i].wireName) return static_cast<DistributorTier>(i);
    }
  }
  if (std::isnan(pct)) return std::nullopt;
  if (pct >= 10) return DistributorTier::distributionPeak;
  if (pct >= 5) return DistributorTier::highSupply;
  if (pct >= 2) return DistributorTier::pressure;
  return std::nullopt;
}

const char* holdingSortWire(intel::HoldingSort sort) {
  switch (sort) {
    case intel::HoldingSort::accUnits:
      return "acc_units";
    case intel::HoldingSort::pbvLow:
      return "pbv_low";
    case intel::HoldingSort::epsHigh:
      return "eps_high";
    case intel::HoldingSort::floatedShares:
      return "floated_shares";
  }
  return "acc_units";
}

std::int64_t holdingThresholdValue(HoldingThreshold t) {
  // One lakh is 100,000. The last branch takes whatever is not matched before it, here and in
  // holdingThresholdLabel.
  return t == HoldingThreshold::fiveLakh    ? 500000
         : t == HoldingThreshold::sevenLakh ? 700000
                                            : 1000000;
}

const char* holdingThresholdLabel(HoldingThreshold t) {
  return t == HoldingThreshold::fiveLakh    ? "5L+"
         : t == HoldingThreshold::sevenLakh ? "7L+"
                                            : "10L+";
}

const MatchingBandInfo& matchingBandInfo(MatchingBand band) {
  // Static, so the returned reference stays valid for the whole run. The rows are indexed by the
  // band's numeric value, and an absent upper limit leaves the band open.
  static const MatchingBandInfo kBands[] = {{4000, 11000, "Small", "4K\u201311K"},
                                            {11000, 25000, "Mid", "11K\u201325K"},
                                            {25000, std::nullopt, "High", "25K+"},
                                            {0, std::nullopt, "All", "Any size"}};
  return kBands[static_cast<int>(band)];
}

// Picks the largest listed threshold that does not exceed the band's minimum, so the list must run
// downwards. Mid starts at 11,000 and gets 10,000; High gets 25,000.
std::int64_t matchingBandApiThreshold(MatchingBand band) {
  const std::int64_t min = matchingBandInfo(band).minUnits;
  for (std::int64_t t : {50000, 25000, 10000, 4000}) {
    if (t <= min) return t;
  }
  // Reached by the band for any size, whose minimum of 0 is below every threshold, so it gets the
  // smallest one.
  return 4000;
}

std::optional<AggressiveAccumulator> AggressiveAccumulator::fromJson(const nlohmann::json& row) {
  AggressiveAccumulator a;
  a.symbol = text(row, "symbol");
  a.brokerId = readBrokerId(row, "brokerId");
  a.brokerName = text(row, "brokerName");
  a.brokerBuyQty = integer(row, "brokerBuyQty");
  a.totalVolume = integer(row, "totalVolume");
  a.pctShare = decimal(row, "pctShare");
  // The share must already be read here, since it decides the tier when the row names none.
  auto tier = accumulatorTierFromWire(tierWire(row), a.pctShare);
  if (!tier) return std::nullopt;
  a.tier = *tier;
  a.date = readDate(row, "date");
  return a;
}

std::optional<DistributionLeader> DistributionLeader::fromJson(const nlohmann::json& row) {
  DistributionLeader d;
  d.symbol = text(row, "symbol");
  d.brokerId = readBrokerId(row, "brokerId");
  d.brokerName = text(row, "brokerName");
  d.brokerSellQty = integer(row, "brokerSellQty");
  d.totalVolume = integer(row, "totalVolume");
  d.pctShare = decimal(row, "pctShare");
  auto tier = distributorTierFromWire(tierWire(row), d.pctShare);
  // No tier is an ordinary result and gives no record, whereas a field of the wrong type throws;
  // callers have to handle both.
  if (!tier) return std::nullopt;
  d.tier = *tier;
  d.date = readDate(row, "date");
  return d;
}

AggressiveHolding AggressiveHolding::fromJson(const nlohmann::json& row) {
  AggressiveHolding h;
  h.symbol = text(row, "symbol");
  h.accUnits = integer(row, "accUnits");
  // From here on a 0 in the row counts as not known, so a missing price or ratio cannot pass for a
  // real zero. The units above keep 0 as a value.
  h.pbv = nullableDouble(row, "pbv");
  h.eps = nullableDouble(row, "eps");
  h.floatedShares = nullableDouble(row, "floatedShares");
  h.ltp = nullableDouble(row, "ltp");
  h.marketCap = nullableDouble(row, "marketCap");
  return h;
}

MatchingPair MatchingPair::fromJson(const nlohmann::json& row) {
  MatchingPair m;
  m.symbol = text(row, "symbol");
  m.buyBrokerId = readBrokerId(row, "buyBrokerId");
  m.buyBrokerName = text(row, "buyBrokerName");
  m.sellBrokerId = readBrokerId(row, "sellBrokerId");
  m.sellBrokerName = text(row, "sellBrokerName");
  m.matchedUnits = integer(row, "matchedUnits");
  m.valueRs = decimal(row, "valueRs");
  m.tolerancePct = decimal(row, "tolerancePct");
  // The average price can be absent, while the value and tolerance before it fall back to 0.
  m.avgPrice = nullableDouble(row, "avgPrice");
  m.date = readDate(row, "date");
  return m;
}

}  // namespace veltaro
