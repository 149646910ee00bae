#include "app/features/stock/models/price_history_model.h"

#include <cctype>

#include "app/features/stock/models/record_fields.h"
#include "app/features/stock/repositories/backend_values.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr const char* kRecord = "_PriceHistoryModel";

template <typename F, typename... M>
void forEachField(F&& f, M&... m) {
  f("symbol", m.symbol...);
  f("date", m.date...);
  f("open", m.open...);
  f("high", m.high...);
  f("low", m.low...);
  f("close", m.close...);
  f("volume", m.volume...);
  f("turnover", m.turnover...);
  f("transactions", m.transactions...);
  f("averageTradedPrice", m.averageTradedPrice...);
  f("change", m.change...);
  f("changePercent", m.changePercent...);
}

}  // namespace

PriceHistoryModel PriceHistoryModel::fromJson(const nlohmann::json& json) {
  PriceHistoryModel m;
  forEachField(jsonfield::FieldReader{json, kRecord}, m);
  return m;
}

nlohmann::ordered_json PriceHistoryModel::toJson() const {
  auto json = nlohmann::ordered_json::object();
  forEachField(jsonfield::FieldWriter{json}, *this);
  return json;
}

PriceHistoryModel PriceHistoryModel::fromApi(const nlohmann::json& row) {
  using B = BackendJson;
  PriceHistoryModel m;
  m.symbol = B::asText(B::firstOf(row, {"symbol"}));
  for (auto& c : m.symbol) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  m.date = B::asText(B::firstOf(row, {"date"}));
  m.open = B::asDouble(B::firstOf(row, {"open"}));
  m.high = B::asDouble(B::firstOf(row, {"high"}));
  m.low = B::asDouble(B::firstOf(row, {"low"}));
  m.close = B::asDouble(B::firstOf(row, {"close"}));
  m.turnover = B::asDouble(B::firstOf(row, {"turnover"}));
  m.volume = B::asInt(B::firstOf(row, {"volume"}));
  m.transactions = B::asInt(B::firstOf(row, {"transactions"}));
  m.averageTradedPrice = 0;
  const double previousClose = B::asDouble(B::firstOf(row, {"previousClose"}));
  m.change = previousClose > 0 ? m.close - previousClose : 0.0;
  m.changePercent = B::asDouble(B::firstOf(row, {"percentChange", "changePercent"}));
  return m;
}

std::string PriceHistoryModel::formattedTurnover() const {
  if (turnover >= 10000000) return toFixed(turnover / 10000000, 2) + " Cr";
  if (turnover >= 100000) return toFixed(turnover / 100000, 2) + " L";
  return toFixed(turnover, 0);
}

std::string PriceHistoryModel::formattedVolume() const {
  const auto v = static_cast<double>(volume);
  if (volume >= 10000000) return toFixed(v / 10000000, 2) + " Cr";
  if (volume >= 100000) return toFixed(v / 100000, 2) + " L";
  return groupIndian(volume);
}

std::string PriceHistoryModel::formattedChangePercent() const {
  return (changePercent >= 0 ? "+" : "") + toFixed(changePercent, 2) + "%";
}

std::string PriceHistoryModel::toString() const {
  jsonfield::FieldText text("PriceHistoryModel");
  forEachField(text, *this);
  return text.str();
}

bool PriceHistoryModel::operator==(const PriceHistoryModel& other) const {
  jsonfield::FieldsEqual same;
  forEachField(same, *this, other);
  return same.equal;
}

std::optional<PriceHistoryResult> readPriceHistoryPage(const nlohmann::json& body,
                                                       std::int64_t page) {
  if (!body.is_object()) return std::nullopt;
  PriceHistoryResult result;
  const auto* content = jsonfield::find(body, "content");
  if (content && content->is_array()) {
    for (const auto& row : *content) {
      if (row.is_object()) result.items.push_back(PriceHistoryModel::fromApi(row));
    }
  }
  result.hasMore = result.items.size() == kPriceHistoryPageSize;
  const auto* pagination = jsonfield::find(body, "pagination");
  if (pagination && pagination->is_object()) {
    const auto currentPage = BackendJson::asInt(jsonfield::find(*pagination, "currentPage"));
    const auto totalPages = BackendJson::asInt(jsonfield::find(*pagination, "totalPages"));
    if (totalPages > 0) result.hasMore = currentPage < totalPages;
  }
  if (result.hasMore) result.nextCursor = page + 1;
  return result;
}

PriceHistoryState PriceHistoryState::copyWith(
    bool newIsLoadingMore, std::optional<std::vector<PriceHistoryModel>> newItems,
    std::optional<bool> newHasMore, std::optional<std::string> newError,
    std::optional<std::int64_t> newCursor, bool clearCursor) const {
  PriceHistoryState next = *this;
  next.isLoadingMore = newIsLoadingMore;
  if (newItems) next.items = std::move(*newItems);
  if (newHasMore) next.hasMore = *newHasMore;
  if (newError) next.error = std::move(newError);
  if (clearCursor) {
    next.nextCursor.reset();
  } else if (newCursor) {
    next.nextCursor = newCursor;
  }
  return next;
}

}  // namespace veltaro
