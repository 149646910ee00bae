/*
 * Converts a weekly watchlist and its stocks between cloud documents, JSON and records, and names
 * the trigger behind each stock. The trigger names, their labels and the enum are tied together by
 * position. A stored document first has the triggers inside its stock list normalised and then
 * goes through the same fromJson as plain JSON. Writing builds on toJson, and the week's text
 * comes from the weekly summary's formatter, so both show a week alike.
 */
#include "app/features/research/models/weekly_watchlist_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"
#include "app/features/research/models/weekly_summary_model.h"

namespace veltaro {

using namespace premium_fields;

namespace {
// Positions are cast to TriggerType and back, so this order must follow the enum's values.
#define VELTARO_TRIGGER_NAMES \
  { "breakout", "sectorStrength", "newsTrigger", "technical", "accumulation" }
// Counted from 0, "technical" is the fourth name. Inserting a name before it means raising this
// number.
constexpr std::size_t kTechnicalTrigger = 3;
}  // namespace

const char* triggerTypeName(TriggerType type) {
  static const char* kNames[] = VELTARO_TRIGGER_NAMES;
  // There is no range check, so the type must be one of the five named triggers.
  return kNames[static_cast<std::size_t>(type)];
}

TriggerType triggerTypeFromString(const std::string& text) {
  // "newsTrigger" gives position 2, while a text that matches no name falls back to 3, technical.
  return static_cast<TriggerType>(enumIndexOf(text, VELTARO_TRIGGER_NAMES, kTechnicalTrigger));
}

const char* triggerTypeLabel(TriggerType type) {
  // Runs parallel to the trigger names: position 1 is "sectorStrength" there and "Sector Strength"
  // here. A new trigger needs an entry in both.
  static const char* kLabels[] = {"Breakout", "Sector Strength", "News Trigger", "Technical",
                                  "Accumulation"};
  return kLabels[static_cast<std::size_t>(type)];
}

WatchlistStock WatchlistStock::fromJson(const CloudJson& j) {
  WatchlistStock s;
  s.symbol = requiredText(j, "symbol");
  s.name = requiredText(j, "name");
  s.currentPrice = requiredNumber(j, "currentPrice");
  s.reason = requiredText(j, "reason");
  s.triggerType = static_cast<TriggerType>(
      requiredEnum(j, "triggerType", VELTARO_TRIGGER_NAMES, kTechnicalTrigger));
  s.supportLevel = requiredNumber(j, "supportLevel");
  s.resistanceLevel = requiredNumber(j, "resistanceLevel");
  return s;
}

CloudJson WatchlistStock::toJson() const {
  return {{"symbol", symbol},
          {"name", name},
          {"currentPrice", currentPrice},
          {"reason", reason},
          {"triggerType", triggerTypeName(triggerType)},
          {"supportLevel", supportLevel},
          {"resistanceLevel", resistanceLevel}};
}

WeeklyWatchlistModel WeeklyWatchlistModel::fromJson(const CloudJson& j) {
  WeeklyWatchlistModel m;
  m.id = requiredText(j, "id");
  m.weekStartDate = requiredDate(j, "weekStartDate");
  m.weekEndDate = requiredDate(j, "weekEndDate");
  // A missing or null list leaves the watchlist without stocks; any other value that is not a list
  // is an error.
  if (j.contains("stocks") && !j["stocks"].is_null()) {
    if (!j["stocks"].is_array()) throw std::invalid_argument("Field \"stocks\": expected a list");
    for (const auto& e : j["stocks"]) {
      if (!e.is_object()) throw std::invalid_argument("Field \"stocks\": expected a list of maps");
      // An exception from one stock ends the whole read, so a watchlist is not returned with some
      // of its stocks left out.
      m.stocks.push_back(WatchlistStock::fromJson(e));
    }
  }
  m.summary = nullableText(j, "summary");
  m.isPublished = optionalFlag(j, "isPublished");
  m.createdAt = requiredDate(j, "createdAt");
  m.updatedAt = lenientDate(j, "updatedAt");
  m.createdBy = requiredText(j, "createdBy");
  return m;
}

WeeklyWatchlistModel WeeklyWatchlistModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"weekStartDate", "weekEndDate", "createdAt", "updatedAt"});
  // Only a real list is walked. Anything else is left as it is for fromJson to treat as empty or
  // to reject.
  if (auto it = map.find("stocks"); it != map.end() && it->is_array()) {
    // Taken by reference, so the change lands in the map that is passed on to fromJson.
    for (auto& stock : *it)
      normaliseEnum(stock, "triggerType", VELTARO_TRIGGER_NAMES, kTechnicalTrigger);
  }
  return fromJson(map);
}

CloudJson WeeklyWatchlistModel::toJson() const {
  CloudJson list = CloudJson::array();
  // The list starts as an array, so a watchlist without stocks is written with an empty list.
  for (const auto& s : stocks) list.push_back(s.toJson());
  return {{"id", id},
          {"weekStartDate", isoText(weekStartDate)},
          {"weekEndDate", isoText(weekEndDate)},
          {"stocks", list},
          {"summary", summary ? CloudJson(*summary) : CloudJson()},
          {"isPublished", isPublished},
          {"createdAt", isoText(createdAt)},
          {"updatedAt", dateValue(updatedAt)},
          {"createdBy", createdBy}};
}

CloudJson WeeklyWatchlistModel::toFirestore() const {
  // toJson() supplies the fields and the DateTime members are given again for the dates, in step
  // with the names used in fromFirestore.
  return documentFields(toJson(), {{"weekStartDate", weekStartDate},
                                   {"weekEndDate", weekEndDate},
                                   {"createdAt", createdAt},
                                   {"updatedAt", updatedAt}});
}

#undef VELTARO_TRIGGER_NAMES

std::string WeeklyWatchlistModel::weekRangeDisplay() const {
  return weekRangeText(weekStartDate, weekEndDate);
}

// In a record's text form: "TriggerType.<name>".
static std::string recordEnumText(TriggerType v) {
  // For example "TriggerType.newsTrigger", where toJson() writes only "newsTrigger".
  return std::string("TriggerType.") + triggerTypeName(v);
}

namespace {

constexpr auto kWatchlistStockFields = [](auto&& f, auto&... r) {
  f("symbol", r.symbol...);
  f("name", r.name...);
  f("currentPrice", r.currentPrice...);
  f("reason", r.reason...);
  f("triggerType", r.triggerType...);
  f("supportLevel", r.supportLevel...);
  f("resistanceLevel", r.resistanceLevel...);
};

// Serves the hash and text of the watchlist; its equality is not generated from this list.
constexpr auto kWeeklyWatchlistModelFields = [](auto&& f, auto&... r) {
  f("id", r.id...);
  f("weekStartDate", r.weekStartDate...);
  f("weekEndDate", r.weekEndDate...);
  f("stocks", r.stocks...);
  f("summary", r.summary...);
  f("isPublished", r.isPublished...);
  f("createdAt", r.createdAt...);
  f("updatedAt", r.updatedAt...);
  f("createdBy", r.createdBy...);
};

}  // namespace

// The stock's prices and levels are decimals, and this comparison lets a NaN among them match
// itself. A member missing from the stock's field list would not be compared.
VELTARO_RECORD_NAN_AWARE_EQUALITY(WatchlistStock, kWatchlistStockFields)

VELTARO_RECORD_HASH_AND_TEXT(WatchlistStock, kWatchlistStockFields)

VELTARO_RECORD_HASH_AND_TEXT(WeeklyWatchlistModel, kWeeklyWatchlistModelFields)

}  // namespace veltaro
