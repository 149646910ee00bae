#include "app/features/market_lists/models/tradeable_stock.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/core/utils/text.h"

#include "app/core/utils/strict_fields.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

TradeableStock TradeableStock::fromJson(const CloudJson& j) {
  // Named in full: a file batched with this one may have readers of the same names.
  using premium_fields::optionalText;
  using premium_fields::requiredText;
  using namespace strict_fields;
  if (!j.is_object()) throw std::invalid_argument("TradeableStock: not a map");
  TradeableStock s;
  s.id = requiredText(j, "id");
  s.symbol = requiredText(j, "symbol");
  s.note = requiredText(j, "note");
  s.createdAt = requiredIsoDate(j, "createdAt", "TradeableStock");
  s.updatedAt = optionalIsoDate(j, "updatedAt", "TradeableStock");
  s.createdBy = premium_fields::optionalText(j, "createdBy");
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
  j["createdAt"] = storedWallText(createdAt);
  j["updatedAt"] = updatedAt ? CloudJson(storedWallText(*updatedAt)) : CloudJson(nullptr);
  j["createdBy"] = createdBy;
  j["isActive"] = isActive;
  return j;
}

std::string tradeableSymbol(const std::string& typed) {
  std::string symbol = trimmed(typed);
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return symbol;
}

std::optional<std::string> tradeableSymbolProblem(const std::string& typed) {
  const std::string symbol = tradeableSymbol(typed);
  if (symbol.empty()) return "Please enter a stock symbol";
  const bool plain = symbol.size() <= 20 && std::all_of(symbol.begin(), symbol.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) != 0;
                     });
  if (!plain) return "Please enter a valid stock symbol";
  return std::nullopt;
}

std::string tradeableAddedLine(const TradeableStock& stock) {
  return "Added " + journalDate(stock.createdAt, JournalDatePattern::dayMonthYear);
}

}  // namespace veltaro
