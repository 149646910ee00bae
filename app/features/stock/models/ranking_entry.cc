/*
 * Turns the ranking choices into the texts used for requests and display, and moves one ranking
 * row between JSON, text and struct. Reading, writing, text and equality of a row all run through
 * a single field list, each passing its own visitor from record_fields.h. A reply body goes
 * through readRankingEntries, which builds its rows with RankingEntry::fromJson, and
 * keepMatchingDirection can then drop rows that move the wrong way.
 */
#include "app/features/stock/models/ranking_entry.h"

#include "app/features/stock/models/record_fields.h"

namespace veltaro {

namespace {

constexpr const char* kRecord = "_RankingEntry";

// Takes one entry for reading, writing or text and two for equality; the packs expand so that the
// visitor gets the same field of each entry in one call. The call order sets the order of JSON
// keys and of the text form. A field missing here would keep its default on reading and be ignored
// by equality.
template <typename F, typename... E>
void forEachField(F&& f, E&... e) {
  f("symbol", e.symbol...);
  f("companyName", e.companyName...);
  f("ltp", e.ltp...);
  f("change", e.change...);
  f("percentChange", e.percentChange...);
  f("volume", e.volume...);
  f("turnover", e.turnover...);
  f("transactions", e.transactions...);
}

}  // namespace

const char* apiValue(RankingType type) {
  switch (type) {
    case RankingType::gainers:
      return "gainers";
    case RankingType::losers:
      return "losers";
    case RankingType::turnover:
      return "turnover";
    case RankingType::volume:
      return "volume";
    case RankingType::transactions:
      return "transactions";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. With no default case,
  // compilers can warn when a new enumerator has no text.
  return "";
}

std::string toString(RankingType type) {
  // Builds on the request text, so changing "gainers" in apiValue changes this form too.
  return std::string("RankingType.") + apiValue(type);
}

const char* apiValue(TopTradersRange range) {
  switch (range) {
    case TopTradersRange::d1:
      return "1D";
    case TopTradersRange::w1:
      return "1W";
    case TopTradersRange::m1:
      return "1M";
    case TopTradersRange::m3:
      return "3M";
    case TopTradersRange::m6:
      return "6M";
    case TopTradersRange::y1:
      return "1Y";
  }
  return "";
}

// Multi-word sectors use underscores, so developmentBank gives "development_bank", while label
// gives "Development Bank".
const char* apiValue(TopTradersSector sector) {
  switch (sector) {
    case TopTradersSector::all:
      return "all";
    case TopTradersSector::banking:
      return "banking";
    case TopTradersSector::developmentBank:
      return "development_bank";
    case TopTradersSector::finance:
      return "finance";
    case TopTradersSector::microfinance:
      return "microfinance";
    case TopTradersSector::lifeInsurance:
      return "life_insurance";
    case TopTradersSector::nonLifeInsurance:
      return "non_life_insurance";
    case TopTradersSector::hydroPower:
      return "hydro_power";
    case TopTradersSector::manufacturing:
      return "manufacturing";
    case TopTradersSector::hotelTourism:
      return "hotel_tourism";
    case TopTradersSector::investment:
      return "investment";
    case TopTradersSector::trading:
      return "trading";
    case TopTradersSector::mutualFund:
      return "mutual_fund";
    case TopTradersSector::others:
      return "others";
  }
  return "";
}

const char* label(TopTradersSector sector) {
  switch (sector) {
    case TopTradersSector::all:
      return "All Sectors";
    case TopTradersSector::banking:
      return "Banking";
    case TopTradersSector::developmentBank:
      return "Development Bank";
    case TopTradersSector::finance:
      return "Finance";
    case TopTradersSector::microfinance:
      return "Microfinance";
    case TopTradersSector::lifeInsurance:
      return "Life Insurance";
    case TopTradersSector::nonLifeInsurance:
      return "Non-Life Insurance";
    case TopTradersSector::hydroPower:
      return "Hydro Power";
    case TopTradersSector::manufacturing:
      return "Manufacturing";
    case TopTradersSector::hotelTourism:
      return "Hotel & Tourism";
    case TopTradersSector::investment:
      return "Investment";
    case TopTradersSector::trading:
      return "Trading";
    case TopTradersSector::mutualFund:
      return "Mutual Fund";
    case TopTradersSector::others:
      return "Others";
  }
  return "";
}

RankingEntry RankingEntry::fromJson(const nlohmann::json& json) {
  // Checked ahead of the field pass so that a missing symbol is an error in its own right, told
  // apart from one of the wrong kind.
  const auto* symbol = jsonfield::find(json, "symbol");
  if (!symbol || !symbol->is_string()) {
    throw JsonConversionError(kRecord, "symbol", symbol ? "not a text" : "missing");
  }
  RankingEntry e;
  forEachField(jsonfield::FieldReader{json, kRecord}, e);
  return e;
}

nlohmann::ordered_json RankingEntry::toJson() const {
  auto json = nlohmann::ordered_json::object();
  forEachField(jsonfield::FieldWriter{json}, *this);
  return json;
}

std::string RankingEntry::toString() const {
  // The visitor is a named object because it gathers state across the calls; forEachField takes it
  // by reference, so the result can be read afterwards.
  jsonfield::FieldText text("RankingEntry");
  forEachField(text, *this);
  return text.str();
}

bool RankingEntry::operator==(const RankingEntry& other) const {
  jsonfield::FieldsEqual same;
  forEachField(same, *this, other);
  return same.equal;
}

std::vector<RankingEntry> keepMatchingDirection(RankingType type,
                                                std::vector<RankingEntry> entries) {
  if (type != RankingType::gainers && type != RankingType::losers) return entries;
  std::vector<RankingEntry> kept;
  for (auto& e : entries) {
    // Both comparisons are strict, so a change of 0 is dropped either way, as is a NaN. From 1.2,
    // 0 and -0.4, gainers keep 1.2 and losers keep -0.4.
    const bool keep = type == RankingType::gainers ? e.percentChange > 0 : e.percentChange < 0;
    if (keep) kept.push_back(std::move(e));
  }
  return kept;
}

std::vector<RankingEntry> readRankingEntries(const nlohmann::json& body) {
  std::vector<RankingEntry> entries;
  const auto* list = jsonfield::find(body, "entries");
  if (!list || !list->is_array()) return entries;
  for (const auto& element : *list) {
    // Elements that are not objects are skipped, so an object, a null and an object give two
    // entries. An object without a symbol throws instead, and the entries read before it are lost.
    if (element.is_object()) entries.push_back(RankingEntry::fromJson(element));
  }
  return entries;
}

}  // namespace veltaro
