// The app's two local boxes: "stocks_cache" (the last stock list, shown before the network
// answers) and "cache_metadata" (the app's device-local key-value store, in which each owner
// keeps its own keys). Nothing here throws: a failure is logged and answered as an empty cache.
#pragma once

#include <exception>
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
  // The stored list decoded with `Stock::fromJson`, or none. Never throws: a list with a map that
  // does not decode is dropped together with its stamp, like one that is not a list of maps.
  template <typename Stock>
  std::optional<std::vector<Stock>> getCachedStocks() {
    auto maps = getCachedStockMaps();
    if (!maps) return std::nullopt;
    try {
      std::vector<Stock> stocks;
      stocks.reserve(maps->size());
      for (const nlohmann::json& m : *maps) stocks.push_back(Stock::fromJson(m));
      return stocks;
    } catch (...) {
      dropDamagedStocks(std::current_exception());
      return std::nullopt;
    }
  }
  // Logs the failure to read the stored list ("BoxCache: failed to read cached stocks"), then
  // empties "stocks_cache" and deletes the stamp; for callers that decode the maps themselves.
  void dropDamagedStocks(const std::exception_ptr& error);
  bool hasNoCache();
  std::optional<std::string> getCachedAsOf();
  bool isCacheFreshFor(const std::optional<std::string>& asOf);
};

extern const Provider<std::shared_ptr<BoxCacheService>> boxCacheServiceProvider;

}  // namespace veltaro
