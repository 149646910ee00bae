/*
 * Converts a weekly market summary, with its nested stock and sector entries, between cloud
 * documents, JSON and records, and formats its week and turnover for display. Reading runs from
 * the snapshot to a map and then to fromJson, which builds the nested lists through one template,
 * so a bad entry fails the whole summary. Writing goes the other way: toFirestore starts from
 * toJson and supplies the dates separately. The week and turnover formatters are free functions,
 * so other models can use them without a summary.
 */
#include "app/features/research/models/weekly_summary_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

namespace {

// Missing or null: empty; otherwise a list whose every element is a map read by `read`.
template <typename T>
std::vector<T> mapList(const CloudJson& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  if (!it->is_array())
    throw std::invalid_argument(std::string("Field \"") + key + "\": expected a list");
  std::vector<T> out;
  for (const auto& e : *it) {
    // Checked before the entry is read, so a stray number or text in the list is reported under
    // the list's key.
    if (!e.is_object())
      throw std::invalid_argument(std::string("Field \"") + key + "\": expected a list of maps");
    // An error inside an entry leaves through here and drops the entries already read; it names
    // the entry's field, not the list.
    out.push_back(T::fromJson(e));
  }
  return out;
}

template <typename T>
CloudJson listJson(const std::vector<T>& items) {
  // Starting from an array makes an empty vector come out as an empty list and not as null.
  CloudJson out = CloudJson::array();
  for (const auto& item : items) out.push_back(item.toJson());
  return out;
}

}  // namespace

StockSummary StockSummary::fromJson(const CloudJson& j) {
  StockSummary s;
  s.symbol = requiredText(j, "symbol");
  s.name = requiredText(j, "name");
  s.change = requiredNumber(j, "change");
  s.changePercent = requiredNumber(j, "changePercent");
  // contains() runs first, so the const map is not indexed with a missing key. Missing and null
  // both leave ltp empty, while a present value must still be a number.
  if (j.contains("ltp") && !j["ltp"].is_null()) s.ltp = requiredNumber(j, "ltp");
  return s;
}

CloudJson StockSummary::toJson() const {
  // An empty ltp is written as null with its key kept, which fromJson reads back as empty.
  return {{"symbol", symbol},
          {"name", name},
          {"change", change},
          {"changePercent", changePercent},
          {"ltp", ltp ? CloudJson(*ltp) : CloudJson()}};
}

SectorPerformance SectorPerformance::fromJson(const CloudJson& j) {
  // The values fill the struct by position, in the order its members are declared. The two numbers
  // have the same type, so swapping them would still compile.
  return {requiredText(j, "sectorName"), requiredNumber(j, "change"),
          requiredNumber(j, "changePercent")};
}

CloudJson SectorPerformance::toJson() const {
  return {{"sectorName", sectorName}, {"change", change}, {"changePercent", changePercent}};
}

WeeklySummaryModel WeeklySummaryModel::fromJson(const CloudJson& j) {
  WeeklySummaryModel m;
  m.id = requiredText(j, "id");
  m.weekStartDate = requiredDate(j, "weekStartDate");
  m.weekEndDate = requiredDate(j, "weekEndDate");
  m.nepseIndexChange = requiredNumber(j, "nepseIndexChange");
  m.nepseIndexChangePercent = requiredNumber(j, "nepseIndexChangePercent");
  m.closingIndex = requiredNumber(j, "closingIndex");
  m.weeklyTurnover = requiredNumber(j, "weeklyTurnover");
  // The three lists may be missing or null and then stay empty, unlike the required figures above.
  m.sectorPerformance = mapList<SectorPerformance>(j, "sectorPerformance");
  m.topGainers = mapList<StockSummary>(j, "topGainers");
  m.topLosers = mapList<StockSummary>(j, "topLosers");
  m.majorNews = requiredText(j, "majorNews");
  m.fullAnalysis = nullableText(j, "fullAnalysis");
  m.isPublished = optionalFlag(j, "isPublished");
  m.createdAt = requiredDate(j, "createdAt");
  // updatedAt is optional and has its own reader; createdAt just above must be present.
  m.updatedAt = lenientDate(j, "updatedAt");
  m.createdBy = requiredText(j, "createdBy");
  return m;
}

WeeklySummaryModel WeeklySummaryModel::fromFirestore(const DocumentSnapshot& document) {
  // The summary has a week's start and end in place of the single date of the other picks, so its
  // list of date fields differs.
  return fromJson(
      documentMap(document, {"weekStartDate", "weekEndDate", "createdAt", "updatedAt"}));
}

CloudJson WeeklySummaryModel::toJson() const {
  return {{"id", id},
          {"weekStartDate", isoText(weekStartDate)},
          {"weekEndDate", isoText(weekEndDate)},
          {"nepseIndexChange", nepseIndexChange},
          {"nepseIndexChangePercent", nepseIndexChangePercent},
          {"closingIndex", closingIndex},
          {"weeklyTurnover", weeklyTurnover},
          {"sectorPerformance", listJson(sectorPerformance)},
          {"topGainers", listJson(topGainers)},
          {"topLosers", listJson(topLosers)},
          {"majorNews", majorNews},
          {"fullAnalysis", fullAnalysis ? CloudJson(*fullAnalysis) : CloudJson()},
          {"isPublished", isPublished},
          {"createdAt", isoText(createdAt)},
          {"updatedAt", dateValue(updatedAt)},
          {"createdBy", createdBy}};
}

CloudJson WeeklySummaryModel::toFirestore() const {
  // The dates are passed again as DateTime values beside the ISO text that toJson() put in the
  // map. A new date field needs an entry both here and in fromFirestore.
  return documentFields(toJson(), {{"weekStartDate", weekStartDate},
                                   {"weekEndDate", weekEndDate},
                                   {"createdAt", createdAt},
                                   {"updatedAt", updatedAt}});
}

std::string WeeklySummaryModel::weekRangeDisplay() const {
  return weekRangeText(weekStartDate, weekEndDate);
}

std::string weekRangeText(const DateTime& startDate, const DateTime& endDate) {
  const CalendarDay start = calendarDay(startDate);
  const CalendarDay end = calendarDay(endDate);
  std::string text = std::string(monthName(start.month)) + " " + std::to_string(start.day) + " - ";
  // The year is compared too, so the same month in two different years is still named twice. From
  // Dec 29, 2025 to Jan 2, 2026 the test holds and the text becomes "Dec 29 - Jan 2, 2026"; only
  // the end's year is shown.
  if (end.month != start.month || end.year != start.year)
    text += std::string(monthName(end.month)) + " ";
  return text + std::to_string(end.day) + ", " + std::to_string(end.year);
}

std::string formatTurnover(double x) {
  // The largest unit is tested first, since a billion also passes the smaller limits. 2350000000
  // gives "2.35 Ar", 45600000 gives "4.56 Cr" and 250000 gives "2.50 L".
  if (x >= 1e9) return fixed(x / 1e9, 2) + " Ar";
  if (x >= 1e7) return fixed(x / 1e7, 2) + " Cr";
  if (x >= 1e5) return fixed(x / 1e5, 2) + " L";
  // Amounts below a lakh end here, as do negative ones and NaN, which fail each comparison above.
  return fixed(x, 0);
}

namespace {

constexpr auto kStockSummaryFields = [](auto&& f, auto&... r) {
  f("symbol", r.symbol...);
  f("name", r.name...);
  f("change", r.change...);
  f("changePercent", r.changePercent...);
  f("ltp", r.ltp...);
};

constexpr auto kSectorPerformanceFields = [](auto&& f, auto&... r) {
  f("sectorName", r.sectorName...);
  f("change", r.change...);
  f("changePercent", r.changePercent...);
};

// Used for the hash and text only. Equality is defaulted and compares the lists entry by entry, so
// the same gainers in another order make a different summary.
constexpr auto kWeeklySummaryModelFields = [](auto&& f, auto&... r) {
  f("id", r.id...);
  f("weekStartDate", r.weekStartDate...);
  f("weekEndDate", r.weekEndDate...);
  f("nepseIndexChange", r.nepseIndexChange...);
  f("nepseIndexChangePercent", r.nepseIndexChangePercent...);
  f("closingIndex", r.closingIndex...);
  f("weeklyTurnover", r.weeklyTurnover...);
  f("sectorPerformance", r.sectorPerformance...);
  f("topGainers", r.topGainers...);
  f("topLosers", r.topLosers...);
  f("majorNews", r.majorNews...);
  f("fullAnalysis", r.fullAnalysis...);
  f("isPublished", r.isPublished...);
  f("createdAt", r.createdAt...);
  f("updatedAt", r.updatedAt...);
  f("createdBy", r.createdBy...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(StockSummary, kStockSummaryFields)

VELTARO_RECORD_HASH_AND_TEXT(SectorPerformance, kSectorPerformanceFields)

VELTARO_RECORD_HASH_AND_TEXT(WeeklySummaryModel, kWeeklySummaryModelFields)

}  // namespace veltaro
