/*
 * Turns the decoded JSON of the accumulation and distribution queries into rows with paging, and
 * turns results and queries back into JSON and query parameters. For a longer listing, the caller
 * passes the rows it already has into parseBrokerAnalysisResponse, which appends the new page and
 * notes the next page number in lastDocId. The parsers do not report a malformed body as an error:
 * figures that can't be read get defaults, so failure() is a separate way to build an unsuccessful
 * result.
 */
#include "app/features/brokers/models/acc_dist_response.h"

#include "app/core/models/json_values.h"

namespace veltaro {

using nlohmann::json;
using nlohmann::ordered_json;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<AccQtyBand>& standardAccQtyBands() {
  static const std::vector<AccQtyBand> kBands = {
      {5000, 11000, "5K – 11K"}, {20000, 26000, "20K – 26K"}, {40000, 51000, "40K – 51K"}};
  return kBands;
}

// Copies the matching rows in their stored order; entries itself stays as it was.
std::vector<AccDistEntry> AccDistResponse::accumulators() const {
  std::vector<AccDistEntry> out;
  for (const AccDistEntry& e : entries) {
    if (e.isAccumulator()) out.push_back(e);
  }
  return out;
}

std::vector<AccDistEntry> AccDistResponse::distributors() const {
  std::vector<AccDistEntry> out;
  for (const AccDistEntry& e : entries) {
    if (e.isDistributor()) out.push_back(e);
  }
  return out;
}

// Rows, paging and counts keep their defaults, so hasMore is false and no next page is offered.
AccDistResponse AccDistResponse::failure(std::string timeframe, std::string message) {
  AccDistResponse r;
  r.success = false;
  r.timeframe = std::move(timeframe);
  r.error = std::move(message);
  return r;
}

// success stays true and error unset, which tells "nothing found" apart from failure().
AccDistResponse AccDistResponse::empty(std::string timeframe) {
  AccDistResponse r;
  r.timeframe = std::move(timeframe);
  return r;
}

// ordered_json writes keys in the order they are first assigned, so moving a line here changes the
// output.
ordered_json accDistEntryJson(const AccDistEntry& e) {
  ordered_json out;
  out["symbol"] = e.symbol;
  out["broker_id"] = e.brokerId;
  out["broker_name"] = e.brokerName;
  out["buy_qty"] = e.buyQty;
  out["buy_amt"] = e.buyAmt;
  out["sell_qty"] = e.sellQty;
  out["sell_amt"] = e.sellAmt;
  out["sector"] = e.sector;
  return out;
}

ordered_json AccDistResponse::toJson() const {
  // An unset text becomes null instead of being dropped, so its key is present either way.
  auto text = [](const std::optional<std::string>& v) {
    return v ? ordered_json(*v) : ordered_json(nullptr);
  };
  ordered_json out;
  out["success"] = success;
  out["timeframe"] = timeframe;
  ordered_json rows = ordered_json::array();
  for (const AccDistEntry& e : entries) rows.push_back(accDistEntryJson(e));
  out["entries"] = std::move(rows);
  out["error"] = text(error);
  out["updatedAt"] = nullptr;
  out["hasMore"] = hasMore;
  out["lastDocId"] = text(lastDocId);
  out["totalCount"] = totalCount;
  out["currentPage"] = currentPage;
  out["dateRange"] = text(dateRange);
  return out;
}

AccDistResponse parseBrokerAnalysisResponse(const json& body, AccDistTimeframe timeframe,
                                            const std::vector<AccDistEntry>& existing) {
  const json paging = asMap(member(body, "pagination"));
  const json summary = asMap(member(body, "summary"));
  AccDistResponse r;
  r.timeframe = std::string(accDistTimeframeKey(timeframe));
  // Both page figures fall back to 1; without paging, 1 < 1 is false and hasMore stays false.
  r.currentPage = asInt(member(paging, "currentPage")).value_or(1);
  const std::int64_t totalPages = asInt(member(paging, "totalPages")).value_or(1);
  const std::int64_t totalRows = asInt(member(summary, "totalRows")).value_or(0);
  const AccDistPage page = parseAccDistPage(body);
  r.entries = existing;
  // Rows are appended without looking for duplicates, so passing the same page in again lists its
  // rows twice.
  r.entries.insert(r.entries.end(), page.entries.begin(), page.entries.end());
  r.hasMore = r.currentPage < totalPages;
  // On page 2 of 5 this stores "3"; on the last page lastDocId stays unset.
  if (r.hasMore) r.lastDocId = std::to_string(r.currentPage + 1);
  // Without a positive total from the server, the count is that of the rows gathered so far,
  // `existing` included.
  r.totalCount = totalRows >= 1 ? totalRows : static_cast<std::int64_t>(r.entries.size());
  r.dateRange = page.dateRange;
  return r;
}

AccDistEntry accDistEntryFromDocument(const json& data) {
  AccDistEntry e;
  e.symbol = asString(member(data, "symbol"));
  e.brokerId = asString(member(data, "broker_id"));
  e.brokerName = asString(member(data, "broker_name"));
  e.sector = asString(member(data, "sector"));
  e.buyQty = asInt(member(data, "buy_qty")).value_or(0);
  e.sellQty = asInt(member(data, "sell_qty")).value_or(0);
  e.buyAmt = asDouble(member(data, "buy_amt")).value_or(0);
  e.sellAmt = asDouble(member(data, "sell_amt")).value_or(0);
  return e;
}

QueryParameters accDistQueryParameters(const AccDistQuery& q) {
  QueryParameters out = {{"page", std::to_string(q.page)}, {"size", std::to_string(q.size)}};
  // One date serves as both start and end, giving a single day; the duration is then not sent.
  if (q.date) {
    out.add("start", *q.date);
    out.add("end", *q.date);
  } else {
    out.add("duration", std::string(accDistTimeframeDuration(q.timeframe)));
  }
  if (q.symbol && !q.symbol->empty()) out.add("symbol", *q.symbol);
  if (q.sector && !q.sector->empty()) out.add("sector", *q.sector);
  // Both bounds go out together, 5000 and 11000 for the first standard band; the label is not
  // sent.
  if (q.band) {
    out.add("minAccQty", std::to_string(q.band->min));
    out.add("maxAccQty", std::to_string(q.band->max));
  }
  return out;
}

TopBrokersSide parseTopBrokersSide(const json& body) {
  TopBrokersSide side;
  if (const json* content = member(body, "content"); content && content->is_array()) {
    for (const json& row : *content) {
      // One malformed row is skipped without losing the rest of the list.
      if (!row.is_object()) continue;
      TopBrokerEntry e{asString(member(row, "brokerId")), asString(member(row, "brokerName")),
                       asDouble(member(row, "amount")).value_or(0)};
      if (!e.brokerId.empty()) side.rows.push_back(std::move(e));
    }
  }
  // A JSON null counts as no range, so dateRange stays unset instead of holding text made from
  // null.
  if (const json* range = member(body, "dateRange"); range && !range->is_null()) {
    side.dateRange = asString(range);
  }
  return side;
}

}  // namespace veltaro
