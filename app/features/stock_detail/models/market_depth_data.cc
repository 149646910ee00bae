#include "app/features/stock_detail/models/market_depth_data.h"

#include <cmath>
#include <stdexcept>

#include "app/features/stock_detail/models/lenient_json.h"

namespace veltaro {

namespace {

// A failure the reply itself reports, in the text form of a plain failure: "Exception: " and what
// it says.
[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error("Exception: " + message);
}

// The reply's failure when `success` is exactly false.
void throwIfFailed(const nlohmann::json& value, const char* fallback) {
  const auto success = value.find("success");
  if (success == value.end() || !success->is_boolean() || success->get<bool>()) return;
  const auto* error = detail_json::at(value, "error");
  fail(error ? *detail_json::text(error) : std::string(fallback));
}

// `data`, an empty object when absent or null; another kind throws.
nlohmann::json dataOf(const nlohmann::json& value) {
  const auto* data = detail_json::at(value, "data");
  if (data == nullptr) return nlohmann::json::object();
  if (!data->is_object()) throw std::runtime_error("Malformed reply: data is not an object");
  return *data;
}

std::vector<DepthOrder> levels(const nlohmann::json& data, const char* key) {
  std::vector<DepthOrder> out;
  const auto* list = detail_json::at(data, key);
  if (list == nullptr) return out;
  if (!list->is_array()) throw std::runtime_error(std::string("Malformed reply: ") + key);
  for (const auto& level : *list) {
    if (!level.is_object()) throw std::runtime_error(std::string("Malformed level in ") + key);
    out.push_back(DepthOrder::fromJson(level));
  }
  return out;
}

std::int64_t total(const nlohmann::json& data, const char* key) {
  const auto* value = detail_json::at(data, key);
  if (value == nullptr) return 0;
  if (!value->is_number()) throw std::runtime_error(std::string("Malformed reply: ") + key);
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return static_cast<std::int64_t>(std::trunc(value->get<double>()));
}

const char* typeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::array:
      return "List";
    case nlohmann::json::value_t::string:
      return "String";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::null:
      return "Null";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "int";
    case nlohmann::json::value_t::number_float:
      return "double";
    default:
      return "Object";
  }
}

}  // namespace

MarketDepthResponse parseMarketDepthResult(const nlohmann::json& value) {
  if (!value.is_object()) {
    fail(std::string("Unexpected response format: ") + typeName(value));
  }
  throwIfFailed(value, "Failed to fetch market depth");
  const nlohmann::json data = dataOf(value);
  auto buy = levels(data, "buyMarketDepthList");
  auto sell = levels(data, "sellMarketDepthList");
  return {.marketDepth = MarketDepth(std::move(buy), std::move(sell)),
          .totalBuyQty = total(data, "totalBuyQty"),
          .totalSellQty = total(data, "totalSellQty")};
}

double depthBuyShare(std::int64_t totalBuy, std::int64_t totalSell) {
  const double sum = static_cast<double>(totalBuy) + static_cast<double>(totalSell);
  return sum >= 1 ? static_cast<double>(totalBuy) / sum : 0;
}

std::vector<CompanyNewsItem> parseCompanyNewsResult(const nlohmann::json& value) {
  if (!value.is_object()) {
    fail(std::string("Unexpected response format: ") + typeName(value));
  }
  throwIfFailed(value, "Failed to fetch company news");
  const nlohmann::json data = dataOf(value);
  std::vector<CompanyNewsItem> out;
  const auto* news = detail_json::at(data, "news");
  if (news == nullptr) return out;
  if (!news->is_array()) throw std::runtime_error("Malformed reply: news is not a list");
  for (const auto& item : *news) {
    if (!item.is_object()) throw std::runtime_error("Malformed reply: a news item");
    out.push_back(CompanyNewsItem::fromJson(item));
  }
  return out;
}

}  // namespace veltaro
