#pragma once

// The one live source of the market summary: the copy kept on disk (at most 24 hours old), the
// REST snapshot, the live `market-summary` and `market-status` events, and a watchdog that asks
// the snapshot again when the event stream has been quiet for a minute.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/broadcast_stream.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

class VeltaroApiClient;
class BoxStore;

// The local box "cache_v2_market". Main loop only; callbacks run on the main loop.
class MarketSummaryStore {
 public:
  virtual ~MarketSummaryStore() = default;
  // The value under `key`, or none; a failure when the box cannot be opened.
  virtual void get(const std::string& key,
                   std::function<void(Outcome<std::optional<nlohmann::json>>)> done) = 0;
  // Replaces the value under `key`; `done` gets the write's failure or null.
  virtual void put(const std::string& key, nlohmann::json value,
                   std::function<void(std::exception_ptr)> done) = 0;
  // Replaces the value under `key` for a caller that does not wait for the disk: `failed` hears
  // only of a failure, so a write that lands costs the main loop nothing more.
  virtual void putUnwaited(const std::string& key, nlohmann::json value,
                           std::function<void(std::exception_ptr)> failed) {
    put(key, std::move(value), [failed = std::move(failed)](std::exception_ptr error) {
      if (error && failed) failed(error);
    });
  }
};

// The store over a box store (null: the app's).
std::shared_ptr<MarketSummaryStore> makeBoxMarketSummaryStore(BoxStore* store = nullptr);

// A stream of summaries whose new listeners first get the last summary, at once.
class MarketSummaryStream {
 public:
  using OnData = std::function<void(const MarketSummary&)>;
  using Listen = std::function<Subscription(OnData onData, std::function<void()> onDone)>;

  MarketSummaryStream() = default;
  explicit MarketSummaryStream(Listen listen) : listen_(std::move(listen)) {}
  Subscription listen(OnData onData, std::function<void()> onDone = nullptr) const {
    if (!listen_) {
      if (onDone) onDone();
      return {};
    }
    return listen_(std::move(onData), std::move(onDone));
  }

 private:
  Listen listen_;
};

using DeviceClock = std::function<std::chrono::system_clock::time_point()>;

struct MarketRepositoryDeps {
  std::shared_ptr<VeltaroApiClient> client;
  std::shared_ptr<LiveEventSource> events;
  std::shared_ptr<MarketSummaryStore> store;  // null: no disk copy
  std::shared_ptr<TimerSource> timers;        // null: the main loop's
  DeviceClock now;                            // null: the system clock
};

class MarketSummaryHub;

class MarketRepositoryV2 {
 public:
  static constexpr const char* kBox = "cache_v2_market";
  static constexpr const char* kCacheKey = "market_summary";
  static constexpr std::int64_t kMaxCacheAgeMs = 86'400'000;
  static constexpr std::chrono::seconds kWatchdogPeriod{30};
  static constexpr std::chrono::seconds kQuietLimit{60};
  static constexpr std::chrono::seconds kReconcileSpacing{10};

  explicit MarketRepositoryV2(MarketRepositoryDeps deps);
  virtual ~MarketRepositoryV2();
  MarketRepositoryV2(const MarketRepositoryV2&) = delete;
  MarketRepositoryV2& operator=(const MarketRepositoryV2&) = delete;

  // The first call creates the hub; it starts with its first listener and then runs until
  // `dispose`, whether listeners come and go.
  MarketSummaryStream getMarketSummaryStream();
  // A fresh snapshot now (after the app returns to the foreground). Nothing before the hub
  // started. `done` runs when the request has been answered.
  virtual void refreshNow(std::function<void()> done = {});
  // A snapshot when the live data look stale; at most one at a time and one per 10 seconds.
  virtual void reconcileStatusFromSnapshot(std::function<void()> done = {});
  // Ends every listener's stream and stops the hub.
  void dispose();

  // The last summary the hub emitted (none before the first, or without a hub).
  std::optional<MarketSummary> lastSummary() const;
  // The live stream's events named `name` as they arrive, before anything decodes them (none
  // without a stream); does not start the stream.
  Stream<SseEvent> liveEventsOf(const std::string& name) const;

 private:
  MarketRepositoryDeps deps_;
  std::shared_ptr<MarketSummaryHub> hub_;
};

// The device clock the market data layer reads (tests put a fake one in its place).
extern const Provider<DeviceClock, Notify::always> marketDeviceClockProvider;
extern const Provider<std::shared_ptr<MarketSummaryStore>> marketSummaryStoreProvider;
extern const Provider<std::shared_ptr<MarketRepositoryV2>> marketRepositoryV2Provider;

}  // namespace veltaro
