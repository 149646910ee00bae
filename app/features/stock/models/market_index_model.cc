#include "app/features/stock/models/market_index_model.h"

#include <functional>

#include "app/features/stock/models/json_fields.h"

namespace veltaro {

namespace {

constexpr const char* kRecord = "MarketIndexModel";

template <typename F, typename... M>
void forEachField(F&& f, M&... m) {
  f("id", m.id...);
  f("index", m.index...);
  f("type", m.type...);
  f("key", m.key...);
  f("currentValue", m.currentValue...);
  f("open", m.open...);
  f("close", m.close...);
  f("change", m.change...);
  f("perChange", m.perChange...);
  f("high", m.high...);
  f("low", m.low...);
  f("previousClose", m.previousClose...);
  f("fiftyTwoWeekHigh", m.fiftyTwoWeekHigh...);
  f("fiftyTwoWeekLow", m.fiftyTwoWeekLow...);
  f("generatedTime", m.generatedTime...);
  f("turnover", m.turnover...);
  f("turnoverChange", m.turnoverChange...);
  f("turnoverChangePercent", m.turnoverChangePercent...);
  f("volume", m.volume...);
  f("volumeChange", m.volumeChange...);
  f("volumeChangePercent", m.volumeChangePercent...);
  f("transactions", m.transactions...);
  f("transactionsChange", m.transactionsChange...);
  f("transactionsChangePercent", m.transactionsChangePercent...);
}

struct Reader {
  const nlohmann::json& json;
  void operator()(const char* key, std::int64_t& v) const {
    v = jsonfield::readInt(json, kRecord, key);
  }
  void operator()(const char* key, double& v) const { v = jsonfield::readReal(json, kRecord, key); }
  void operator()(const char* key, std::string& v) const {
    v = jsonfield::readText(json, kRecord, key);
  }
};

}  // namespace

MarketIndexModel MarketIndexModel::fromJson(const nlohmann::json& json) {
  MarketIndexModel m;
  forEachField(Reader{json}, m);
  return m;
}

nlohmann::ordered_json MarketIndexModel::toJson() const {
  auto json = nlohmann::ordered_json::object();
  forEachField([&](const char* key, const auto& v) { json[key] = v; }, *this);
  return json;
}

std::string MarketIndexModel::toString() const {
  std::string out = "MarketIndexModel(";
  bool first = true;
  forEachField(
      [&](const char* key, const auto& v) {
        if (!first) out += ", ";
        first = false;
        out += key;
        out += ": ";
        out += valueText(v);
      },
      *this);
  return out + ")";
}

std::size_t MarketIndexModel::hash() const {
  std::size_t seed = std::hash<std::string_view>{}(kRecord);
  forEachField(
      [&](const char*, const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
          hashCombine(seed, hashReal(v));
        } else {
          hashCombine(seed, std::hash<T>{}(v));
        }
      },
      *this);
  return seed;
}

bool MarketIndexModel::operator==(const MarketIndexModel& other) const {
  bool equal = true;
  forEachField(
      [&](const char*, const auto& a, const auto& b) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, double>) {
          equal = equal && sameReal(a, b);
        } else {
          equal = equal && a == b;
        }
      },
      *this, other);
  return equal;
}

}  // namespace veltaro
