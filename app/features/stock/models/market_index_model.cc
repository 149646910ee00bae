#include "app/features/stock/models/market_index_model.h"

#include <functional>

#include "app/features/stock/models/record_fields.h"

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

}  // namespace

MarketIndexModel MarketIndexModel::fromJson(const nlohmann::json& json) {
  MarketIndexModel m;
  forEachField(jsonfield::FieldReader{json, kRecord}, m);
  return m;
}

nlohmann::ordered_json MarketIndexModel::toJson() const {
  auto json = nlohmann::ordered_json::object();
  forEachField(jsonfield::FieldWriter{json}, *this);
  return json;
}

std::string MarketIndexModel::toString() const {
  jsonfield::FieldText text("MarketIndexModel");
  forEachField(text, *this);
  return text.str();
}

std::size_t MarketIndexModel::hash() const {
  std::size_t seed = std::hash<std::string_view>{}(kRecord);
  forEachField(jsonfield::FieldHasher{seed}, *this);
  return seed;
}

bool MarketIndexModel::operator==(const MarketIndexModel& other) const {
  jsonfield::FieldsEqual same;
  forEachField(same, *this, other);
  return same.equal;
}

}  // namespace veltaro
