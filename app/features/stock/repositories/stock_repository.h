#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/network/broadcast_stream.h"
#include "app/core/network/sse_event.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/stock/models/broker_model.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/price_history_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class VeltaroApiClient;

// How often at most a live list's snapshot is written while the lists keep coming.
inline constexpr std::chrono::milliseconds kSnapshotWritePeriod{30'000};

template <typename T>
using SharedList = std::shared_ptr<const std::vector<T>>;
using StockListPtr = SharedList<StockModel>;
using IndexListPtr = SharedList<MarketIndexModel>;

// A list an earlier run kept on disk, and when it was kept.
template <typename T>
struct KeptList {
  SharedList<T> list;
  std::chrono::system_clock::time_point keptAt;
};

// A stream of whole lists that hands the latest list to each new listener first.
template <typename T>
class ListStream {
 public:
  using OnData = std::function<void(const SharedList<T>&)>;
  using Listen = std::function<Subscription(OnData onData, std::function<void()> onDone)>;
  using KeptAt =
      std::function<std::optional<std::chrono::system_clock::time_point>(const SharedList<T>&)>;

  ListStream() = default;
  explicit ListStream(Listen listen, KeptAt keptAt = nullptr)
      : listen_(std::move(listen)), keptAt_(std::move(keptAt)) {}

  // For a list the stream handed on from the copy an earlier run kept on disk: when it was kept.
  // None for a list from the backend. Such a list is old data, not an update.
  std::optional<std::chrono::system_clock::time_point> keptAt(const SharedList<T>& list) const {
    return keptAt_ && list ? keptAt_(list) : std::nullopt;
  }

  // A stream that never started (or has ended) only calls `onDone`.
  Subscription listen(OnData onData, std::function<void()> onDone = nullptr) const {
    if (!listen_) {
      if (onDone) onDone();
      return {};
    }
    return listen_(std::move(onData), std::move(onDone));
  }

 private:
  Listen listen_;
  KeptAt keptAt_;
};

// The live-event stream as the hubs use it.
class LiveEventSource {
 public:
  virtual ~LiveEventSource() = default;
  virtual void ensureStarted() = 0;
  virtual Stream<SseEvent> eventsOf(const std::string& name) const = 0;
  // The events named `name` come decoded by `decoder` on the thread that reads the stream
  // (`SseEvent::decoded`); a source that cannot hands them over as they are, and their listener
  // decodes them on its workers.
  virtual void decodeOnStream(const std::string& /*name*/, SseDecoder /*decoder*/) {}
};

// The local box "cache_v2_stocks". Main loop only; callbacks run on the main loop.
class StockSnapshotStore {
 public:
  virtual ~StockSnapshotStore() = default;
  // The value under `key`, or none; a failure when the box cannot be opened.
  virtual void get(const std::string& key,
                   std::function<void(Outcome<std::optional<nlohmann::json>>)> done) = 0;
  // Replaces the value under `key`; `done` gets the write's failure or null.
  virtual void put(const std::string& key, nlohmann::json value,
                   std::function<void(std::exception_ptr)> done) = 0;
};

class BoxStore;
// The snapshot store over a box store (null: the app's).
std::shared_ptr<StockSnapshotStore> makeBoxStockSnapshotStore(BoxStore* store = nullptr);

// A failed read of the backend: a reply other than 200 with an object body. Transport failures
// arrive as the REST client's own errors.
class StockReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stock data every market screen reads. The base has no backend: its streams are empty.
class StockRepository {
 public:
  // `documents`: the cloud document store that holds the operators' broker list (none: the
  // broker-list operations fail with "unavailable").
  explicit StockRepository(std::shared_ptr<CloudDocuments> documents = nullptr)
      : documents_(std::move(documents)) {}
  virtual ~StockRepository() = default;

  virtual ListStream<StockModel> getAllStocksStream() { return {}; }
  virtual ListStream<MarketIndexModel> getMarketIndicesStream() { return {}; }
  virtual ListStream<MarketIndexModel> getSectorsStream() { return {}; }

  // One REST read of the whole list. A reply other than 200 or a failed request completes with a
  // failure (never an empty list that could pass for "no stocks").
  virtual void fetchAllStocks(LifetimeToken owner, std::function<void(Outcome<StockListPtr>)> done);
  // Reads the main indices and the sector sub-indices again over REST (one read for both, a read
  // already out joined); the lists read reach the index and sector streams. `done` hears whether
  // the backend answered: a reply other than 200 or a failed request is a failure, and nothing
  // read then is shown.
  virtual void fetchIndexLists(LifetimeToken owner, std::function<void(Outcome<void>)> done);
  // The live stock list the stock hub last kept on disk (a day old at most), read without
  // starting the hub: none when there is none. The base keeps none.
  virtual void readKeptStocks(LifetimeToken owner,
                              std::function<void(std::optional<KeptList<StockModel>>)> done);
  // The stock, or none when the backend does not list it (404). Other failures complete with a
  // failure.
  virtual void getStockBySymbol(const std::string& symbol, LifetimeToken owner,
                                std::function<void(Outcome<std::optional<StockModel>>)> done);
  // One page of price history (whole market for an empty symbol); `cursor` is the page number.
  // A failed read (no answer, another status than 200, a body that is no page) completes as a
  // failure, not as an empty last page: the list then says it could not load instead of showing
  // a stock that has no history.
  virtual void fetchPriceHistory(const std::optional<std::string>& symbol,
                                 std::optional<std::int64_t> cursor, LifetimeToken owner,
                                 std::function<void(Outcome<PriceHistoryResult>)> done);

  virtual void dispose() {}

  // The operators' broker list, the collection "my_brokers". Each completes once the store has
  // acknowledged the write, with the store's own error on failure (an account without the
  // operator claim gets "permission-denied" and nothing changes).
  //
  // Adds a document with a new id: the broker's texts, "order" one past the highest stored
  // order (0 for an empty list) and "createdAt" the server's time. The order is handed out in
  // one transaction with the list's counter ("nextOrder" of app_config/my_brokers), so adds at
  // the same moment never share one; after deletes and reorders it may lie further on than one
  // past the highest, still after every broker listed.
  void addBroker(const BrokerModel& broker, CloudStatusCallback done);
  // Updates the broker's texts and "updatedAt"; a broker without an id writes nothing and
  // answers "invalid-argument" (an edit that saved nothing is not reported as saved).
  void updateBroker(const BrokerModel& broker, CloudStatusCallback done);
  void deleteBroker(const std::string& id, CloudStatusCallback done);
  // Sets each listed broker's "order" to its position in `brokers`, all in one batch; a broker
  // without an id keeps its position number but writes nothing.
  void reorderBrokers(const std::vector<BrokerModel>& brokers, CloudStatusCallback done);

 protected:
  std::shared_ptr<CloudDocuments> documents_;
};

struct StockRepositoryDeps {
  std::shared_ptr<VeltaroApiClient> client;
  std::shared_ptr<LiveEventSource> events;
  std::shared_ptr<StockSnapshotStore> store;            // null: no snapshot
  std::shared_ptr<CloudDocuments> documents = nullptr;  // the broker list's store
  // The snapshot of a live list is written at most once per period (the newest list of each
  // period, at its end), and the newest one when the repository is disposed.
  std::chrono::milliseconds snapshotPeriod = kSnapshotWritePeriod;
  std::shared_ptr<TimerSource> timers = nullptr;  // null: the app's
};

class StocksHub;
class IndicesHub;

// The backend-backed repository: REST reads, two live list hubs (stocks; indices with sectors)
// fed from the disk snapshot, one REST read and the live events.
class StockRepositoryV2 : public StockRepository {
 public:
  explicit StockRepositoryV2(StockRepositoryDeps deps);
  ~StockRepositoryV2() override;

  ListStream<StockModel> getAllStocksStream() override;
  ListStream<MarketIndexModel> getMarketIndicesStream() override;
  // Listening here alone does not start the indices hub.
  ListStream<MarketIndexModel> getSectorsStream() override;

  void fetchAllStocks(LifetimeToken owner,
                      std::function<void(Outcome<StockListPtr>)> done) override;
  void fetchIndexLists(LifetimeToken owner, std::function<void(Outcome<void>)> done) override;
  void readKeptStocks(LifetimeToken owner,
                      std::function<void(std::optional<KeptList<StockModel>>)> done) override;
  void getStockBySymbol(const std::string& symbol, LifetimeToken owner,
                        std::function<void(Outcome<std::optional<StockModel>>)> done) override;
  void fetchPriceHistory(const std::optional<std::string>& symbol,
                         std::optional<std::int64_t> cursor, LifetimeToken owner,
                         std::function<void(Outcome<PriceHistoryResult>)> done) override;

  // Ends both hubs: every listener's stream ends, later results are dropped.
  void dispose() override;

 private:
  StockRepositoryDeps deps_;
  std::shared_ptr<StocksHub> stocksHub_;
  std::shared_ptr<IndicesHub> indicesHub_;
};

inline constexpr const char* kStockSnapshotBox = "cache_v2_stocks";
inline constexpr std::int64_t kSnapshotMaxAgeMs = 86'400'000;

// Keep-alive providers of the repository. Callers go through `stockRepositoryProvider`.
extern const Provider<std::shared_ptr<StockRepositoryV2>> stockRepositoryV2Provider;
extern const Provider<std::shared_ptr<StockRepository>> stockRepositoryProvider;
// The snapshot store and the live-event source the repository is built with.
extern const Provider<std::shared_ptr<StockSnapshotStore>> stockSnapshotStoreProvider;
extern const Provider<std::shared_ptr<LiveEventSource>> stockLiveEventSourceProvider;

}  // namespace veltaro
