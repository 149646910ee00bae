// The app's two local boxes: "stocks_cache" (the last stock list, shown before the network
// answers) and "cache_metadata" (the app's device-local key-value store, in which each owner
// keeps its own keys). Nothing here throws: a failure is logged and answered as an empty cache.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/platform/box_store.h"
#include "app/core/state/provider.h"

namespace veltaro {

class BoxCacheService {
 public:
  static constexpr const char* kStocksBox = "stocks_cache";
  static constexpr const char* kMetadataBox = "cache_metadata";

  // Opens both boxes in `store` (default: the app's); `done` runs on the main loop afterwards,
  // whether they opened or not.
  static void init(std::function<void()> done = {}, BoxStore* store = nullptr);
  static bool ready();
  // Forgets the open boxes (tests).
  static void resetForTesting();

  // The "cache_metadata" box when it is open, else null.
  static std::shared_ptr<Box> metadataBox();

  // Stores the stocks' JSON maps in list order and their "as of" stamp.
  void cacheStocks(const std::vector<nlohmann::json>& stockMaps, const std::string& asOf,
                   std::function<void()> done = {});
  // The stored list's maps (keys as text, nested lists and maps kept), or none. A list that is
  // not a list of maps is dropped together with its stamp.
  std::optional<std::vector<nlohmann::json>> getCachedStockMaps();
  // The stored list decoded with `Stock::fromJson`.
  template <typename Stock>
  std::optional<std::vector<Stock>> getCachedStocks() {
    auto maps = getCachedStockMaps();
    if (!maps) return std::nullopt;
    std::vector<Stock> stocks;
    stocks.reserve(maps->size());
    for (const nlohmann::json& m : *maps) stocks.push_back(Stock::fromJson(m));
    return stocks;
  }
  bool hasNoCache();
  std::optional<std::string> getCachedAsOf();
  bool isCacheFreshFor(const std::optional<std::string>& asOf);
};

extern const Provider<std::shared_ptr<BoxCacheService>> boxCacheServiceProvider;

}  // namespace veltaro
