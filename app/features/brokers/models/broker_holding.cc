/*
 * Reads the broker holdings reply into one record per stock and writes the records back as JSON.
 * The table kLists drives reading, writing and the lookup by period, so a list's place in it
 * carries meaning. Reading goes from the result to each stock to each entry, and an exception from
 * an entry passes through all three, so one malformed entry fails the whole reply.
 */
#include "app/features/brokers/models/broker_holding.h"

#include <algorithm>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_semantics.h"

namespace veltaro {

using nlohmann::json;

namespace {

// Ties a list's key in the reply and its key in toJson to the member that holds it, so one loop
// can serve all the lists.
struct ListKey {
  const char* wire;
  const char* record;
  std::vector<BrokerHoldingEntry> SymbolBrokerHolding::*field;
};
// The order is a contract with SymbolBrokerHolding::list: the first four follow
// BrokerHoldingPeriod, and the falling lists repeat that order four places later.
constexpr ListKey kLists[] = {
    {"one_day", "oneDay", &SymbolBrokerHolding::oneDay},
    {"one_week", "oneWeek", &SymbolBrokerHolding::oneWeek},
    {"one_month", "oneMonth", &SymbolBrokerHolding::oneMonth},
    {"six_month", "sixMonth", &SymbolBrokerHolding::sixMonth},
    {"one_day_asc", "oneDayAsc", &SymbolBrokerHolding::oneDayAsc},
    {"one_week_asc", "oneWeekAsc", &SymbolBrokerHolding::oneWeekAsc},
    {"one_month_asc", "oneMonthAsc", &SymbolBrokerHolding::oneMonthAsc},
    {"six_month_asc", "sixMonthAsc", &SymbolBrokerHolding::sixMonthAsc},
};

// Calls `f` once per field with that field of every record passed, so the same description can
// serve one record or several side by side. A new field must be added here to be part of the hash
// and text.
constexpr auto kEntryFields = [](auto&& f, auto&... r) {
  f("broker", r.broker...);
  f("value", r.value...);
};

constexpr auto kSymbolFields = [](auto&& f, auto&... r) {
  f("symbol", r.symbol...);
  f("oneDay", r.oneDay...);
  f("oneWeek", r.oneWeek...);
  f("oneMonth", r.oneMonth...);
  f("sixMonth", r.sixMonth...);
  f("oneDayAsc", r.oneDayAsc...);
  f("oneWeekAsc", r.oneWeekAsc...);
  f("oneMonthAsc", r.oneMonthAsc...);
  f("sixMonthAsc", r.sixMonthAsc...);
};

constexpr auto kResultFields = [](auto&& f, auto&... r) { f("holdings", r.holdings...); };

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(BrokerHoldingEntry, kEntryFields)
VELTARO_RECORD_HASH_AND_TEXT(SymbolBrokerHolding, kSymbolFields)
VELTARO_RECORD_HASH_AND_TEXT(BrokerHoldingsResult, kResultFields)

std::string_view brokerHoldingPeriodLabel(BrokerHoldingPeriod period) {
  switch (period) {
    case BrokerHoldingPeriod::oneDay:
      return "1D";
    case BrokerHoldingPeriod::oneWeek:
      return "1W";
    case BrokerHoldingPeriod::oneMonth:
      return "1M";
    case BrokerHoldingPeriod::sixMonth:
      return "6M";
  }
  // Reached just for a value outside the enum, which a cast could produce.
  return "1D";
}

BrokerHoldingEntry BrokerHoldingEntry::fromJson(const json& json) {
  if (!json.is_object()) throw JsonConversionError("BrokerHoldingEntry", "", "not an object");
  return {jsonfield::readText(json, "BrokerHoldingEntry", "broker"),
          jsonfield::readInt(json, "BrokerHoldingEntry", "value")};
}

json BrokerHoldingEntry::toJson() const {
  return {{"broker", broker}, {"value", value}};
}

const std::vector<BrokerHoldingEntry>& SymbolBrokerHolding::list(BrokerHoldingPeriod period,
                                                                 bool rising) const {
  // The falling list for oneMonth is 2 + 4 = 6, which is oneMonthAsc in kLists.
  const std::size_t i = static_cast<std::size_t>(period) + (rising ? 0 : 4);
  return this->*kLists[i].field;
}

SymbolBrokerHolding SymbolBrokerHolding::fromApiResponse(const std::string& symbol,
                                                         const json& object) {
  SymbolBrokerHolding out;
  out.symbol = symbol;
  for (const ListKey& key : kLists) {
    auto it = object.find(key.wire);
    // A missing list stays empty and the other lists are still read.
    if (it == object.end() || !it->is_array()) continue;
    auto& list = out.*key.field;
    for (const json& e : *it) list.push_back(BrokerHoldingEntry::fromJson(e));
  }
  return out;
}

json SymbolBrokerHolding::toJson() const {
  // The double braces make this an object with one member, to which the loop adds the lists.
  json out = {{"symbol", symbol}};
  for (const ListKey& key : kLists) {
    json list = json::array();
    for (const BrokerHoldingEntry& e : this->*key.field) list.push_back(e.toJson());
    // Uses the record's own key, such as "oneDay", where the reply has "one_day", so
    // fromApiResponse does not read this output back.
    out[key.record] = std::move(list);
  }
  return out;
}

BrokerHoldingsResult BrokerHoldingsResult::fromApiResponse(const json& data) {
  BrokerHoldingsResult out;
  if (!data.is_object()) return out;
  // The stock's symbol is the member's key in the reply, so it is handed down separately from the
  // value.
  for (const auto& [symbol, value] : data.items()) {
    if (value.is_object())
      out.holdings.push_back(SymbolBrokerHolding::fromApiResponse(symbol, value));
  }
  std::stable_sort(out.holdings.begin(), out.holdings.end(),
                   [](const SymbolBrokerHolding& a, const SymbolBrokerHolding& b) {
                     return a.symbol < b.symbol;
                   });
  return out;
}

json BrokerHoldingsResult::toJson() const {
  json list = json::array();
  for (const SymbolBrokerHolding& h : holdings) list.push_back(h.toJson());
  return {{"holdings", list}};
}

}  // namespace veltaro
