#include "app/features/stock/repositories/stock_repository.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "app/core/models/json_fields.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/network/sse_client.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/frame_batch.h"
#include "app/core/state/worker_threads.h"
#include "app/core/utils/market_time.h"
#include "app/features/stock/repositories/stock_log.h"
#include "app/features/stock/repositories/stock_snapshot_codec.h"
#include "app/features/stock/repositories/stock_snapshot_queues.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// Where the stock hub keeps its live list's snapshot.
constexpr const char* kLiveStocksKey = "live_stocks";

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string upperAscii(std::string text) {
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A list handed to the screens; the last holder lets go of it on the main loop, so its records are
// freed on a worker.
template <typename T>
SharedList<T> share(std::vector<T> list) {
  return SharedList<T>(new std::vector<T>(std::move(list)), [](const std::vector<T>* done) {
    detail::submitToWorkers([done] { delete done; });
  });
}

// A decoded list as the worker that decoded it hands it over: the stock list with its figures.
template <typename T>
SharedList<T> readyList(std::vector<T> list) {
  if constexpr (std::is_same_v<T, StockModel>) {
    auto figures = std::make_shared<const StockListFigures>(stockListFigures(list));
    return makeStockList(std::move(list), std::move(figures));
  } else {
    return share(std::move(list));
  }
}

}  // namespace

namespace {

// Reads the list a hub kept under `key` on a worker: none when there is none, it is older than a
// day or it does not read as a list.
template <typename T>
void readKeptListSnapshot(StockSnapshotStore& store, const std::string& key,
                          const std::string& name, LifetimeToken owner,
                          std::function<void(std::optional<KeptList<T>>)> done) {
  store.get(key, [name, owner,
                  done = std::move(done)](Outcome<std::optional<nlohmann::json>> read) mutable {
    if (!owner.alive()) return;
    if (!read.ok()) {
      stockLogError(name + ": cache read failed", read.error());
      done(std::nullopt);
      return;
    }
    auto value = std::make_shared<std::optional<nlohmann::json>>(std::move(read).value());
    runAsync(
        owner,
        [value]() -> std::optional<KeptList<T>> {
          noteJsonWork();
          if (!*value) return std::nullopt;
          if ((*value)->is_string()) {
            **value = nlohmann::json::parse((*value)->template get_ref<const std::string&>(),
                                            nullptr, /*allow_exceptions=*/false);
          }
          if (!(*value)->is_object()) return std::nullopt;
          const nlohmann::json& snapshot = **value;
          const auto cachedAt = snapshot.find("_cachedAt");
          if (cachedAt == snapshot.end() || !cachedAt->is_number_integer()) return std::nullopt;
          const std::int64_t keptAtMs = cachedAt->template get<std::int64_t>();
          if (nowMs() - keptAtMs > kSnapshotMaxAgeMs) return std::nullopt;
          const auto data = snapshot.find("data");
          if (data == snapshot.end() || !data->is_array()) return std::nullopt;
          std::vector<T> list;
          list.reserve(data->size());
          for (const auto& element : *data) {
            if (element.is_object()) list.push_back(T::fromJson(element));
          }
          return KeptList<T>{readyList(std::move(list)), std::chrono::system_clock::time_point(
                                                             std::chrono::milliseconds(keptAtMs))};
        },
        [name, done = std::move(done)](Outcome<std::optional<KeptList<T>>> result) {
          if (!result.ok()) {
            stockLogError(name + ": cache read failed", result.error());
            done(std::nullopt);
            return;
          }
          done(std::move(result).value());
        });
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One live list: disk snapshot, one REST read and the live events, replayed to each newcomer.

template <typename T>
class ListHub : public std::enable_shared_from_this<ListHub<T>> {
 public:
  using List = std::vector<T>;
  using ListPtr = SharedList<T>;

  ListHub(std::string name, std::string cacheKey, std::string eventName, StockRepositoryDeps deps)
      : name_(std::move(name)),
        cacheKey_(std::move(cacheKey)),
        eventName_(std::move(eventName)),
        deps_(std::move(deps)),
        persistQueue_([this](ListPtr list, std::function<void(std::exception_ptr)> done) {
          persistNow(std::move(list), std::move(done));
        }),
        timers_(deps_.timers ? deps_.timers : TimerSource::app()),
        writeTimer_(timers_) {}
  virtual ~ListHub() = default;

  ListStream<T> stream() {
    std::weak_ptr<ListHub> weak = this->shared_from_this();
    return ListStream<T>(
        [weak](typename ListStream<T>::OnData onData,
               std::function<void()> onDone) -> Subscription {
          auto self = weak.lock();
          if (!self || self->controller_.isClosed()) {
            if (onDone) onDone();
            return {};
          }
          if (self->latest_) onData(self->latest_);
          Subscription sub =
              self->controller_.stream().listen(std::move(onData), std::move(onDone));
          self->onListen();
          return sub;
        },
        [weak](const ListPtr& list) -> std::optional<std::chrono::system_clock::time_point> {
          auto self = weak.lock();
          if (!self || self->keptList_.lock() != list) return std::nullopt;
          return self->keptAt_;
        });
  }

  virtual void dispose() {
    if (disposed_) return;
    disposed_ = true;
    FrameBatch::app().cancel(this);
    guard_.dispose();
    sseSubscription_.cancel();
    // The stream decodes this list for nobody from now on.
    if (decodesOnStream_) deps_.events->decodeOnStream(eventName_, nullptr);
    decodesOnStream_ = false;
    persistQueue_.close();
    writeTimer_.cancel();
    writeLastList();
    controller_.close();
    lifetime_.end();
  }

  bool disposed() const { return disposed_; }

 protected:
  // Where a list from the backend came from.
  enum class Source { rest, live };

  // The newest list from the backend shown so far, by its source and the moment it stands for.
  // A list is older than it by the records' own time where both carry one; else a REST reply
  // that lands after a live list is the older of the two (the live events always carry the
  // whole current list).
  struct NewestShown {
    std::optional<Source> source;  // none: nothing from the backend shown yet
    std::optional<Moment> asOf;

    // False for a list older than the one shown; else it is the newest now.
    bool take(Source from, const std::optional<Moment>& at) {
      if (source) {
        const bool olderByTime = at && asOf && *at < *asOf;
        const bool olderBySource = !(at && asOf) && from == Source::rest && source == Source::live;
        if (olderByTime || olderBySource) return false;
      }
      source = from;
      asOf = at;
      return true;
    }
  };

  // The REST read; calls `done` with the list to emit, or nothing on a failure (logged).
  virtual void fetchRest(std::function<void(ListPtr)> done) = 0;
  // Decodes live events' data, in the order they came, into one ready list: the newest list
  // they carry (none: they carry no list).
  virtual void decodeSseEvents(std::vector<std::string> data,
                               std::function<void(Outcome<std::optional<ListPtr>>)> done) = 0;
  // Whether each live event carries the whole list, so that of the events waiting to be decoded
  // the newest alone counts.
  virtual bool eachEventCarriesTheWholeList() const { return true; }
  // The decoder the stream runs on the events as it reads them (none: they are decoded here).
  virtual SseDecoder streamDecoder() const { return nullptr; }
  // Hands what the stream decoded of `event` to `done` at once, as `decodeSseEvents` would;
  // false when the event came undecoded.
  virtual bool takeDecoded(const SseEvent& /*event*/,
                           const std::function<void(Outcome<std::optional<ListPtr>>)>& /*done*/) {
    return false;
  }
  // The moment the list's figures stand for, when its records carry one.
  virtual std::optional<Moment> asOfOf(const List&) const { return std::nullopt; }

  // A list read over REST: shown and stored unless the one shown is newer.
  void landRest(ListPtr list) {
    if (!list || disposed_) return;
    stockLogInfo(name_ + ": REST \xE2\x86\x92 " + std::to_string(list->size()));
    emitFromBackend(std::move(list), Source::rest);
  }

  LifetimeToken token() const { return lifetime_.token(); }
  const StockRepositoryDeps& deps() const { return deps_; }
  const std::string& name() const { return name_; }
  SnapshotLifecycleGuard& guard() { return guard_; }

 private:
  void onListen() {
    if (started_ || disposed_) return;
    started_ = true;
    emitFromCache();
    startRest();
    attachSse();
  }

  void emitFromCache() {
    if (disposed_ || !deps_.store) return;
    readKeptListSnapshot<T>(
        *deps_.store, cacheKey_, name_, token(),
        [weak = this->weak_from_this()](std::optional<KeptList<T>> kept) {
          auto self = weak.lock();
          if (!self || self->disposed_ || !kept) return;
          // A list from the backend that landed while the snapshot was decoding is newer.
          if (self->newest_.source) {
            stockLogInfo(self->name_ + ": cache older than the list shown, skipped");
            return;
          }
          const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::system_clock::now() - kept->keptAt);
          stockLogInfo(self->name_ + ": cache emit (" + std::to_string(kept->list->size()) +
                       ", age=" + std::to_string(age.count()) + "ms)");
          self->keptList_ = kept->list;
          self->keptAt_ = kept->keptAt;
          self->emit(std::move(kept->list), false);
        });
  }

  void startRest() {
    if (disposed_) return;
    fetchRest([this](ListPtr list) { landRest(std::move(list)); });
  }

  void attachSse() {
    if (disposed_ || !deps_.events) return;
    sseSubscription_.cancel();
    deps_.events->ensureStarted();
    if (auto decoder = streamDecoder()) {
      deps_.events->decodeOnStream(eventName_, std::move(decoder));
      decodesOnStream_ = true;
    }
    std::weak_ptr<ListHub> weak = this->shared_from_this();
    sseSubscription_ = deps_.events->eventsOf(eventName_).listen([weak](const SseEvent& event) {
      if (auto self = weak.lock()) self->handleSseEvent(event);
    });
  }

  // An event the stream decoded lands at once. Else one decode runs at a time; events that
  // arrive meanwhile wait and are decoded together next (a decoded one among them too, so that
  // the lists land in order): the newest alone when each carries the whole current list, so a
  // main loop that falls behind the stream skips lists instead of piling decoded ones up.
  void handleSseEvent(const SseEvent& event) {
    const auto readAt = SseClient::readAtOfEventInHand();
    if (!decoding_ && takeDecoded(event, [this, readAt](Outcome<std::optional<ListPtr>> result) {
          landLive(std::move(result), readAt);
        })) {
      return;
    }
    if (decoding_) {
      if (eachEventCarriesTheWholeList()) waiting_.clear();
      waiting_.push_back(event.data);
      waitingReadAt_ = readAt;
      return;
    }
    decodeLive({event.data}, readAt);
  }

  void landLive(Outcome<std::optional<ListPtr>> result,
                std::optional<std::chrono::steady_clock::time_point> readAt) {
    if (!result.ok()) {
      stockLogError(name_ + ": SSE " + eventName_ + " parse failed", result.error());
    } else if (auto list = std::move(result).value(); list && *list && !disposed_) {
      stockLogInfo(name_ + ": SSE " + eventName_ + " \xE2\x86\x92 " +
                   std::to_string((*list)->size()));
      emitFromBackend(std::move(*list), Source::live, readAt);
    }
  }

  // The frame that falls due while the events decode waits for their list, so that the records of
  // one push (stocks, indices, summary) change the screens in one frame.
  void decodeLive(std::vector<std::string> data,
                  std::optional<std::chrono::steady_clock::time_point> readAt) {
    decoding_ = true;
    FrameBatch::app().expect(this);
    std::weak_ptr<ListHub> weak = this->shared_from_this();
    decodeSseEvents(std::move(data),
                    guard_.guard<ListPtr>([weak, readAt](Outcome<std::optional<ListPtr>> result) {
                      auto self = weak.lock();
                      if (!self) return;
                      self->decoding_ = false;
                      self->landLive(std::move(result), readAt);
                      FrameBatch::app().settle(self.get());
                      if (!self->waiting_.empty() && !self->disposed_) {
                        self->decodeLive(std::exchange(self->waiting_, {}),
                                         std::exchange(self->waitingReadAt_, std::nullopt));
                      }
                    }));
  }

  // A list from the backend is shown and stored unless the one shown is newer (`NewestShown`).
  void emitFromBackend(ListPtr list, Source source,
                       std::optional<std::chrono::steady_clock::time_point> readAt = std::nullopt) {
    if (disposed_) return;
    if (!newest_.take(source, asOfOf(*list))) {
      stockLogInfo(name_ + ": older than the list shown, dropped");
      return;
    }
    emit(std::move(list), true, readAt);
  }

  // The list reaches the listeners at the next frame; a newer one that comes before then
  // replaces it, so several pushes within one frame are applied once.
  void emit(ListPtr list, bool persist,
            std::optional<std::chrono::steady_clock::time_point> readAt = std::nullopt) {
    if (disposed_) return;
    FrameBatch::app().post(
        this,
        [weak = this->weak_from_this(), list = std::move(list), persist] {
          if (auto self = weak.lock()) self->apply(list, persist);
        },
        readAt);
  }

  void apply(const ListPtr& list, bool persist) {
    if (disposed_) return;
    latest_ = list;
    if (!controller_.isClosed()) controller_.add(list);
    if (persist && deps_.store) keepForDisk(list);
  }

  // The snapshot is written at most once a period: a list that comes within a period of the last
  // write waits for the period's end, replaced by any newer one meanwhile.
  void keepForDisk(const ListPtr& list) {
    toWrite_ = list;
    if (writeTimer_.pending()) return;
    const auto now = timers_->now();
    if (!lastWrite_ || now - *lastWrite_ >= deps_.snapshotPeriod) {
      writeNewest();
      return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*lastWrite_ + deps_.snapshotPeriod - now);
    writeTimer_.start(wait, [this] { writeNewest(); });
  }

  void writeNewest() {
    if (disposed_ || !toWrite_ || toWrite_ == queued_) return;
    lastWrite_ = timers_->now();
    queued_ = toWrite_;
    persistQueue_.add(toWrite_);
  }

  // On the way out: the newest list goes to the store at once, encoded here (the main loop may
  // not turn again to finish a write begun on a worker), unless the store already has it.
  void writeLastList() {
    if (!deps_.store || !toWrite_ || toWrite_ == stored_) return;
    stored_ = toWrite_;
    deps_.store->put(cacheKey_, encodeSnapshot(*toWrite_),
                     [name = name_](std::exception_ptr failure) {
                       if (failure) stockLogError(name + ": cache write failed", failure);
                     });
  }

  // The snapshot as the text of its JSON document: the store keeps it as one string, a fraction
  // of the memory of the document's values (the stock list's some 1.3 MB against 0.4 MB), and it
  // is only ever read whole, at the start, on a worker. A snapshot stored as the document itself
  // reads as well.
  static nlohmann::json encodeSnapshot(const List& list) {
    auto encoded = nlohmann::json::array();
    encoded.get_ref<nlohmann::json::array_t&>().reserve(list.size());
    for (const auto& item : list) encoded.push_back(nlohmann::json(item.toJson()));
    return nlohmann::json{{"_cachedAt", nowMs()}, {"data", std::move(encoded)}}.dump();
  }

  // Encodes on a worker, then writes the snapshot; failures are logged, never passed on.
  void persistNow(ListPtr list, std::function<void(std::exception_ptr)> done) {
    if (disposed_) {
      done(nullptr);
      return;
    }
    runAsync(
        LifetimeToken::always(),
        [list] {
          noteJsonWork();
          return encodeSnapshot(*list);
        },
        [weak = this->weak_from_this(), name = name_, list,
         done = std::move(done)](Outcome<nlohmann::json> encoded) mutable {
          auto self = weak.lock();
          if (!encoded.ok()) {
            stockLogError(name + ": cache write failed", encoded.error());
            done(nullptr);
            return;
          }
          // Nothing is written once the hub is disposed.
          if (!self || self->disposed_) {
            done(nullptr);
            return;
          }
          self->stored_ = list;
          self->deps_.store->put(self->cacheKey_, std::move(encoded).value(),
                                 [name, done](std::exception_ptr failure) {
                                   if (failure)
                                     stockLogError(name + ": cache write failed", failure);
                                   done(nullptr);
                                 });
        });
  }

  std::string name_;
  std::string cacheKey_;
  std::string eventName_;
  // Whether the stream was given this list's decoder.
  bool decodesOnStream_ = false;
  StockRepositoryDeps deps_;
  BroadcastStream<ListPtr> controller_;
  LatestSnapshotWriteQueue<ListPtr> persistQueue_;
  std::shared_ptr<TimerSource> timers_;
  Timer writeTimer_;
  std::optional<TimerSource::TimePoint> lastWrite_;
  // The newest list for the disk, the last one given to the write queue and the last one handed
  // to the store.
  ListPtr toWrite_;
  ListPtr queued_;
  ListPtr stored_;
  SnapshotLifecycleGuard guard_;
  Subscription sseSubscription_;
  ListPtr latest_;
  // Live events are being decoded; the data of those that came meanwhile, and when the newest of
  // them was read off the stream.
  bool decoding_ = false;
  std::vector<std::string> waiting_;
  std::optional<std::chrono::steady_clock::time_point> waitingReadAt_;
  // Whether `latest_` came from the backend, from which source and for which moment.
  NewestShown newest_;
  // The list read from the disk copy, and when that copy was kept.
  std::weak_ptr<const List> keptList_;
  std::chrono::system_clock::time_point keptAt_;
  bool started_ = false;
  bool disposed_ = false;
  Lifetime lifetime_;
};

// ---------------------------------------------------------------------------------------------

class StocksHub final : public ListHub<StockModel> {
 public:
  explicit StocksHub(StockRepositoryDeps deps)
      : ListHub("_StocksHub", kLiveStocksKey, "live-stocks", std::move(deps)),
        decodeQueue_([](std::string payload, DecodeQueue::Callback done) {
          // The queue must always hear back, so the decode is not tied to the hub's lifetime;
          // the hub's guard drops a result that arrives after its disposal.
          runAsync(
              LifetimeToken::always(),
              [payload = std::move(payload)] { return decodeLiveList(payload); }, std::move(done));
        }) {}

  void dispose() override {
    decodeQueue_.close();
    ListHub::dispose();
  }

 protected:
  void fetchRest(std::function<void(ListPtr)> done) override {
    deps().client->get(
        "/api/stocks", token(),
        [this, done = std::move(done)](Outcome<HttpResponse> result) mutable {
          if (!result.ok()) {
            stockLogError(name() + ": REST failed", result.error());
            return;
          }
          auto response = std::make_shared<HttpResponse>(std::move(result).value());
          if (response->statusCode != 200 || !response->data.is_object()) {
            // A failed read is not an empty market: nothing is emitted or stored, so
            // the snapshot and the live events stay.
            stockLogWarning(name() + ": REST non-200 (" + std::to_string(response->statusCode) +
                            ")");
            return;
          }
          runAsync(
              token(),
              [response] { return readyList(StockSnapshotCodec::decodeRest(response->data)); },
              [this, done = std::move(done)](Outcome<ListPtr> decoded) {
                if (!decoded.ok()) {
                  stockLogError(name() + ": REST failed", decoded.error());
                  return;
                }
                deps().client->pricesRefreshed();
                done(std::move(decoded).value());
              });
        });
  }

  // Each event carries the whole list: the newest is the one that counts.
  void decodeSseEvents(std::vector<std::string> data,
                       std::function<void(Outcome<std::optional<ListPtr>>)> done) override {
    decodeQueue_.decode(std::move(data.back()), std::move(done));
  }

  SseDecoder streamDecoder() const override {
    return sseDecoder<std::optional<StockListPtr>>(
        [](const std::string& payload) { return decodeLiveList(payload); });
  }

  bool takeDecoded(const SseEvent& event,
                   const std::function<void(Outcome<std::optional<ListPtr>>)>& done) override {
    const auto decoded = event.decodedAs<std::optional<StockListPtr>>();
    if (!decoded) return false;
    done(*decoded);
    return true;
  }

 private:
  // A live event's list with its figures (none: the event carries no list). Off the main loop.
  static std::optional<StockListPtr> decodeLiveList(const std::string& payload) {
    auto list = StockSnapshotCodec::decodeLive(payload);
    if (!list) return std::nullopt;
    return readyList(std::move(*list));
  }

  using DecodeQueue = SnapshotDecodeQueue<StockListPtr>;
  DecodeQueue decodeQueue_;
};

// ---------------------------------------------------------------------------------------------

class IndicesHub final : public ListHub<MarketIndexModel> {
 public:
  explicit IndicesHub(StockRepositoryDeps deps)
      : ListHub("_IndicesHub", "live_indices", "live-indices", std::move(deps)) {}

  // Replays the last sector list and forwards new ones; does not start the hub.
  ListStream<MarketIndexModel> sectorStream() {
    std::weak_ptr<IndicesHub> weak = std::static_pointer_cast<IndicesHub>(this->shared_from_this());
    return ListStream<MarketIndexModel>([weak](ListStream<MarketIndexModel>::OnData onData,
                                               std::function<void()> onDone) -> Subscription {
      auto self = weak.lock();
      if (!self || self->sectorController_.isClosed()) {
        if (onDone) onDone();
        return {};
      }
      if (self->sectors_) onData(self->sectors_);
      return self->sectorController_.stream().listen(std::move(onData), std::move(onDone));
    });
  }

  void dispose() override {
    FrameBatch::app().cancel(&sectorController_);
    sectorController_.close();
    ListHub::dispose();
  }

 protected:
  // The latest generation time among the indices.
  std::optional<Moment> asOfOf(const List& list) const override {
    std::optional<Moment> latest;
    for (const auto& index : list) {
      const auto t = MarketTime::parse(index.generatedTime);
      if (t && (!latest || *t > *latest)) latest = t;
    }
    return latest;
  }

  // The hub's own first read.
  void fetchRest(std::function<void(ListPtr)> done) override { read(std::move(done), nullptr); }

 public:
  // Reads both lists again over REST, as the first read does; `answered` hears whether the
  // backend answered with the lists (a transport failure, a status other than 200 or a body
  // that is no object is a failure, and nothing is shown or stored). A read already out is
  // joined, not made twice.
  void readAgain(std::function<void(Outcome<void>)> answered) {
    read([this](ListPtr list) { landRest(std::move(list)); }, std::move(answered));
  }

 private:
  // Answers the reads still waiting: the read lists have been handed on, or the read failed.
  void answerReads(const std::exception_ptr& failure) {
    for (auto& waiter : std::exchange(waiters_, {})) {
      if (!waiter) continue;
      waiter(failure ? Outcome<void>::failure(failure) : Outcome<void>::success());
    }
  }

  void read(std::function<void(ListPtr)> land, std::function<void(Outcome<void>)> answered) {
    waiters_.push_back(std::move(answered));
    if (reading_ || disposed()) return;
    reading_ = true;
    deps().client->get(
        "/api/indices", token(), [this, land = std::move(land)](Outcome<HttpResponse> result) {
          reading_ = false;
          if (!result.ok()) {
            stockLogError(name() + ": REST failed", result.error());
            answerReads(result.error());
            return;
          }
          const auto& response = result.value();
          if (response.statusCode != 200 || !response.data.is_object()) {
            const std::string status = std::to_string(response.statusCode);
            stockLogWarning(name() + ": REST non-200 (" + status + ")");
            answerReads(std::make_exception_ptr(
                StockReadError("Could not load the indices (status " + status + ")")));
            return;
          }
          List top;
          if (const auto* list = jsonfield::find(response.data, "top"); list && list->is_array()) {
            for (const auto& item : *list) {
              if (item.is_object()) top.push_back(mapBackendTopIndex(item));
            }
          }
          // The REST reply always carries the sector list (an empty one when "sectors" is not a
          // list); a live event only when its "sectors" is a list.
          const auto* sectors = jsonfield::find(response.data, "sectors");
          publishSectors(share(sectors && sectors->is_array() ? mapSectors(*sectors) : List{}),
                         Source::rest);
          land(share(std::move(top)));
          deps().client->pricesRefreshed();
          answerReads(nullptr);
        });
  }

 protected:
  // An index event may carry the sectors alone, or the top indices alone.
  bool eachEventCarriesTheWholeList() const override { return false; }

  // Parses and maps the events on a worker, in the order they came: each list an event carries
  // replaces the one before, so the newest top list and the newest sector list are what count.
  // The sectors are published when they land; an event that does not parse is logged and the
  // others still count.
  void decodeSseEvents(std::vector<std::string> data,
                       std::function<void(Outcome<std::optional<ListPtr>>)> done) override {
    runAsync(
        LifetimeToken::always(), [data = std::move(data)]() { return decodeEvents(data); },
        [weak = std::weak_ptr<IndicesHub>(
             std::static_pointer_cast<IndicesHub>(this->shared_from_this())),
         done = std::move(done)](const Outcome<Decoded>& result) {
          if (auto self = weak.lock()) {
            self->land(result, done);
          } else if (result.ok()) {
            done(Outcome<std::optional<ListPtr>>::success(std::nullopt));
          } else {
            done(Outcome<std::optional<ListPtr>>::failure(result.error()));
          }
        });
  }

  SseDecoder streamDecoder() const override {
    return sseDecoder<Decoded>([](const std::string& text) { return decodeEvents({text}); });
  }

  bool takeDecoded(const SseEvent& event,
                   const std::function<void(Outcome<std::optional<ListPtr>>)>& done) override {
    const auto decoded = event.decodedAs<Decoded>();
    if (!decoded) return false;
    land(*decoded, done);
    return true;
  }

 private:
  // What index events carry: the newest top list and sector list among them, and the events
  // that did not parse.
  struct Decoded {
    std::optional<ListPtr> top;
    std::optional<ListPtr> sectors;
    std::vector<std::exception_ptr> failures;
  };

  // Off the main loop.
  static Decoded decodeEvents(const std::vector<std::string>& data) {
    noteJsonWork();
    Decoded decoded;
    for (const std::string& text : data) {
      try {
        const auto json = nlohmann::json::parse(text);
        if (!json.is_object()) continue;
        if (const auto* list = jsonfield::find(json, "sectors"); list && list->is_array()) {
          decoded.sectors = share(mapSectors(*list));
        }
        if (const auto* list = jsonfield::find(json, "top"); list && list->is_array()) {
          List top;
          for (const auto& item : *list) {
            if (item.is_object()) top.push_back(mapBackendTopIndex(item));
          }
          decoded.top = share(std::move(top));
        }
      } catch (...) {
        decoded.failures.push_back(std::current_exception());
      }
    }
    return decoded;
  }

  // Logs the events that did not parse and publishes the sectors; `done` gets the top list.
  void land(const Outcome<Decoded>& result,
            const std::function<void(Outcome<std::optional<ListPtr>>)>& done) {
    if (!result.ok()) {
      done(Outcome<std::optional<ListPtr>>::failure(result.error()));
      return;
    }
    const Decoded& decoded = result.value();
    if (!disposed()) {
      for (const auto& failure : decoded.failures) {
        stockLogError(name() + ": SSE live-indices parse failed", failure);
      }
      if (decoded.sectors) publishSectors(*decoded.sectors, Source::live);
    }
    done(Outcome<std::optional<ListPtr>>::success(decoded.top));
  }

  static List mapSectors(const nlohmann::json& list) {
    List sectors;
    for (const auto& item : list) {
      if (item.is_object()) sectors.push_back(mapBackendSector(item));
    }
    return sectors;
  }

  // Like the lists, a new sector list reaches the listeners at the next frame.
  // Like the top list, a sector list is shown unless the one shown is newer.
  void publishSectors(IndexListPtr list, Source source) {
    if (!newestSectors_.take(source, asOfOf(*list))) {
      stockLogInfo(name() + ": sectors older than the ones shown, dropped");
      return;
    }
    FrameBatch::app().post(&sectorController_,
                           [weak = std::weak_ptr<IndicesHub>(
                                std::static_pointer_cast<IndicesHub>(this->shared_from_this())),
                            list = std::move(list)] {
                             auto self = weak.lock();
                             if (!self || self->sectorController_.isClosed()) return;
                             self->sectors_ = list;
                             self->sectorController_.add(list);
                           });
  }

  BroadcastStream<IndexListPtr> sectorController_;
  IndexListPtr sectors_;
  // The newest sector list published.
  NewestShown newestSectors_;
  // A REST read is out; who waits to hear how it ended.
  bool reading_ = false;
  std::vector<std::function<void(Outcome<void>)>> waiters_;
};

// ---------------------------------------------------------------------------------------------

void StockRepository::fetchAllStocks(LifetimeToken owner,
                                     std::function<void(Outcome<StockListPtr>)> done) {
  postToMainLoop(owner, [done = std::move(done)] {
    done(Outcome<StockListPtr>::failure(
        std::make_exception_ptr(StockReadError("No stock backend configured"))));
  });
}

void StockRepository::readKeptStocks(
    LifetimeToken owner, std::function<void(std::optional<KeptList<StockModel>>)> done) {
  postToMainLoop(owner, [done = std::move(done)] { done(std::nullopt); });
}

void StockRepository::fetchIndexLists(LifetimeToken owner,
                                      std::function<void(Outcome<void>)> done) {
  postToMainLoop(owner, [done = std::move(done)] {
    done(Outcome<void>::failure(
        std::make_exception_ptr(StockReadError("No stock backend configured"))));
  });
}

void StockRepository::getStockBySymbol(
    const std::string&, LifetimeToken owner,
    std::function<void(Outcome<std::optional<StockModel>>)> done) {
  postToMainLoop(owner, [done = std::move(done)] {
    done(Outcome<std::optional<StockModel>>::success(std::nullopt));
  });
}

void StockRepository::fetchPriceHistory(const std::optional<std::string>&,
                                        std::optional<std::int64_t>, LifetimeToken owner,
                                        std::function<void(Outcome<PriceHistoryResult>)> done) {
  postToMainLoop(owner, [done = std::move(done)] {
    done(Outcome<PriceHistoryResult>::success(PriceHistoryResult{}));
  });
}

StockRepositoryV2::StockRepositoryV2(StockRepositoryDeps deps)
    : StockRepository(deps.documents), deps_(std::move(deps)) {}

StockRepositoryV2::~StockRepositoryV2() {
  dispose();
}

ListStream<StockModel> StockRepositoryV2::getAllStocksStream() {
  if (!stocksHub_) stocksHub_ = std::make_shared<StocksHub>(deps_);
  return stocksHub_->stream();
}

ListStream<MarketIndexModel> StockRepositoryV2::getMarketIndicesStream() {
  if (!indicesHub_) indicesHub_ = std::make_shared<IndicesHub>(deps_);
  return indicesHub_->stream();
}

ListStream<MarketIndexModel> StockRepositoryV2::getSectorsStream() {
  if (!indicesHub_) indicesHub_ = std::make_shared<IndicesHub>(deps_);
  return indicesHub_->sectorStream();
}

void StockRepositoryV2::fetchAllStocks(LifetimeToken owner,
                                       std::function<void(Outcome<StockListPtr>)> done) {
  const std::shared_ptr<VeltaroApiClient>& client = deps_.client;
  client->get(
      "/api/stocks", owner,
      [owner, client = std::weak_ptr(client),
       done = std::move(done)](Outcome<HttpResponse> result) mutable {
        if (!result.ok()) {
          stockLogError("StockRepositoryV2: /api/stocks failed", result.error());
          done(Outcome<StockListPtr>::failure(result.error()));
          return;
        }
        auto response = std::make_shared<HttpResponse>(std::move(result).value());
        if (response->statusCode != 200 || !response->data.is_object()) {
          const std::string status = std::to_string(response->statusCode);
          stockLogWarning("StockRepositoryV2: /api/stocks non-200 (" + status + ")");
          done(Outcome<StockListPtr>::failure(std::make_exception_ptr(
              StockReadError("Could not load the stock list (status " + status + ")"))));
          return;
        }
        runAsync(
            owner, [response] { return readyList(StockSnapshotCodec::decodeRest(response->data)); },
            [client, done = std::move(done)](Outcome<StockListPtr> list) {
              if (list.ok()) {
                if (auto c = client.lock()) c->pricesRefreshed();
              }
              done(std::move(list));
            });
      });
}

void StockRepositoryV2::readKeptStocks(
    LifetimeToken owner, std::function<void(std::optional<KeptList<StockModel>>)> done) {
  if (!deps_.store) {
    postToMainLoop(owner, [done = std::move(done)] { done(std::nullopt); });
    return;
  }
  readKeptListSnapshot<StockModel>(*deps_.store, kLiveStocksKey, "_StocksHub", owner,
                                   std::move(done));
}

void StockRepositoryV2::fetchIndexLists(LifetimeToken owner,
                                        std::function<void(Outcome<void>)> done) {
  if (!indicesHub_) indicesHub_ = std::make_shared<IndicesHub>(deps_);
  indicesHub_->readAgain([owner, done = std::move(done)](Outcome<void> answered) {
    if (owner.alive()) done(std::move(answered));
  });
}

void StockRepositoryV2::getStockBySymbol(
    const std::string& symbol, LifetimeToken owner,
    std::function<void(Outcome<std::optional<StockModel>>)> done) {
  using Result = Outcome<std::optional<StockModel>>;
  const std::string upper = upperAscii(symbol);
  deps_.client->get(
      "/api/stocks/" + encodePathSegment(upper), owner,
      [upper, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          stockLogError("StockRepositoryV2: getStockBySymbol failed (" + upper + ")",
                        result.error());
          done(Result::failure(result.error()));
          return;
        }
        const auto& response = result.value();
        if (response.statusCode == 404) {
          done(Result::success(std::nullopt));
          return;
        }
        if (response.statusCode == 200 && response.data.is_object()) {
          const auto* stock = jsonfield::find(response.data, "stock");
          done(Result::success(stock && stock->is_object()
                                   ? std::optional<StockModel>(mapBackendStock(*stock))
                                   : std::nullopt));
          return;
        }
        const std::string status = std::to_string(response.statusCode);
        stockLogWarning("StockRepositoryV2: getStockBySymbol non-200 (" + status + ")");
        // Not "no such stock": the read failed.
        done(Result::failure(std::make_exception_ptr(
            StockReadError("Could not load " + upper + " (status " + status + ")"))));
      });
}

void StockRepositoryV2::fetchPriceHistory(const std::optional<std::string>& symbol,
                                          std::optional<std::int64_t> cursor, LifetimeToken owner,
                                          std::function<void(Outcome<PriceHistoryResult>)> done) {
  using Result = Outcome<PriceHistoryResult>;
  const std::string upper = upperAscii(symbol.value_or(""));
  const std::string path = upper.empty()
                               ? std::string("/api/price-history")
                               : "/api/price-history/by-symbol/" + encodePathSegment(upper);
  const std::string label = upper.empty() ? std::string("all") : upper;
  const std::int64_t page = cursor.value_or(1);
  deps_.client->get(
      path, owner,
      [label, page, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          stockLogError("StockRepositoryV2: price-history failed (" + label + ")", result.error());
          done(Result::failure(result.error()));
          return;
        }
        const auto& response = result.value();
        std::optional<PriceHistoryResult> parsed;
        if (response.statusCode == 200) parsed = readPriceHistoryPage(response.data, page);
        if (!parsed) {
          const std::string status = std::to_string(response.statusCode);
          stockLogWarning("StockRepositoryV2: price-history non-200 (" + status + ") for " + label);
          done(Result::failure(std::make_exception_ptr(
              StockReadError("Could not load price history (status " + status + ")"))));
          return;
        }
        done(Result::success(std::move(*parsed)));
      },
      {{"page", std::to_string(page)}, {"size", std::to_string(kPriceHistoryPageSize)}});
}

void StockRepositoryV2::dispose() {
  if (stocksHub_) {
    stocksHub_->dispose();
    stocksHub_.reset();
  }
  if (indicesHub_) {
    indicesHub_->dispose();
    indicesHub_.reset();
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

// The box "cache_v2_stocks" of the app's box store, opened on first use; both hubs share it and
// never close it.
class BoxStockSnapshotStore final : public StockSnapshotStore {
 public:
  explicit BoxStockSnapshotStore(BoxStore* store) : store_(store) {}

  void get(const std::string& key,
           std::function<void(Outcome<std::optional<nlohmann::json>>)> done) override {
    withBox([key, done = std::move(done)](Outcome<std::shared_ptr<Box>> box) {
      if (!box.ok()) {
        done(Outcome<std::optional<nlohmann::json>>::failure(box.error()));
        return;
      }
      done(Outcome<std::optional<nlohmann::json>>::success(box.value()->get(key)));
    });
  }

  void put(const std::string& key, nlohmann::json value,
           std::function<void(std::exception_ptr)> done) override {
    // The box keeps this value as it is: storing the snapshot neither copies nor frees a list on
    // the main loop (the one it replaces is freed on the box's worker).
    auto shared = std::make_shared<const nlohmann::json>(std::move(value));
    withBox([key, shared, done = std::move(done)](Outcome<std::shared_ptr<Box>> box) mutable {
      if (!box.ok()) {
        done(box.error());
        return;
      }
      box.value()->putShared(key, std::move(shared),
                             [done](Outcome<void> written) { done(written.error()); });
    });
  }

 private:
  void withBox(std::function<void(Outcome<std::shared_ptr<Box>>)> use) {
    (store_ ? *store_ : BoxStore::instance()).useBox(kStockSnapshotBox, std::move(use));
  }

  BoxStore* store_;
};

}  // namespace

std::shared_ptr<StockSnapshotStore> makeBoxStockSnapshotStore(BoxStore* store) {
  return std::make_shared<BoxStockSnapshotStore>(store);
}

const Provider<std::shared_ptr<StockSnapshotStore>> stockSnapshotStoreProvider(
    "stockSnapshotStoreProvider", [](Ref&) { return makeBoxStockSnapshotStore(); });

namespace {

// The app's one market event hub as the list hubs see it.
class MarketSseHubEvents final : public LiveEventSource {
 public:
  explicit MarketSseHubEvents(std::shared_ptr<MarketSseHub> hub) : hub_(std::move(hub)) {}
  void ensureStarted() override { hub_->ensureStarted(); }
  Stream<SseEvent> eventsOf(const std::string& name) const override { return hub_->eventsOf(name); }
  void decodeOnStream(const std::string& name, SseDecoder decoder) override {
    hub_->decodeOnStream(name, std::move(decoder));
  }

 private:
  std::shared_ptr<MarketSseHub> hub_;
};

}  // namespace

const Provider<std::shared_ptr<LiveEventSource>> stockLiveEventSourceProvider(
    "stockLiveEventSourceProvider", [](Ref& ref) -> std::shared_ptr<LiveEventSource> {
      return std::make_shared<MarketSseHubEvents>(ref.watch(marketSseHubProvider));
    });

const Provider<std::shared_ptr<StockRepositoryV2>> stockRepositoryV2Provider(
    "stockRepositoryV2Provider", [](Ref& ref) {
      std::shared_ptr<CloudDocuments> documents;
      try {
        documents = ref.watch(cloudServicesProvider).documents;
      } catch (const std::logic_error&) {
        // No cloud opened (a test without one): the broker-list operations report it.
      }
      auto repo = std::make_shared<StockRepositoryV2>(StockRepositoryDeps{
          ref.watch(veltaroApiClientProvider), ref.watch(stockLiveEventSourceProvider),
          ref.watch(stockSnapshotStoreProvider), std::move(documents)});
      ref.onDispose([repo] { repo->dispose(); });
      return repo;
    });

const Provider<std::shared_ptr<StockRepository>> stockRepositoryProvider(
    "stockRepositoryProvider", [](Ref& ref) {
      return std::static_pointer_cast<StockRepository>(ref.read(stockRepositoryV2Provider));
    });

}  // namespace veltaro
