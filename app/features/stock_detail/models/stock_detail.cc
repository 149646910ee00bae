/*
 * Reads the backend's stock detail document into plain value types. StockDetail::fromJson starts
 * at the root and hands each nested block, through detail_json::subMap, to the fromJson of its own
 * type, and those read their fields with num, txt and detail_json::whole. The keys are string
 * literals spelled like the members, so renaming a member must leave its key alone. The presence
 * tests and latestDividendPct work on the finished values and never go back to the JSON.
 */
#include "app/features/stock_detail/models/stock_detail.h"

#include "app/features/stock_detail/models/lenient_json.h"

namespace veltaro {

namespace {

using detail_json::at;

std::optional<double> num(const nlohmann::json& json, const char* key) {
  return detail_json::real(at(json, key));
}

std::optional<std::string> txt(const nlohmann::json& json, const char* key) {
  return detail_json::text(at(json, key));
}

bool nonEmpty(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace

StockDetailToday StockDetailToday::fromJson(const nlohmann::json& json) {
  // Designated initializers must follow the order in which the struct declares its members, so a
  // field added there goes in the same place here.
  return {.ltp = num(json, "ltp"),
          .change = num(json, "change"),
          .percentChange = num(json, "percentChange"),
          .previousClose = num(json, "previousClose"),
          .open = num(json, "open"),
          .high = num(json, "high"),
          .low = num(json, "low"),
          .totalTradedQuantity = detail_json::whole(at(json, "totalTradedQuantity")),
          .totalTrades = detail_json::whole(at(json, "totalTrades"))};
}

StockDetailPerformance StockDetailPerformance::fromJson(const nlohmann::json& json) {
  return {.oneYearYield = num(json, "oneYearYield"),
          .eps = num(json, "eps"),
          .peRatio = num(json, "peRatio"),
          .bookValue = num(json, "bookValue"),
          .pbv = num(json, "pbv")};
}

StockDetailOwnership StockDetailOwnership::fromJson(const nlohmann::json& json) {
  return {.publicShares = num(json, "publicShares"),
          .promoterShares = num(json, "promoterShares"),
          .totalListedShares = num(json, "totalListedShares"),
          .publicPercentage = num(json, "publicPercentage"),
          .promoterPercentage = num(json, "promoterPercentage")};
}

// Presence counts, not size: each optional is tested for holding a value, so a reported 0 is data
// too.
bool StockDetailOwnership::hasAny() const {
  return publicShares || promoterShares || totalListedShares || publicPercentage ||
         promoterPercentage;
}

StockDetailGeneral StockDetailGeneral::fromJson(const nlohmann::json& json) {
  return {.companyName = txt(json, "companyName"),
          .sector = txt(json, "sector"),
          .marketCapitalization = num(json, "marketCapitalization"),
          .marketCapitalizationFloat = num(json, "marketCapitalizationFloat"),
          .paidUpCapital = num(json, "paidUpCapital"),
          .faceValue = num(json, "faceValue"),
          .fiftyTwoWeekHigh = num(json, "fiftyTwoWeekHigh"),
          .fiftyTwoWeekLow = num(json, "fiftyTwoWeekLow"),
          .fiftyTwoWeekHighAdj = num(json, "fiftyTwoWeekHighAdj"),
          .fiftyTwoWeekLowAdj = num(json, "fiftyTwoWeekLowAdj"),
          .average120Days = num(json, "average120Days"),
          .average180Days = num(json, "average180Days"),
          .allTimeHigh = num(json, "allTimeHigh"),
          .allTimeLow = num(json, "allTimeLow"),
          .listingDate = txt(json, "listingDate"),
          .unlockingDate = txt(json, "unlockingDate")};
}

// companyName and sector do not count, so a block with only those two yields false. A date that is
// present but empty does not count either, whereas a number of 0 does.
bool StockDetailGeneral::hasAnyData() const {
  return marketCapitalization || marketCapitalizationFloat || paidUpCapital || faceValue ||
         fiftyTwoWeekHigh || fiftyTwoWeekLow || fiftyTwoWeekHighAdj || fiftyTwoWeekLowAdj ||
         average120Days || average180Days || allTimeHigh || allTimeLow || nonEmpty(listingDate) ||
         nonEmpty(unlockingDate);
}

StockDetail StockDetail::fromJson(const nlohmann::json& json) {
  StockDetail d;
  // A missing symbol becomes an empty string, so a reader of the result cannot tell the two apart.
  d.symbol = txt(json, "symbol").value_or("");
  d.asOfDate = txt(json, "asOfDate");
  d.today = StockDetailToday::fromJson(detail_json::subMap(at(json, "today")));
  d.performance = StockDetailPerformance::fromJson(detail_json::subMap(at(json, "performance")));
  d.ownership = StockDetailOwnership::fromJson(detail_json::subMap(at(json, "ownership")));
  d.general = StockDetailGeneral::fromJson(detail_json::subMap(at(json, "general")));
  // The pointer is tested before is_array because it can be null; a list that is missing or of
  // another kind leaves recentDividends empty.
  if (const auto* list = at(json, "recentDividends"); list && list->is_array()) {
    for (const auto& item : *list) {
      if (item.is_object()) d.recentDividends.push_back(DividendEntry::fromJson(item));
    }
  }
  return d;
}

std::optional<double> StockDetail::latestDividendPct() const {
  // front on an empty vector is undefined, hence the check. Nothing here sorts the list, so the
  // result is the latest dividend only if the reply puts the newest first.
  if (recentDividends.empty()) return std::nullopt;
  return recentDividends.front().totalDividendPct;
}

}  // namespace veltaro
