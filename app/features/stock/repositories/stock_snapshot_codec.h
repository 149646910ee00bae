#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Turns backend payloads into stock lists and a stock list into its stored form. Plain functions:
// the repository runs them on a background worker for the full list.
class StockSnapshotCodec {
 public:
  // The decoded body of GET /api/stocks: its "stocks" list mapped, or empty without one.
  static std::vector<StockModel> decodeRest(const nlohmann::json& body);
  // The data of one "live-stocks" event: its "stocks" list mapped, or no list when the JSON value
  // has none. Throws nlohmann::json::parse_error on text that is not JSON.
  static std::optional<std::vector<StockModel>> decodeLive(std::string_view text);
  // Each stock's storage form, in order.
  static nlohmann::ordered_json encodeCache(const std::vector<StockModel>& stocks);
};

// Backend objects onto the records; several key names for one field, defaults for the rest.
StockModel mapBackendStock(const nlohmann::json& map);
MarketIndexModel mapBackendTopIndex(const nlohmann::json& map);
MarketIndexModel mapBackendSector(const nlohmann::json& map);

// Trimmed, upper-cased, every run of characters outside A-Z and 0-9 replaced by one "_".
std::string slugifyIndexName(std::string_view name);

}  // namespace veltaro
