#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/network/broadcast_stream.h"
#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// The disk copy of the stock list kept under the market's "as of" stamp (the `stocks_cache`
// box). Main loop only; implementations do their disk work off it.
class StockListCache {
 public:
  virtual ~StockListCache() = default;
  virtual bool hasNoCache() = 0;
  virtual void getCachedStocks(
      std::function<void(std::optional<std::vector<StockModel>>)> done) = 0;
  virtual bool isCacheFreshFor(const std::optional<std::string>& asOf) = 0;
  // The market's "as of" stamp the kept list was stored under (none: not known).
  virtual std::optional<std::string> cachedAsOf() { return std::nullopt; }
  virtual void cacheStocks(StockListPtr stocks, const std::string& asOf) = 0;
};

// What the stock list needs of the market summary: the status and the "as of" stamp.
struct StockMarketSummary {
  std::string marketStatus;
  std::optional<std::string> asOf;
  bool operator==(const StockMarketSummary&) const = default;
};

// The market summary as the stock list follows it: none until the first summary arrives. The
// market-summary hub feeds it with `set`.
class StockMarketSummaryFeed : public Notifier<std::optional<StockMarketSummary>> {
 public:
  std::optional<StockMarketSummary> build() override { return std::nullopt; }
  void set(StockMarketSummary summary) { setState(std::move(summary)); }
};

extern const NotifierProvider<StockMarketSummaryFeed> stockMarketSummaryProvider;
// The disk copy; none when the local store could not be opened.
extern const Provider<std::shared_ptr<StockListCache>> stockListCacheProvider;

// Whether the stock list shown is current: a failed read over a shown list (a refresh, or the
// read a market decision makes) marks it stale until the next good read or live list.
extern const NotifierProvider<RefreshHealthNotifier> stockListHealthProvider;

// The one list of every listed stock: the disk copy at once (the list stored under the market's
// stamp, else the live list the stock hub kept), the live stream while the market
// is open, and otherwise one REST read stored under the market's stamp. A failed read never
// replaces a shown list and is never stored; it marks the list stale
// (`stockListHealthProvider`).
class StockNotifier : public Notifier<AppState<StockListPtr>> {
 public:
  AppState<StockListPtr> build() override;
  // Renews the list on demand; never throws and never sets the loading state. `done` runs once
  // the read has answered (also when it failed). While the market is open the live stream is
  // attached again and the list read once besides, so a backend that cannot be reached says so;
  // that read replaces the list only when no live list came while it was out, and is not stored.
  virtual void refresh(std::function<void()> done = {});

  bool streamActive() const { return streamActive_; }

 private:
  // With no stored list: the live list the stock hub kept on disk, when there is one.
  void showKeptLiveList();
  void loadCacheForInstantDisplay();
  void onMarketSummary(const std::optional<StockMarketSummary>& previous,
                       const std::optional<StockMarketSummary>& next);
  void serveCacheOrFetch(const std::optional<std::string>& asOf);
  void fetchAndStore(const std::optional<std::string>& asOf, const char* errorLine,
                     std::function<void()> done = {}, bool live = false);
  void cacheCurrentStocks(const std::optional<std::string>& asOf);
  void attachStream();
  void detachStream();
  void setFailure(const std::exception_ptr& error);

  std::shared_ptr<StockListCache> cache_;
  std::shared_ptr<StockRepository> repository_;
  Subscription subscription_;
  bool streamActive_ = false;
  // Live lists received; a read made while the stream runs lands only when none came meanwhile.
  unsigned long pushes_ = 0;
  // The stream hands its newest list to a new listener at once: that one is no new push.
  bool attaching_ = false;
  std::optional<StockMarketSummary> lastSummary_;
};

extern const NotifierProvider<StockNotifier> stockProvider;

}  // namespace veltaro
