/*
 * Turns the backend's market replies and events into a MarketSummary, stores and restores it as
 * cache JSON, and derives the texts screens show from it. Backend data takes a lenient path:
 * parseSnapshot and parseLiveSummary pick the parts out of their differently nested bodies and
 * hand them to build. Cached data takes the strict path of fromJson, which throws on a bad total.
 * A status event carries no totals, so applyStatusEvent lays it over the previous summary. The
 * backend's raw state and the mapped marketStatus are kept apart throughout, because isTradingDay
 * depends on the raw one.
 */
#include "app/features/market/models/market_summary.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>

#include "app/core/models/json_fields.h"
#include "app/core/services/app_logger.h"
#include "app/features/stock/repositories/backend_values.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

// The record name that the strict readers put in their JsonConversionError.
constexpr const char* kRecord = "MarketSummary";

// A JSON number (any kind) as a double; anything else fails the read.
double strictReal(const nlohmann::json& object, const char* key) {
  const nlohmann::json* v = jsonfield::find(object, key);
  if (!v || !v->is_number()) throw JsonConversionError(kRecord, key, "expected a number");
  return v->get<double>();
}

// Accepts any kind of JSON number, so a count stored as 12.0 reads too; truncateToInt brings it to
// an integer.
std::int64_t strictCount(const nlohmann::json& object, const char* key) {
  const nlohmann::json* v = jsonfield::find(object, key);
  if (!v || !v->is_number()) throw JsonConversionError(kRecord, key, "expected a number");
  return jsonfield::truncateToInt(*v);
}

// The fallback covers only a value that is not there. A value of another kind throws, so a damaged
// cache entry is not mistaken for an old one without the key.
std::string textOr(const nlohmann::json& object, const char* key, const char* fallback) {
  const nlohmann::json* v = jsonfield::find(object, key);
  if (!v) return fallback;
  if (!v->is_string()) throw JsonConversionError(kRecord, key, "expected a text");
  return v->get<std::string>();
}

// The value under `key` as text (a number as its decimal text), or none when missing or null.
std::optional<std::string> presentText(const nlohmann::json& object, const char* key) {
  // Callers pass event data as it arrived, which may be an array or a plain value; such data
  // counts as having no key.
  if (!object.is_object()) return std::nullopt;
  const nlohmann::json* v = jsonfield::find(object, key);
  if (!v) return std::nullopt;
  return BackendJson::asText(v);
}

// The result points into `object`, so it must not outlive it. Null stands for both a missing key
// and a parent that is not an object.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  return object.is_object() ? jsonfield::find(object, key) : nullptr;
}

// Expects the mapped status, not the backend's raw state.
std::string messageFor(const std::string& status) {
  return status == "open" ? "Market Open" : "Market Closed";
}

// The steps both readers share.
MarketSummary build(const nlohmann::json& totals, const std::string& rawState,
                    const std::string& day, const std::string& fetchedAt) {
  MarketSummary s;
  s.marketStatus = mapBackendState(rawState);
  s.marketStatusMessage = messageFor(s.marketStatus);
  s.totalTurnover = BackendJson::asDouble(member(totals, "totalTurnover"));
  s.totalTradedShares = BackendJson::asInt(member(totals, "totalTradedShares"));
  s.totalTransactions = BackendJson::asInt(member(totals, "totalTransactions"));
  // The backend spells this key "totalScripsTraded", while the cache form in toJson and fromJson
  // uses "totalScriptsTraded". The two spellings must stay apart. The circuit counts are not read
  // here and keep their 0.
  s.totalScriptsTraded = BackendJson::asInt(member(totals, "totalScripsTraded"));
  s.increased = BackendJson::asInt(member(totals, "advance"));
  s.declined = BackendJson::asInt(member(totals, "decline"));
  s.unchanged = BackendJson::asInt(member(totals, "unchanged"));
  // Tests the raw state because the mapped one loses the difference: "pre-open" gives marketStatus
  // "closed" but is still a trading day. An unknown state counts as a trading day as well.
  s.isTradingDay = rawState != "closed";
  // Without a fetch time both fields stay absent. A text that does not parse leaves updatedAt
  // absent but sets lastUpdatedFormatted to "", which is what formatAsOfDate returns for none.
  if (!fetchedAt.empty()) {
    s.updatedAt = MarketTime::parse(fetchedAt);
    s.lastUpdatedFormatted = formatAsOfDate(s.updatedAt);
  }
  s.asOf = summaryAsOf(day, rawState, fetchedAt);
  return s;
}

}  // namespace

std::string isoUtcText(Moment moment) {
  using namespace std::chrono;
  // Rounds down, also before 1970, so the time of day left over is never negative and splits into
  // valid hours, minutes and seconds.
  const auto day = floor<days>(moment);
  const year_month_day ymd{day};
  const auto timeOfDay = moment - day;
  const hh_mm_ss hms{duration_cast<microseconds>(timeOfDay)};
  const auto micros = hms.subseconds().count();
  char buf[64];
  // 250000 microseconds are written as ".250Z", 250001 as ".250001Z". Anything finer than a
  // microsecond was already cut by the cast above.
  if (micros % 1000 == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{ymd.year()},
                  unsigned{ymd.month()}, unsigned{ymd.day()}, static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  static_cast<int>(micros / 1000));
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%06dZ", int{ymd.year()},
                  unsigned{ymd.month()}, unsigned{ymd.day()}, static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  static_cast<int>(micros));
  }
  return buf;
}

nlohmann::ordered_json MarketSummary::toJson() const {
  // The ordered type keeps the keys in the order they are set here.
  nlohmann::ordered_json j;
  j["totalTurnover"] = totalTurnover;
  j["totalTradedShares"] = totalTradedShares;
  j["totalTransactions"] = totalTransactions;
  j["totalScriptsTraded"] = totalScriptsTraded;
  j["increased"] = increased;
  j["declined"] = declined;
  j["unchanged"] = unchanged;
  j["positiveCircuit"] = positiveCircuit;
  j["negativeCircuit"] = negativeCircuit;
  j["marketStatus"] = marketStatus;
  j["marketStatusMessage"] = marketStatusMessage;
  j["isTradingDay"] = isTradingDay;
  // An absent optional is written as null rather than left out, so the set of keys does not vary.
  j["lastUpdatedFormatted"] =
      lastUpdatedFormatted ? nlohmann::ordered_json(*lastUpdatedFormatted) : nullptr;
  j["asOf"] = asOf ? nlohmann::ordered_json(*asOf) : nullptr;
  j["updatedAt"] = updatedAt ? nlohmann::ordered_json(isoUtcText(*updatedAt)) : nullptr;
  return j;
}

MarketSummary MarketSummary::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw JsonConversionError(kRecord, "", "expected an object");
  MarketSummary s;
  s.totalTurnover = strictReal(json, "totalTurnover");
  s.totalTradedShares = strictCount(json, "totalTradedShares");
  s.totalTransactions = strictCount(json, "totalTransactions");
  s.totalScriptsTraded = strictCount(json, "totalScriptsTraded");
  s.increased = strictCount(json, "increased");
  s.declined = strictCount(json, "declined");
  s.unchanged = strictCount(json, "unchanged");
  s.positiveCircuit = strictCount(json, "positiveCircuit");
  s.negativeCircuit = strictCount(json, "negativeCircuit");
  s.marketStatus = textOr(json, "marketStatus", "closed");
  s.marketStatusMessage = textOr(json, "marketStatusMessage", "Market Closed");
  // A missing flag keeps the default, false; only a value of another kind fails the read.
  if (const nlohmann::json* v = jsonfield::find(json, "isTradingDay")) {
    if (!v->is_boolean()) throw JsonConversionError(kRecord, "isTradingDay", "expected a bool");
    s.isTradingDay = v->get<bool>();
  }
  s.lastUpdatedFormatted = jsonfield::readOptText(json, kRecord, "lastUpdatedFormatted");
  s.asOf = jsonfield::readOptText(json, kRecord, "asOf");
  if (auto text = jsonfield::readOptText(json, kRecord, "updatedAt")) {
    s.updatedAt = MarketTime::parse(*text);
    // Stricter than build, which accepts an unreadable fetch time as none: a cached moment was
    // written by isoUtcText and is expected to parse back.
    if (!s.updatedAt) throw JsonConversionError(kRecord, "updatedAt", "not an ISO-8601 moment");
  }
  return s;
}

std::string MarketSummary::toString() const {
  return std::string("MarketSummary(totalTurnover: ") + valueText(totalTurnover) +
         ", totalTradedShares: " + valueText(totalTradedShares) +
         ", totalTransactions: " + valueText(totalTransactions) +
         ", totalScriptsTraded: " + valueText(totalScriptsTraded) +
         ", increased: " + valueText(increased) + ", declined: " + valueText(declined) +
         ", unchanged: " + valueText(unchanged) +
         ", positiveCircuit: " + valueText(positiveCircuit) +
         ", negativeCircuit: " + valueText(negativeCircuit) + ", marketStatus: " + marketStatus +
         ", marketStatusMessage: " + marketStatusMessage +
         ", isTradingDay: " + valueText(isTradingDay) +
         ", lastUpdatedFormatted: " + valueText(lastUpdatedFormatted) +
         ", asOf: " + valueText(asOf) +
         ", updatedAt: " + (updatedAt ? isoUtcText(*updatedAt) : std::string("null")) + ")";
}

std::optional<std::string> MarketSummary::freshnessKey() const {
  // A status event laid over a summary leaves updatedAt alone, so the key then stays the same
  // although the status may have changed.
  if (updatedAt) return isoUtcText(*updatedAt);
  return asOf;
}

std::size_t hashValue(const MarketSummary& s) {
  std::size_t seed = 0;
  const std::hash<std::int64_t> hi;
  const std::hash<std::string> hs;
  hashCombine(seed, hashReal(s.totalTurnover));
  for (std::int64_t v :
       {s.totalTradedShares, s.totalTransactions, s.totalScriptsTraded, s.increased, s.declined,
        s.unchanged, s.positiveCircuit, s.negativeCircuit}) {
    hashCombine(seed, hi(v));
  }
  hashCombine(seed, hs(s.marketStatus));
  hashCombine(seed, hs(s.marketStatusMessage));
  hashCombine(seed, std::hash<bool>{}(s.isTradingDay));
  // Absent optionals mix in 0 instead of being skipped, so the later fields keep their place in
  // the sequence. The terms come from the same fields that operator== compares.
  hashCombine(seed, s.lastUpdatedFormatted ? hs(*s.lastUpdatedFormatted) : 0);
  hashCombine(seed, s.asOf ? hs(*s.asOf) : 0);
  hashCombine(seed, s.updatedAt ? hi(s.updatedAt->time_since_epoch().count()) : 0);
  return seed;
}

std::string mapBackendState(const std::string& raw) {
  // The comparison is exact and case-sensitive, so "OPEN" or " open" ends in the warning and reads
  // as closed.
  if (raw == "open") return "open";
  if (raw == "pre-open" || raw == "pre-open-closed" || raw == "closed") return "closed";
  AppLogger::w("MarketRepositoryV2: unknown backend state \"" + raw + "\"");
  return "closed";
}

std::optional<std::string> summaryAsOf(const std::string& day, const std::string& rawState,
                                       const std::string& fetchedAt) {
  const std::optional<Moment> t = MarketTime::parse(fetchedAt);
  // The minute label needs an open market, a readable fetch time and a matching day; an empty day
  // counts as a match. With day "2025-01-05", figures whose dayKey is "2025-01-04" fall through to
  // the label of the trading day.
  if (rawState == "open" && t && (day.empty() || MarketTime::dayKey(*t) == day)) {
    return MarketTime::label(*t);
  }
  if (day.empty()) return std::nullopt;
  return MarketTime::dayLabel(day);
}

std::string formatAsOfDate(const std::optional<Moment>& moment) {
  return moment ? MarketTime::label(*moment) : std::string();
}

nlohmann::json asJsonObject(const nlohmann::json* value) {
  // Returns a copy, so the result does not depend on the source's lifetime, and a missing level
  // simply yields an object in which later lookups find nothing.
  if (value && value->is_object()) return *value;
  return nlohmann::json::object();
}

MarketSummary parseSnapshot(const nlohmann::json& body) {
  const nlohmann::json status = asJsonObject(member(body, "status"));
  // The snapshot nests twice: the outer "summary" holds the state, date and fetch time, and the
  // "summary" inside it holds the totals.
  const nlohmann::json outer = asJsonObject(member(body, "summary"));
  const nlohmann::json totals = asJsonObject(member(outer, "summary"));
  // For the state the "status" part comes first and the outer summary is the fallback; for the day
  // below it is the other way round. With neither state present the market reads as closed.
  const std::string raw =
      presentText(status, "state").value_or(presentText(outer, "state").value_or("closed"));
  const std::string day =
      presentText(outer, "asOfDate").value_or(presentText(status, "asOfDate").value_or(""));
  const std::string fetchedAt = presentText(outer, "fetchedAt").value_or("");
  return build(totals, raw, day, fetchedAt);
}

MarketSummary parseLiveSummary(const nlohmann::json& data) {
  // An event is one level shallower than the snapshot: `data` itself plays the part of the outer
  // summary.
  const nlohmann::json totals = asJsonObject(member(data, "summary"));
  return build(totals, presentText(data, "state").value_or("closed"),
               presentText(data, "asOfDate").value_or(""),
               presentText(data, "fetchedAt").value_or(""));
}

// An event without a state reads as "closed", and an empty date later leaves the summary's asOf as
// it was.
MarketStatusEvent readMarketStatusEvent(const nlohmann::json& data) {
  return {presentText(data, "state").value_or("closed"),
          presentText(data, "asOfDate").value_or("")};
}

MarketSummary applyStatusToSummary(const std::optional<MarketSummary>& previous,
                                   const nlohmann::json& data) {
  return applyStatusEvent(previous, readMarketStatusEvent(data));
}

MarketSummary applyStatusEvent(const std::optional<MarketSummary>& previous,
                               const MarketStatusEvent& event) {
  const std::string& raw = event.state;
  const std::string status = mapBackendState(raw);
  const std::optional<std::string> d = MarketTime::dayLabel(event.asOfDate);
  // Starts from the previous summary so that the totals and updatedAt survive the event; only the
  // status fields and perhaps asOf change.
  MarketSummary next = previous.value_or(MarketSummary{});
  // An asOf that already begins with this day's label is kept, so a time that follows the date in
  // it is not lost. Another day replaces it.
  if (d && !(next.asOf && next.asOf->starts_with(*d))) next.asOf = d;
  next.marketStatus = status;
  next.marketStatusMessage = messageFor(status);
  next.isTradingDay = raw != "closed";
  return next;
}

std::string marketStatusBadgeText(const std::optional<MarketSummary>& summary, Moment now) {
  // A default summary already carries the message "Market Closed", so the checks below matter only
  // without a summary or with an emptied message.
  if (summary && !summary->marketStatusMessage.empty()) return summary->marketStatusMessage;
  if (summary && !summary->isTradingDay) return "Market Closed";
  if (!MarketTime::isTradingWeekday(now)) return "Market Closed";
  // to_time_t takes a time point in system_clock's own resolution, hence the cast from Moment's.
  const std::time_t secs = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
  // The opening hours are judged on Nepal's clock, so the hour and minute must come from these
  // fields and not from the computer's zone.
  const std::tm nepal = MarketTime::fields(secs);
  return MarketIndexUtils::getMarketStatusAt(nepal.tm_hour, nepal.tm_min);
}

bool marketStatusReadsOpen(const std::optional<std::string>& status) {
  if (!status) return false;
  const auto first = status->find_first_not_of(" \t\r\n");
  // Blank text must leave here, since the trimming below needs at least one visible character to
  // find both ends.
  if (first == std::string::npos) return false;
  const auto last = status->find_last_not_of(" \t\r\n");
  std::string word = status->substr(first, last - first + 1);
  // The cast to unsigned char is required because tolower is undefined for negative char values,
  // which bytes above 127 can be. " Open " ends as "open" and matches; "Market Open" does not.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "open";
}

std::optional<std::string> marketAsOf(const MarketIndexModel* index, const MarketSummary* summary) {
  if (index) {
    // An index whose time does not parse is passed over, and the summary gets its turn just as if
    // there were no index.
    if (auto t = MarketTime::parse(index->generatedTime)) return MarketTime::label(*t);
  }
  if (summary && summary->asOf && !summary->asOf->empty()) return summary->asOf;
  return std::nullopt;
}

std::optional<std::string> marketAsOf(const std::optional<MarketIndexModel>& index,
                                      const std::optional<MarketSummary>& summary) {
  // The pointers borrow from the arguments for the length of this call; the text comes back by
  // value.
  return marketAsOf(index ? &*index : nullptr, summary ? &*summary : nullptr);
}

namespace {
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

bool isNepseIndex(const MarketIndexModel& index) {
  const std::string name = upper(index.index);
  // The key must be exactly "NEPSE" apart from case; the longer "NEPSE INDEX" is accepted only as
  // a name.
  return upper(index.key) == "NEPSE" || name == "NEPSE" || name == "NEPSE INDEX";
}

std::optional<MarketIndexModel> nepseIndexIn(const std::vector<MarketIndexModel>& indices) {
  for (const auto& i : indices) {
    // The first match in list order wins and is returned as a copy.
    if (isNepseIndex(i)) return i;
  }
  return std::nullopt;
}

}  // namespace veltaro
