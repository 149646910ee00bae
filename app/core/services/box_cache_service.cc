/*
 * Keeps the last stock list and its "as of" stamp on disk, through two boxes held in one
 * process-wide record that every service object shares. Opening runs in two steps, stocks and then
 * metadata, and the record is filled only when both succeed. Until then reads answer empty and
 * writes only report completion. A list that cannot be read back is dropped with its stamp, so the
 * next read starts clean.
 */
#include "app/core/services/box_cache_service.h"

#include <stdexcept>

#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// Replaced as a whole, never field by field, so `ready` is true only after both opens have
// succeeded.
struct Boxes {
  bool ready = false;
  std::shared_ptr<Box> stocks;
  std::shared_ptr<Box> metadata;
};

Boxes& boxes() {
  static Boxes b;
  return b;
}

void initFailed(const std::exception_ptr& error) {
  boxes() = Boxes{};
  AppLogger::e("BoxCache: init failed; running without a disk cache", error, currentStackTrace());
}

}  // namespace

void BoxCacheService::init(std::function<void()> done, BoxStore* store) {
  BoxStore* s = store != nullptr ? store : &BoxStore::instance();
  // Shared by both callbacks so that each path through them ends in one call; the test is needed
  // because calling an empty std::function throws.
  auto finish = [done = std::move(done)] {
    if (done) done();
  };
  s->openBox(kStocksBox, [s, finish](Outcome<std::shared_ptr<Box>> stocks) {
    if (!stocks.ok()) {
      initFailed(stocks.error());
      finish();
      return;
    }
    // The capture keeps the stocks box alive while the second box opens; nothing is published in
    // between.
    s->openBox(kMetadataBox,
               [finish, stocksBox = stocks.value()](Outcome<std::shared_ptr<Box>> metadata) {
                 if (!metadata.ok()) {
                   initFailed(metadata.error());
                 } else {
                   boxes() = Boxes{true, stocksBox, metadata.value()};
                 }
                 finish();
               });
  });
}

bool BoxCacheService::ready() {
  return boxes().ready;
}

void BoxCacheService::resetForTesting() {
  boxes() = Boxes{};
}

std::shared_ptr<Box> BoxCacheService::metadataBox() {
  return boxes().ready ? boxes().metadata : nullptr;
}

void BoxCacheService::cacheStocks(const std::vector<nlohmann::json>& stockMaps,
                                  const std::string& asOf, std::function<void()> done) {
  if (!ready()) {
    if (done) postToMainLoop(std::move(done));
    return;
  }
  auto logFailure = [](const Outcome<void>& r) {
    if (!r.ok()) AppLogger::e("BoxCache: failed to cache stocks", r.error());
  };
  // This copy keeps writing to the same box even if the shared record is reset before the list is
  // stored.
  std::shared_ptr<Box> metadata = boxes().metadata;
  boxes().stocks->put("data", nlohmann::json(stockMaps),
                      [metadata, asOf, logFailure, done = std::move(done)](Outcome<void> r) {
                        if (!r.ok()) {
                          logFailure(r);
                          if (done) done();
                          return;
                        }
                        // The stamp follows only a stored list. Written first, it could mark an
                        // older list as fresh when the list's own write fails.
                        metadata->put("stocks_asOf", asOf, [logFailure, done](Outcome<void> r2) {
                          logFailure(r2);
                          if (done) done();
                        });
                      });
}

std::optional<std::vector<nlohmann::json>> BoxCacheService::getCachedStockMaps() {
  if (!ready()) return std::nullopt;
  try {
    std::optional<nlohmann::json> data = boxes().stocks->get("data");
    if (!data) return std::nullopt;
    if (!data->is_array()) throw std::runtime_error("stored stock list is not a list");
    std::vector<nlohmann::json> maps;
    maps.reserve(data->size());
    for (nlohmann::json& item : *data) {
      // One bad item rejects the whole list: [{...}, 3] throws at 3, and the handler below drops
      // everything instead of returning one stock.
      if (!item.is_object()) throw std::runtime_error("stored stock is not a map");
      maps.push_back(std::move(item));
    }
    return maps;
  } catch (...) {
    dropDamagedStocks(std::current_exception());
    return std::nullopt;
  }
}

void BoxCacheService::dropDamagedStocks(const std::exception_ptr& error) {
  AppLogger::e("BoxCache: failed to read cached stocks", error);
  if (!ready()) return;
  try {
    boxes().stocks->clear();
    boxes().metadata->remove("stocks_asOf");
  } catch (...) {
  }
}

bool BoxCacheService::hasNoCache() {
  return !ready() || !boxes().stocks->containsKey("data");
}

std::optional<std::string> BoxCacheService::getCachedAsOf() {
  if (!ready()) return std::nullopt;
  std::optional<nlohmann::json> v = boxes().metadata->get("stocks_asOf");
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

bool BoxCacheService::isCacheFreshFor(const std::optional<std::string>& asOf) {
  // Tested first because two empty optionals compare equal: with no stamp stored, a missing `asOf`
  // would otherwise count as fresh.
  if (!asOf || asOf->empty()) return false;
  return getCachedAsOf() == asOf;
}

const Provider<std::shared_ptr<BoxCacheService>> boxCacheServiceProvider(
    "boxCacheServiceProvider", [](Ref&) { return std::make_shared<BoxCacheService>(); });

}  // namespace veltaro
