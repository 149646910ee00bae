/*
 * Describes the four kinds of breakout scan and translates between them and the backend's JSON and
 * query parameters. A kind selects the path, the wording, the signal types and the fallback
 * ordering. Discovery data supplies the defaults from which DowQuery::fromDiscovery builds a
 * starting query, toQueryParameters then writes only what the kind takes, and DowResponse groups
 * the returned rows by signal type. Parsing is lenient: missing parts become fallbacks, zeros or
 * empty lists, and malformed entries are skipped.
 */
#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {

// These keys also form the last path segment in dowKindPath, so changing one changes the address
// requested. The switch has no default label, which lets compiler warnings point out a newly added
// kind; the range case breaks out to the final return so every path yields a value.
std::string dowKindKey(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "level";
    case DowKind::swing:
      return "swing";
    case DowKind::trendline:
      return "trendline";
    case DowKind::range:
      break;
  }
  return "range";
}

std::string dowKindPath(DowKind kind) {
  // Levels live at the root path, the others one segment below: level gives /api/dow, swing gives
  // /api/dow/swing.
  return kind == DowKind::level ? "/api/dow" : "/api/dow/" + dowKindKey(kind);
}

std::string dowKindTitle(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "Level Breakouts";
    case DowKind::swing:
      return "Swing Breakouts";
    case DowKind::trendline:
      return "Trendline Breakouts";
    case DowKind::range:
      break;
  }
  return "Range Breakouts";
}

std::string dowKindLabel(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "Levels";
    case DowKind::swing:
      return "Swings";
    case DowKind::trendline:
      return "Trendlines";
    case DowKind::range:
      break;
  }
  return "Ranges";
}

// The returned reference points at a function static, so it stays valid for the rest of the
// program. Some names occur under two kinds, such as nearSupport for levels and trendlines, so a
// signal type alone does not identify its kind.
const std::vector<std::string>& dowKindSignalTypes(DowKind kind) {
  static const std::vector<std::string> level = {"breakout", "breakdown", "nearResistance",
                                                 "nearSupport"};
  static const std::vector<std::string> swing = {"brokeSwingHigh", "brokeSwingLow", "nearSwingHigh",
                                                 "nearSwingLow"};
  static const std::vector<std::string> trendline = {"breaksResistance", "breaksSupport",
                                                     "nearResistance", "nearSupport"};
  static const std::vector<std::string> range = {"breakoutZone", "breakdownZone",
                                                 "breakoutLongZone", "breakdownLongZone"};
  switch (kind) {
    case DowKind::level:
      return level;
    case DowKind::swing:
      return swing;
    case DowKind::trendline:
      return trendline;
    case DowKind::range:
      break;
  }
  return range;
}

std::string dowKindDefaultSort(DowKind kind) {
  if (kind == DowKind::level) return "strength";
  return kind == DowKind::range ? "width" : "change";
}

std::string dowKindDefaultDirection(DowKind kind) {
  // Ascending order goes with the range kind's width sort, putting the narrowest ranges first.
  return kind == DowKind::range ? "asc" : "desc";
}

// Gives an empty object when the defaults are absent or of another type, so fromDiscovery can look
// up keys without checking first.
nlohmann::json DowDiscovery::defaults() const {
  const auto* d = member(raw, "defaults");
  return d && d->is_object() ? *d : nlohmann::json::object();
}

std::vector<std::string> DowDiscovery::sortKeys() const {
  std::vector<std::string> out;
  const auto* list = member(raw, "sortKeys");
  if (!list || !list->is_array()) return out;
  for (const auto& item : *list) {
    std::string key = asString(&item);
    if (!key.empty()) out.push_back(std::move(key));
  }
  return out;
}

DowDiscovery DowDiscovery::fromJson(const nlohmann::json& object) {
  // The whole object is kept because defaults() and sortKeys() read from it on demand; only the
  // sectors are parsed here.
  DowDiscovery d{.raw = object};
  const auto* list = member(object, "sectors");
  if (list && list->is_array()) {
    for (const auto& item : *list) {
      if (!item.is_object()) continue;
      DowSector s{asString(member(item, "slug")), asString(member(item, "displayName"))};
      // A sector without a slug is dropped, while one without a name shows its slug: a lone slug
      // of "banks" is displayed as "banks".
      if (s.slug.empty()) continue;
      if (s.displayName.empty()) s.displayName = s.slug;
      d.sectors.push_back(std::move(s));
    }
  }
  return d;
}

DowQuery DowQuery::fromDiscovery(DowKind kind, const DowDiscovery& discovery) {
  const nlohmann::json d = discovery.defaults();
  auto whole = [&](const char* key, std::int64_t fallback) {
    // The fallback applies only when no number could be read, so a limit of 0 from the server
    // stays 0 and does not become 50. For text, by contrast, an empty string counts as missing.
    return asInt(member(d, key)).value_or(fallback);
  };
  auto real = [&](const char* key, double fallback) {
    return asDouble(member(d, key)).value_or(fallback);
  };
  auto text = [&](const char* key, std::string fallback) {
    std::string v = asString(member(d, key));
    return v.empty() ? fallback : v;
  };
  DowQuery q;
  q.breakoutWithinDays = whole("breakoutWithinDays", 1);
  q.minTouches = whole("minTouches", 3);
  q.proximity = real("proximity", 0.01);
  q.strength = whole("strength", 3);
  q.targetCount = whole("targetCount", 2);
  q.shortWindow = whole("shortWindow", 10);
  q.longWindow = whole("longWindow", 20);
  q.maxWidthPct = real("maxWidthPct", 5);
  q.minIndecisionBars = whole("minIndecisionBars", 3);
  q.limit = whole("limit", 50);
  q.sort = text("sort", dowKindDefaultSort(kind));
  q.direction = text("direction", dowKindDefaultDirection(kind));
  return q;
}

std::vector<std::pair<std::string, std::string>> DowQuery::toQueryParameters(DowKind kind) const {
  std::vector<std::pair<std::string, std::string>> p;
  // The closing parameters shared by every kind. The offset is fixed at 0, so each request starts
  // from the first row and limit alone bounds the page.
  auto tail = [&] {
    if (sector) p.emplace_back("sector", *sector);
    p.emplace_back("sort", sort);
    p.emplace_back("direction", direction);
    p.emplace_back("limit", std::to_string(limit));
    p.emplace_back("offset", "0");
  };
  // Ranges have their own parameters and return early, so the breakout age, proximity and strength
  // are never sent for them.
  if (kind == DowKind::range) {
    p.emplace_back("shortWindow", std::to_string(shortWindow));
    p.emplace_back("longWindow", std::to_string(longWindow));
    p.emplace_back("maxWidthPct", queryNumber(maxWidthPct));
    p.emplace_back("minIndecisionBars", std::to_string(minIndecisionBars));
    tail();
    return p;
  }
  p.emplace_back("breakoutWithinDays", std::to_string(breakoutWithinDays));
  p.emplace_back("proximity", queryNumber(proximity));
  p.emplace_back("strength", std::to_string(strength));
  // A date set on the query is left out for every kind but trendlines.
  if (kind == DowKind::trendline && date) p.emplace_back("date", asApiDate(*date));
  tail();
  if (kind == DowKind::level) p.emplace_back("minTouches", std::to_string(minTouches));
  if (kind == DowKind::swing) p.emplace_back("targetCount", std::to_string(targetCount));
  return p;
}

const std::vector<DowRow>& DowResponse::listFor(const std::string& type) const {
  // A static empty list gives the returned reference something lasting to point at when the type
  // is absent.
  static const std::vector<DowRow> none;
  const auto it = lists.find(type);
  return it == lists.end() ? none : it->second;
}

// Read from the reply's own counts and not from the rows, so it need not equal the size of
// listFor.
std::int64_t DowResponse::countFor(const std::string& type) const {
  const auto it = counts.find(type);
  return it == counts.end() ? 0 : it->second;
}

bool DowResponse::didFallBack() const {
  // Both days must be known. A request for 9 June answered with 6 June is a fallback; a reply
  // without a requested day is not.
  return dateDay && requestedDay && *dateDay != *requestedDay;
}

DowResponse DowResponse::fromJson(const nlohmann::json& object) {
  DowResponse r;
  if (const auto* counts = member(object, "counts"); counts && counts->is_object()) {
    for (const auto& [type, value] : counts->items()) {
      r.counts[type] = asInt(&value).value_or(0);
    }
  }
  if (const auto* lists = member(object, "lists"); lists && lists->is_object()) {
    for (const auto& [type, value] : lists->items()) {
      // Indexing creates the entry before the array check, so a type with a malformed value still
      // gets an empty list.
      std::vector<DowRow>& rows = r.lists[type];
      if (!value.is_array()) continue;
      for (const auto& item : value) {
        if (item.is_object()) rows.push_back(DowRow{item});
      }
    }
  }
  r.date = asDate(member(object, "date"));
  r.requestedDate = asDate(member(object, "requestedDate"));
  r.generatedAt = asDate(member(object, "generatedAt"));
  // The same fields are read again as calendar days, so didFallBack compares days and ignores any
  // time of day.
  r.dateDay = asDay(member(object, "date"));
  r.requestedDay = asDay(member(object, "requestedDate"));
  return r;
}

}  // namespace veltaro
