/*
 * Turns the scanner's JSON into records, and a query back into request parameters. Parsing is
 * lenient: a missing or wrongly typed field becomes an empty value or a default, so callers test
 * for emptiness instead of catching errors. A discovery keeps its raw JSON, and
 * PvaQuery::fromDiscovery later reads the first query's values out of it. User changes then pass
 * through copyWith, and toQueryParameters writes the result in the form its mode needs.
 */
#include "app/features/price_volume/models/pva_models.h"

#include "app/core/models/json_values.h"

namespace veltaro {

using nlohmann::json;

namespace {

std::optional<std::chrono::system_clock::time_point> momentOf(const json& j, const char* key) {
  const json* v = member(j, key);
  if (!v || !v->is_string()) return std::nullopt;
  return parseIsoMoment(v->get_ref<const std::string&>());
}

// Finds a bucket's rows by linear search, or appends an empty list, which keeps the buckets in the
// order met. The pointer goes into the vector, so a later call that appends can invalidate it: use
// it before asking for another bucket.
std::vector<PvaRow>* listNamed(std::vector<std::pair<std::string, std::vector<PvaRow>>>& lists,
                               const std::string& key) {
  for (auto& [k, rows] : lists) {
    if (k == key) return &rows;
  }
  lists.emplace_back(key, std::vector<PvaRow>{});
  return &lists.back().second;
}

}  // namespace

PvaResponse PvaResponse::fromJson(const json& j) {
  PvaResponse r;
  if (const json* counts = member(j, "counts"); counts && counts->is_object()) {
    for (const auto& [k, v] : counts->items()) r.counts[k] = asInt(&v).value_or(0);
  }
  const json* lists = member(j, "lists");
  // A non-empty `lists` object wins. Otherwise the flat `results` array is sorted into buckets, by
  // the answer's own `bucket` or, when that is empty, by the row's.
  if (lists && lists->is_object() && !lists->empty()) {
    for (const auto& [k, v] : lists->items()) {
      std::vector<PvaRow>& rows = *listNamed(r.lists, k);
      // The bucket has its entry by now, so one whose value is no array is kept with no rows.
      if (!v.is_array()) continue;
      for (const json& item : v) {
        if (item.is_object()) rows.push_back(PvaRow{item});
      }
    }
  } else if (const json* results = member(j, "results"); results && !results->is_null()) {
    const std::string bucket = asString(member(j, "bucket"));
    if (results->is_array()) {
      for (const json& item : *results) {
        if (!item.is_object()) continue;
        PvaRow row{item};
        listNamed(r.lists, bucket.empty() ? row.bucket() : bucket)->push_back(std::move(row));
      }
    }
  }
  const json* live = member(j, "live");
  // Only a JSON true counts; a text "true" or a 1 leaves the answer not live.
  r.live = live && live->is_boolean() && live->get<bool>();
  r.asOfDate = momentOf(j, "asOfDate");
  r.fetchedAt = momentOf(j, "fetchedAt");
  r.sessionPace = asDouble(member(j, "sessionPace"));
  return r;
}

std::int64_t PvaResponse::countFor(const std::string& bucket) const {
  auto it = counts.find(bucket);
  return it == counts.end() ? 0 : it->second;
}

const std::vector<PvaRow>& PvaResponse::listFor(const std::string& bucket) const {
  // Static, because the reference returned for an unknown bucket must outlive the call.
  static const std::vector<PvaRow> kNone;
  for (const auto& [k, rows] : lists) {
    if (k == bucket) return rows;
  }
  return kNone;
}

PvaSector PvaSector::fromJson(const json& j) {
  PvaSector s{asString(member(j, "slug")), asString(member(j, "displayName"))};
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

PvaDiscovery PvaDiscovery::fromJson(const json& j) {
  PvaDiscovery d;
  d.raw = asMap(&j);
  if (const json* sectors = member(j, "sectors"); sectors && sectors->is_array()) {
    for (const json& item : *sectors) {
      if (!item.is_object()) continue;
      PvaSector s = PvaSector::fromJson(item);
      if (!s.slug.empty()) d.sectors.push_back(std::move(s));
    }
  }
  return d;
}

std::vector<std::string> PvaDiscovery::sortKeys() const {
  std::vector<std::string> out;
  if (const json* keys = member(raw, "sortKeys"); keys && keys->is_array()) {
    for (const json& k : *keys) {
      std::string t = asString(&k);
      if (!t.empty()) out.push_back(std::move(t));
    }
  }
  return out;
}

json PvaDiscovery::defaults() const {
  return asMap(member(raw, "defaults"));
}

PvaQuery PvaQuery::copyWith(const Changes& c) const {
  PvaQuery q = *this;
  // A clear flag beats a value, since an absent optional already means unchanged and cannot also
  // mean none.
  if (c.clearSector) {
    q.sector.reset();
  } else if (c.sector) {
    q.sector = c.sector;
  }
  if (c.volMultiplier) q.volMultiplier = *c.volMultiplier;
  if (c.sort) q.sort = *c.sort;
  if (c.direction) q.direction = *c.direction;
  if (c.isLive) q.isLive = *c.isLive;
  if (c.clearBucket) {
    q.bucket.reset();
  } else if (c.bucket) {
    q.bucket = c.bucket;
  }
  return q;
}

PvaQuery PvaQuery::fromDiscovery(const PvaDiscovery& discovery) {
  const json d = discovery.defaults();
  // isLive, sector and bucket stay at their initial values here; the notifier puts the mode and
  // bucket back afterwards.
  PvaQuery q;
  q.period = static_cast<int>(asInt(member(d, "period")).value_or(20));
  q.volMultiplier = asDouble(member(d, "volMultiplier")).value_or(1.5);
  q.minChangePct = asDouble(member(d, "minChangePct")).value_or(1.0);
  q.lookbackDays = static_cast<int>(asInt(member(d, "lookbackDays")).value_or(60));
  q.sort = asString(member(d, "sort"));
  if (q.sort.empty()) q.sort = "volumeRatio";
  q.direction = asString(member(d, "direction"));
  if (q.direction.empty()) q.direction = "desc";
  q.limit = static_cast<int>(asInt(member(d, "limit")).value_or(50));
  return q;
}

std::vector<std::pair<std::string, std::string>> PvaQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out = {
      {"period", std::to_string(period)},
      {"volMultiplier", queryNumber(volMultiplier)},
      {"minChangePct", queryNumber(minChangePct)}};
  if (isLive) {
    if (bucket && !bucket->empty()) out.emplace_back("bucket", *bucket);
    if (sector) out.emplace_back("sector", *sector);
    // Live scans carry the direction as a sign: "volumeRatio" with "desc" goes out as
    // "-volumeRatio", and a key that already starts with a minus gets no second one.
    const bool signedSort = direction == "desc" && sort.rfind('-', 0) != 0;
    out.emplace_back("sort", signedSort ? "-" + sort : sort);
  } else {
    out.emplace_back("lookbackDays", std::to_string(lookbackDays));
    if (sector) out.emplace_back("sector", *sector);
    out.emplace_back("sort", sort);
    out.emplace_back("direction", direction);
  }
  out.emplace_back("limit", std::to_string(limit));
  out.emplace_back("offset", std::to_string(offset));
  return out;
}

}  // namespace veltaro
