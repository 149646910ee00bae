#include "app/features/market_lists/models/tradeable_stock.h"

#include <stdexcept>

#include "app/core/utils/strict_fields.h"
#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

TradeableStock TradeableStock::fromJson(const CloudJson& j) {
  using namespace premium_fields;
  using namespace strict_fields;
  if (!j.is_object()) throw std::invalid_argument("TradeableStock: not a map");
  TradeableStock s;
  s.id = requiredText(j, "id");
  s.symbol = requiredText(j, "symbol");
  s.note = requiredText(j, "note");
  s.createdAt = requiredIsoDate(j, "createdAt", "TradeableStock");
  s.updatedAt = optionalIsoDate(j, "updatedAt", "TradeableStock");
  s.createdBy = optionalText(j, "createdBy");
  s.isActive = flagOr(j, "isActive", true, "TradeableStock");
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
