#include "app/features/stock/repositories/stock_snapshot_codec.h"

#include <cctype>

#include "app/core/models/json_fields.h"
#include "app/core/state/worker_threads.h"
#include "app/features/stock/repositories/backend_values.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

using B = BackendJson;

std::vector<StockModel> mapStocks(const nlohmann::json& list) {
  std::vector<StockModel> out;
  out.reserve(list.size());
  for (const auto& element : list) {
    if (element.is_object()) out.push_back(mapBackendStock(element));
  }
  return out;
}

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

MarketIndexModel mapIndexCommon(const nlohmann::json& map, const char* type) {
  MarketIndexModel m;
  m.id = B::asInt(B::firstOf(map, {"id"}));
  m.index = B::asText(B::firstOf(map, {"index"}));
  m.type = type;
  m.key = slugifyIndexName(m.index);
  m.change = B::asDouble(B::firstOf(map, {"change"}));
  m.perChange = B::asDouble(B::firstOf(map, {"perChange", "percentageChange"}));
  m.high = B::asDouble(B::firstOf(map, {"high"}));
  m.low = B::asDouble(B::firstOf(map, {"low"}));
  m.previousClose = B::asDouble(B::firstOf(map, {"previousClose"}));
  m.generatedTime = B::asText(B::firstOf(map, {"generatedTime"}));
  m.turnover = B::asDouble(B::firstOf(map, {"turnover"}));
  m.volume = B::asDouble(B::firstOf(map, {"volume", "quantity"}));
  m.transactions = B::asDouble(B::firstOf(map, {"transactions"}));
  return m;
}

}  // namespace

std::vector<StockModel> StockSnapshotCodec::decodeRest(const nlohmann::json& body) {
  const auto* stocks = jsonfield::find(body, "stocks");
  if (!stocks || !stocks->is_array()) return {};
  return mapStocks(*stocks);
}

std::optional<std::vector<StockModel>> StockSnapshotCodec::decodeLive(std::string_view text) {
  noteJsonWork();
  const auto json = nlohmann::json::parse(text);
  const auto* stocks = jsonfield::find(json, "stocks");
  if (!stocks || !stocks->is_array()) return std::nullopt;
  return mapStocks(*stocks);
}

nlohmann::ordered_json StockSnapshotCodec::encodeCache(const std::vector<StockModel>& stocks) {
  auto list = nlohmann::ordered_json::array();
  list.get_ref<nlohmann::ordered_json::array_t&>().reserve(stocks.size());
  for (const auto& s : stocks) list.push_back(s.toJson());
  return list;
}

StockModel mapBackendStock(const nlohmann::json& map) {
  StockModel s;
  s.symbol = upper(B::asText(B::firstOf(map, {"symbol"})));
  s.changePercent =
      B::asDouble(B::firstOf(map, {"percentageChange", "perChange", "changePercent"}));
  s.companyName = B::asText(B::firstOf(map, {"companyName", "company"}));
  s.highPrice = B::asDouble(B::firstOf(map, {"highPrice", "high"}));
  s.id = B::asInt(B::firstOf(map, {"securityId", "id"}));
  s.instrumentType = B::asText(B::firstOf(map, {"instrumentType"}));
  s.lowPrice = B::asDouble(B::firstOf(map, {"lowPrice", "low"}));
  s.ltp = B::asDouble(B::firstOf(map, {"lastTradedPrice", "ltp"}));
  s.openPrice = B::asDouble(B::firstOf(map, {"openPrice", "open"}));
  s.previousClose = B::asDouble(B::firstOf(map, {"previousClose", "previousDayClose"}));
  if (const auto* change = B::firstOf(map, {"change"})) {
    s.change = B::asDouble(change);
  } else {
    s.change = s.previousClose > 0 ? s.ltp - s.previousClose : 0.0;
  }
  s.sectorName = B::asText(B::firstOf(map, {"sectorName", "sector"}));
  s.sectorId = B::asInt(B::firstOf(map, {"sectorId"}));
  s.subIndexId = B::asInt(B::firstOf(map, {"subIndexId"}));
  if (s.subIndexId == 0) s.subIndexId = subIndexIdFromSector(s.sectorName);
  s.securityName = B::asText(B::firstOf(map, {"securityName"}));
  s.status = B::asText(B::firstOf(map, {"status"}));
  s.totalTradeQuantity = B::asInt(B::firstOf(map, {"totalTradeQuantity", "quantity"}));
  s.totalTradeValue = B::asDouble(B::firstOf(map, {"totalTradeValue", "turnover"}));
  s.closePrice = B::asOptDouble(B::firstOf(map, {"closePrice", "close"}));
  s.totalTrades = B::asOptInt(B::firstOf(map, {"totalTrades", "transactions"}));
  s.fiftyTwoWeekHigh = B::asOptDouble(B::firstOf(map, {"fiftyTwoWeekHigh"}));
  s.fiftyTwoWeekLow = B::asOptDouble(B::firstOf(map, {"fiftyTwoWeekLow"}));
  s.dividendPercent = B::asOptDouble(B::firstOf(map, {"dividendPercent"}));
  return s;
}

MarketIndexModel mapBackendTopIndex(const nlohmann::json& map) {
  MarketIndexModel m = mapIndexCommon(map, "index");
  m.currentValue = B::asDouble(B::firstOf(map, {"close", "currentValue"}));
  m.open = B::asDouble(B::firstOf(map, {"open"}));
  m.close = B::asDouble(B::firstOf(map, {"close"}));
  m.fiftyTwoWeekHigh = B::asDouble(B::firstOf(map, {"fiftyTwoWeekHigh"}));
  m.fiftyTwoWeekLow = B::asDouble(B::firstOf(map, {"fiftyTwoWeekLow"}));
  return m;
}

MarketIndexModel mapBackendSector(const nlohmann::json& map) {
  MarketIndexModel m = mapIndexCommon(map, "sector");
  m.currentValue = B::asDouble(B::firstOf(map, {"currentValue"}));
  return m;
}

std::string slugifyIndexName(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
    name.remove_prefix(1);
  }
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
    name.remove_suffix(1);
  }
  std::string out;
  bool inRun = false;
  for (char ch : name) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  return out;
}

}  // namespace veltaro
