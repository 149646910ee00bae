/*
 * Builds a scan's starting filters from the backend's defaults and flattens filters into ordered
 * key and value pairs, with key names that depend on the concept.
 */
#include "app/features/smc/models/smc_query.h"

namespace veltaro {

SmcQuery SmcQuery::fromDiscovery(SmcConcept kind, const SmcDiscovery& discovery) {
  // The local copy must outlive the lookups below, since member returns pointers into it.
  const nlohmann::json d = discovery.defaults();
  SmcQuery q;
  q.sort = asString(member(d, "sort"));
  if (q.sort.empty()) q.sort = SmcConceptX::defaultSort(kind);
  q.direction = asString(member(d, "direction"));
  if (q.direction.empty()) q.direction = "asc";
  q.lookbackDays = asInt(member(d, "lookbackDays"));
  q.limit = asInt(member(d, "limit")).value_or(50);
  return q;
}

std::vector<std::pair<std::string, std::string>> SmcQuery::toQueryParameters(
    SmcConcept kind) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (sector) out.emplace_back("sector", *sector);
  if (bucket) out.emplace_back(SmcConceptX::bucketParam(kind), *bucket);
  // A bias left set under another concept is dropped here.
  if (bias && kind == SmcConcept::structure) out.emplace_back("bias", *bias);
  if (!sort.empty()) out.emplace_back("sort", sort);
  out.emplace_back("direction", direction);
  if (lookbackDays) out.emplace_back("lookbackDays", std::to_string(*lookbackDays));
  // Needs both a fresh key for this concept and the switch on; "false" is never sent.
  if (const auto fresh = SmcConceptX::freshParam(kind); fresh && freshOnly) {
    out.emplace_back(*fresh, "true");
  }
  out.emplace_back("limit", std::to_string(limit));
  out.emplace_back("offset", "0");
  return out;
}

}  // namespace veltaro
