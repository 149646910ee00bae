/*
 * Converts between the floor sheet's JSON and its typed records, and builds the query that asks
 * for a page. Reading is lenient: each part of the reply is read on its own, and a missing or
 * mistyped part leaves the defaults in place. Brokers and timestamps arrive in several shapes, so
 * two helpers bring them to one form before a row is stored. Query and sort names use the same
 * member id fields that the rows are read from.
 */
#include "app/features/brokers/models/floor_sheet.h"

#include <chrono>
#include <cstdio>

#include "app/core/models/json_values.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

// An object supplies both id and name, and the separate number is then ignored. Otherwise a text
// broker is the name and the number gives the id: "Alpha" with 58 becomes id "58", name "Alpha".
// Only when both end up empty is there no broker.
std::optional<BrokerInfo> wrapBroker(const nlohmann::json* broker, const nlohmann::json* number) {
  if (broker != nullptr && broker->is_object()) {
    return BrokerInfo{asString(member(*broker, "id")), asString(member(*broker, "name"))};
  }
  const std::string name =
      broker != nullptr && broker->is_string() ? broker->get<std::string>() : "";
  std::string id;
  if (number != nullptr && number->is_number()) {
    id = std::to_string(asInt(number).value_or(0));
  } else if (number != nullptr && number->is_string()) {
    id = number->get<std::string>();
  }
  if (name.empty() && id.empty()) return std::nullopt;
  return BrokerInfo{id, name};
}

// The written fields of an ISO-8601 stamp on the exchange's clock: a stamp with a zone is moved
// to Nepal time (UTC+5:45), one without is taken as written.
void splitTimestamp(const nlohmann::json* value, FloorSheetItem& item) {
  const std::string text = asString(value);
  if (text.empty()) return;
  DateTime parsed;
  try {
    parsed = parseBackendDateTimeText(text);
  } catch (const std::exception&) {
    // Text that cannot be parsed is shown as it came, with no business date, so one odd stamp does
    // not fail the whole page.
    item.tradeTime = text;
    return;
  }
  using namespace std::chrono;
  // The moment on Nepal's clock (a stamp without a zone is Nepal time, as written).
  const std::int64_t micros =
      parsed.microsecondsSinceEpoch +
      static_cast<std::int64_t>(MarketTime::kNepalOffset.count()) * 1'000'000;
  // floor rounds toward the past even before 1970, which keeps the time of day between 00:00:00
  // and 23:59:59.
  const sys_seconds at = floor<std::chrono::seconds>(sys_time<microseconds>{microseconds{micros}});
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  // The assignment copies the text, so the buffer can be reused for the date.
  item.tradeTime = buffer;
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  item.businessDate = buffer;
}

// The fallback covers only a value asInt cannot give; a 0 that was sent is kept.
std::int64_t intOr(const nlohmann::json& object, const char* key, std::int64_t fallback) {
  return asInt(member(object, key)).value_or(fallback);
}

}  // namespace

FloorSheetResult parseFloorSheetResponse(const nlohmann::json& body) {
  FloorSheetResult result;
  // A body that is not an object yields no items, zero totals and page 1 of 1.
  if (!body.is_object()) return result;
  if (const auto* content = member(body, "content"); content && content->is_array()) {
    for (const auto& row : *content) {
      // Entries that are not objects are dropped, so there can be fewer items than the page's
      // array has entries.
      if (!row.is_object()) continue;
      FloorSheetItem item;
      item.contractId = intOr(row, "contractId", 0);
      item.symbol = asString(member(row, "symbol"));
      item.companyName = asString(member(row, "companyName"));
      item.quantity = intOr(row, "quantity", 0);
      item.rate = asDouble(member(row, "rate")).value_or(0);
      item.amount = asDouble(member(row, "amount")).value_or(0);
      item.buyerBroker = wrapBroker(member(row, "buyerBroker"), member(row, "buyerMemberId"));
      item.sellerBroker = wrapBroker(member(row, "sellerBroker"), member(row, "sellerMemberId"));
      splitTimestamp(member(row, "timestamp"), item);
      // A JSON null leaves the address unset instead of storing some text for it.
      if (const auto* icon = member(row, "iconUrl"); icon && !icon->is_null()) {
        item.iconUrl = icon->is_string() ? icon->get<std::string>() : asString(icon);
      }
      result.items.push_back(std::move(item));
    }
  }
  if (const auto* summary = member(body, "summary"); summary && summary->is_object()) {
    result.summary.totalAmount = asDouble(member(*summary, "totalAmount")).value_or(0);
    result.summary.totalQuantity = intOr(*summary, "totalQuantity", 0);
    result.summary.totalTrades = intOr(*summary, "totalTrades", 0);
  }
  if (const auto* pagination = member(body, "pagination"); pagination && pagination->is_object()) {
    result.pagination.currentPage = intOr(*pagination, "currentPage", 1);
    result.pagination.totalPages = intOr(*pagination, "totalPages", 1);
    result.pagination.totalItems = intOr(*pagination, "totalItems", 0);
    // The fallback equals the size that floorSheetQuery asks for; change the two together.
    result.pagination.pageSize = intOr(*pagination, "pageSize", 100);
  }
  return result;
}

// Buyer and seller sort by member id, not by broker name. The last return covers a value outside
// the enumerators.
std::string floorSheetSortKey(FloorSheetSortField field) {
  switch (field) {
    case FloorSheetSortField::symbol:
      return "symbol";
    case FloorSheetSortField::buyer:
      return "buyerMemberId";
    case FloorSheetSortField::seller:
      return "sellerMemberId";
    case FloorSheetSortField::quantity:
      return "quantity";
    case FloorSheetSortField::rate:
      return "rate";
    case FloorSheetSortField::amount:
      return "amount";
  }
  return "symbol";
}

// The page number is sent as given, without a range check. Filters left out do not appear in the
// query at all, not even with an empty value.
QueryParameters floorSheetQuery(std::int64_t page, const std::string& symbol,
                                const FloorSheetFiltersState& filters,
                                const std::optional<FloorSheetSort>& sort) {
  QueryParameters query{{"page", std::to_string(page)}, {"size", "100"}};
  auto put = [&](const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty()) query.add(key, *value);
  };
  put("symbol", symbol);
  put("date", filters.date);
  put("buyerMemberId", filters.buyerBroker);
  put("sellerMemberId", filters.sellerBroker);
  // Field and direction are sent together or not at all; a sort on amount with descending set
  // gives sortBy "amount" and sortOrder "desc".
  if (sort) {
    query.add("sortBy", floorSheetSortKey(sort->field));
    query.add("sortOrder", sort->descending ? "desc" : "asc");
  }
  return query;
}

}  // namespace veltaro
