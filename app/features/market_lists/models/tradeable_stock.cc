#include "app/features/market_lists/models/tradeable_stock.h"

#include <stdexcept>

#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

namespace {

[[noreturn]] void fail(const char* key, const char* expected) {
  throw std::invalid_argument(std::string("TradeableStock: '") + key + "' is not " + expected);
}

const CloudJson* present(const CloudJson& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<DateTime> isoDate(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(key, "a date text");
  try {
    return parseDateTimeText(v->get<std::string>());
  } catch (const std::invalid_argument&) {
    fail(key, "a date text");
  }
}

}  // namespace

TradeableStock TradeableStock::fromJson(const CloudJson& j) {
  using namespace premium_fields;
  if (!j.is_object()) throw std::invalid_argument("TradeableStock: not a map");
  TradeableStock s;
  s.id = requiredText(j, "id");
  s.symbol = requiredText(j, "symbol");
  s.note = requiredText(j, "note");
  const auto created = isoDate(j, "createdAt");
  if (!created) fail("createdAt", "present");
  s.createdAt = *created;
  s.updatedAt = isoDate(j, "updatedAt");
  s.createdBy = optionalText(j, "createdBy");
  if (const CloudJson* v = present(j, "isActive")) {
    if (!v->is_boolean()) fail("isActive", "yes or no");
    s.isActive = v->get<bool>();
  }
  return s;
}

TradeableStock TradeableStock::fromDocument(const DocumentSnapshot& document) {
  return fromJson(premium_fields::documentMap(document, {"createdAt", "updatedAt"}));
}

CloudJson TradeableStock::toJson() const {
  CloudJson j = CloudJson::object();
  j["id"] = id;
  j["symbol"] = symbol;
  j["note"] = note;
  j["createdAt"] = createdAt.toIso8601();
  j["updatedAt"] = updatedAt ? CloudJson(updatedAt->toIso8601()) : CloudJson(nullptr);
  j["createdBy"] = createdBy;
  j["isActive"] = isActive;
  return j;
}

std::string tradeableAddedLine(const TradeableStock& stock) {
  return "Added " + journalDate(stock.createdAt, JournalDatePattern::dayMonthYear);
}

}  // namespace veltaro
