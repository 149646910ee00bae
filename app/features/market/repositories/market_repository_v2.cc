#include "app/features/market/repositories/market_repository_v2.h"

#include <ctime>
#include <variant>
#include <vector>

#include "app/core/models/json_fields.h"
#include "app/core/network/sse_client.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/state/frame_batch.h"
#include "app/core/state/worker_threads.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

using Clock = std::chrono::system_clock;

std::int64_t epochMs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// "2025-01-05 13:45:10" in Nepal time.
std::string localText(Clock::time_point t) {
  const std::tm tm = MarketTime::fields(Clock::to_time_t(t));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string orNull(const std::optional<std::string>& text) {
  return text ? *text : "null";
}

}  // namespace

// The hub behind the repository's stream. Main loop only.
class MarketSummaryHub : public std::enable_shared_from_this<MarketSummaryHub> {
 public:
  explicit MarketSummaryHub(const MarketRepositoryDeps& deps) : deps_(deps) {
    if (!deps_.timers) deps_.timers = TimerSource::app();
    if (!deps_.now) deps_.now = [] { return Clock::time_point(MarketTime::now()); };
  }

  MarketSummaryStream stream() {
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    return MarketSummaryStream([weak](MarketSummaryStream::OnData onData,
                                      std::function<void()> onDone) -> Subscription {
      auto self = weak.lock();
      if (!self || self->controller_.isClosed()) {
        if (onDone) onDone();
        return {};
      }
      if (self->shown_) onData(*self->shown_);
      Subscription sub = self->controller_.stream().listen(std::move(onData), std::move(onDone));
      if (!self->started_) {
        self->started_ = true;
        self->bootstrap();
      }
      return sub;
    });
  }

  bool started() const { return started_; }
  const std::optional<MarketSummary>& last() const { return last_; }

  void refreshNow(std::function<void()> done) {
    if (!started_ || disposed_) {
      if (done) done();
      return;
    }
    if (deps_.events) deps_.events->ensureStarted();
    lastReconcileAt_ = deps_.now();
    fetchAndEmitSnapshot(std::move(done));
  }

  void reconcileStatusFromSnapshot(std::function<void()> done) {
    const auto now = deps_.now();
    if (!started_ || reconciling_ || disposed_ ||
        (lastReconcileAt_ && now - *lastReconcileAt_ < MarketRepositoryV2::kReconcileSpacing)) {
      if (done) done();
      return;
    }
    lastReconcileAt_ = now;
    reconciling_ = true;
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    fetchAndEmitSnapshot([weak, done = std::move(done)] {
      if (auto self = weak.lock()) self->reconciling_ = false;
      if (done) done();
    });
  }

  void dispose() {
    if (disposed_) return;
    disposed_ = true;
    FrameBatch::app().cancel(this);
    if (watchdog_) deps_.timers->cancelTimer(watchdog_);
    watchdog_ = 0;
    summarySubscription_.cancel();
    statusSubscription_.cancel();
    // The stream decodes these events for nobody from now on.
    if (decodesOnStream_) {
      deps_.events->decodeOnStream("market-summary", nullptr);
      deps_.events->decodeOnStream("market-status", nullptr);
      decodesOnStream_ = false;
    }
    controller_.close();
  }

 private:
  void bootstrap() {
    emitFromCache();
    fetchAndEmitSnapshot({});
    openSse();
    startStalenessWatchdog();
  }

  void emitFromCache() {
    if (!deps_.store) return;
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    deps_.store->get(MarketRepositoryV2::kCacheKey,
                     [weak](Outcome<std::optional<nlohmann::json>> read) {
                       if (auto self = weak.lock()) self->onCacheRead(std::move(read));
                     });
  }

  void onCacheRead(Outcome<std::optional<nlohmann::json>> read) {
    if (disposed_) return;
    try {
      if (!read.ok()) std::rethrow_exception(read.error());
      const std::optional<nlohmann::json>& value = read.value();
      if (!value || !value->is_object()) return;
      auto cachedAt = value->find("_cachedAt");
      if (cachedAt == value->end() || !cachedAt->is_number_integer()) return;
      const std::int64_t age = epochMs(deps_.now()) - cachedAt->get<std::int64_t>();
      if (age > MarketRepositoryV2::kMaxCacheAgeMs) {
        AppLogger::i("MarketRepositoryV2: cache too old (" + std::to_string(age) + "ms), skipping");
        return;
      }
      nlohmann::json copy = *value;
      copy.erase("_cachedAt");
      MarketSummary summary = MarketSummary::fromJson(copy);
      // A summary from the backend that arrived while the disk was being read is newer.
      if (emittedFromBackend_) return;
      // An "open" kept from an earlier session says nothing about now: until the backend answers,
      // the market shows as closed, with the cached figures' own as-of time.
      const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(deps_.now());
      const Moment cachedFor = summary.updatedAt.value_or(
          Moment(std::chrono::milliseconds(cachedAt->get<std::int64_t>())));
      if (summary.marketStatus == "open" && !MarketTime::sameSession(cachedFor, now)) {
        AppLogger::i("MarketRepositoryV2: cached summary is from an earlier session, shown closed");
        summary.marketStatus = "closed";
        summary.marketStatusMessage = "Market Closed";
      }
      AppLogger::i("MarketRepositoryV2: emit from cache (age=" + std::to_string(age) + "ms)");
      emit(std::move(summary), false);
    } catch (...) {
      AppLogger::e("MarketRepositoryV2: cache read failed", std::current_exception());
    }
  }

  void fetchAndEmitSnapshot(std::function<void()> done) {
    if (!deps_.client || disposed_) {
      if (done) done();
      return;
    }
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    // Completion runs even when the hub is gone, so callers waiting on it always resume.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    deps_.client->get("/api/market/snapshot", LifetimeToken::always(),
                      [weak, finish](Outcome<HttpResponse> result) {
                        if (auto self = weak.lock()) self->onSnapshot(result);
                        if (*finish) (*finish)();
                      });
  }

  void onSnapshot(const Outcome<HttpResponse>& result) {
    if (disposed_) return;
    if (!result.ok()) {
      AppLogger::e("MarketRepositoryV2: snapshot REST failed", result.error());
      return;
    }
    const HttpResponse& response = result.value();
    if (response.statusCode != 200 || !response.data.is_object()) {
      AppLogger::w("MarketRepositoryV2: snapshot non-200 (" + std::to_string(response.statusCode) +
                   ")");
      return;
    }
    MarketSummary summary = parseSnapshot(response.data);
    AppLogger::i("MarketRepositoryV2: snapshot REST → " + summary.marketStatus +
                 ", asOf=" + orNull(summary.asOf));
    // A live summary that arrived while the request was out may be newer than this reply: the
    // older one is neither shown nor stored.
    if (emittedFromBackend_ && last_ && last_->updatedAt && summary.updatedAt &&
        *summary.updatedAt < *last_->updatedAt) {
      AppLogger::i("MarketRepositoryV2: snapshot older than the summary shown, dropped");
      return;
    }
    emittedFromBackend_ = true;
    emit(std::move(summary), true);
    if (deps_.client) deps_.client->pricesRefreshed();
  }

  void openSse() {
    if (!deps_.events || summarySubscription_.active() || statusSubscription_.active()) return;
    deps_.events->ensureStarted();
    // The stream decodes the events as it reads them, a summary with its record for the disk.
    const bool keep = deps_.store != nullptr;
    deps_.events->decodeOnStream("market-summary",
                                 sseDecoder<DecodedEvent>([keep](const std::string& data) {
                                   return decodeEvent(data, false, keep);
                                 }));
    deps_.events->decodeOnStream("market-status",
                                 sseDecoder<DecodedEvent>([](const std::string& data) {
                                   return decodeEvent(data, true, false);
                                 }));
    decodesOnStream_ = true;
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    summarySubscription_ =
        deps_.events->eventsOf("market-summary").listen([weak](const SseEvent& event) {
          if (auto self = weak.lock()) self->handleEvent(event, false);
        });
    statusSubscription_ =
        deps_.events->eventsOf("market-status").listen([weak](const SseEvent& event) {
          if (auto self = weak.lock()) self->handleEvent(event, true);
        });
  }

  // What an event's data is: a summary or a status (nothing: not an object), and a summary's
  // record for the disk when the hub keeps one. The event lands once, and the write that stores
  // its record takes the record's value (the main loop copies no JSON).
  struct DecodedEvent {
    std::variant<std::monostate, MarketSummary, MarketStatusEvent> value;
    std::shared_ptr<nlohmann::json> record;
  };

  // Off the main loop.
  static DecodedEvent decodeEvent(const std::string& data, bool status, bool withRecord) {
    noteJsonWork();
    const nlohmann::json json = nlohmann::json::parse(data);
    if (!json.is_object()) return {};
    if (status) return {readMarketStatusEvent(json), nullptr};
    MarketSummary summary = parseLiveSummary(json);
    auto record = withRecord ? std::make_shared<nlohmann::json>(summary.toJson()) : nullptr;
    return {std::move(summary), std::move(record)};
  }

  // An event the stream decoded lands at once. Else it is parsed on the hub's worker, one at a
  // time in the order they came (a decoded one behind them too), and applied in that order when
  // it lands; the frame that falls due meanwhile waits for them.
  void handleEvent(const SseEvent& event, bool status) {
    if (disposed_) return;
    // Any event, even one that does not parse, shows that the stream is alive.
    lastSseAt_ = deps_.now();
    const auto readAt = SseClient::readAtOfEventInHand();
    if (const auto decoded = event.decodedAs<DecodedEvent>(); decoded && decoding_ == 0) {
      land(*decoded, status, readAt);
      return;
    }
    FrameBatch::app().expect(this);
    ++decoding_;
    // Settles once the event's summary (if any) was posted, however the continuation ends.
    struct Settle {
      const void* key;
      ~Settle() { FrameBatch::app().settle(key); }
    };
    worker_->run(
        LifetimeToken::always(),
        // Its record is encoded when it is written, one write at a time.
        [data = event.data, status] { return decodeEvent(data, status, false); },
        [weak = weak_from_this(), status, readAt,
         key = static_cast<const void*>(this)](const Outcome<DecodedEvent>& decoded) {
          const Settle settle{key};
          auto self = weak.lock();
          if (!self) return;
          --self->decoding_;
          self->land(decoded, status, readAt);
        });
  }

  void land(const Outcome<DecodedEvent>& decoded, bool status,
            std::optional<std::chrono::steady_clock::time_point> readAt) {
    if (disposed_) return;
    if (!decoded.ok()) {
      AppLogger::e(status ? "MarketRepositoryV2: SSE status parse failed"
                          : "MarketRepositoryV2: SSE summary parse failed",
                   decoded.error());
      return;
    }
    const DecodedEvent& value = decoded.value();
    MarketSummary summary;
    if (const auto* event = std::get_if<MarketStatusEvent>(&value.value)) {
      summary = applyStatusEvent(last_, *event);
      AppLogger::i("MarketRepositoryV2: SSE status → " + summary.marketStatus);
    } else if (const auto* live = std::get_if<MarketSummary>(&value.value)) {
      summary = *live;
      AppLogger::i("MarketRepositoryV2: SSE summary → " + summary.marketStatus +
                   ", asOf=" + orNull(summary.asOf));
    } else {
      return;
    }
    emittedFromBackend_ = true;
    emit(std::move(summary), true, readAt, value.record);
  }

  // The newest summary is the hub's at once (a status event lays over it); the listeners get it
  // at the next frame, once however many came within that frame. `record`: the summary's record
  // for the disk, when it was made already.
  void emit(MarketSummary summary, bool persist,
            std::optional<std::chrono::steady_clock::time_point> readAt = std::nullopt,
            std::shared_ptr<nlohmann::json> record = nullptr) {
    last_ = summary;
    if (persist) this->persist(std::move(summary), std::move(record));
    FrameBatch::app().post(
        this,
        [weak = weak_from_this()] {
          auto self = weak.lock();
          if (!self || self->disposed_ || !self->last_) return;
          self->shown_ = self->last_;
          if (!self->controller_.isClosed()) self->controller_.add(*self->shown_);
        },
        readAt);
  }

  struct PendingWrite {
    MarketSummary summary;
    std::int64_t cachedAt = 0;
    std::shared_ptr<nlohmann::json> record;  // null or taken: encoded on the worker
  };

  // Writes go out in the order the summaries were emitted; while one is being written only the
  // newest waiting summary is kept, so an older summary never lands last.
  void persist(MarketSummary summary, std::shared_ptr<nlohmann::json> record) {
    if (!deps_.store) return;
    PendingWrite next{std::move(summary), epochMs(deps_.now()), std::move(record)};
    if (writing_) {
      pendingWrite_ = std::move(next);
      return;
    }
    write(std::move(next));
  }

  // A record the stream made with the summary goes to the store at once, and nothing waits for
  // it: the box writes in order on its worker, and tells the main loop only of a failure. Any
  // other is encoded on the worker, then stored.
  void write(PendingWrite next) {
    if (next.record && next.record->is_object()) {
      nlohmann::json record = std::move(*next.record);
      record["_cachedAt"] = next.cachedAt;
      deps_.store->putUnwaited(MarketRepositoryV2::kCacheKey, std::move(record),
                               [](std::exception_ptr error) {
                                 AppLogger::e("MarketRepositoryV2: cache write failed", error);
                               });
      return;
    }
    writing_ = true;
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    worker_->run(
        LifetimeToken::always(),
        [next = std::move(next)] {
          noteJsonWork();
          nlohmann::json record = next.summary.toJson();
          record["_cachedAt"] = next.cachedAt;
          return record;
        },
        [weak](Outcome<nlohmann::json> record) {
          auto self = weak.lock();
          if (!self) return;
          if (!record.ok() || self->disposed_) {
            if (!record.ok())
              AppLogger::e("MarketRepositoryV2: cache write failed", record.error());
            self->writeFinished();
            return;
          }
          self->deps_.store->put(MarketRepositoryV2::kCacheKey, std::move(record).value(),
                                 [weak](std::exception_ptr error) {
                                   if (error) {
                                     AppLogger::e("MarketRepositoryV2: cache write failed", error);
                                   }
                                   if (auto self = weak.lock()) self->writeFinished();
                                 });
        });
  }

  void writeFinished() {
    writing_ = false;
    if (pendingWrite_ && !disposed_) {
      PendingWrite next = std::move(*pendingWrite_);
      pendingWrite_.reset();
      write(std::move(next));
    }
  }

  void startStalenessWatchdog() {
    if (watchdog_) deps_.timers->cancelTimer(watchdog_);
    watchdogStartedAt_ = deps_.now();
    scheduleWatchdogTick();
  }

  void scheduleWatchdogTick() {
    std::weak_ptr<MarketSummaryHub> weak = weak_from_this();
    watchdog_ = deps_.timers->startTimer(
        std::chrono::duration_cast<std::chrono::milliseconds>(MarketRepositoryV2::kWatchdogPeriod),
        [weak] {
          auto self = weak.lock();
          if (!self || self->disposed_) return;
          self->scheduleWatchdogTick();
          self->watchdogTick();
        });
  }

  void watchdogTick() {
    const Clock::time_point reference =
        lastSseAt_ ? *lastSseAt_ : watchdogStartedAt_.value_or(deps_.now());
    if (deps_.now() - reference >= MarketRepositoryV2::kQuietLimit) {
      AppLogger::i("MarketRepositoryV2: SSE quiet since " + localText(reference) +
                   " — reconciling status");
      reconcileStatusFromSnapshot({});
    }
  }

  MarketRepositoryDeps deps_;
  BroadcastStream<MarketSummary> controller_;
  Subscription summarySubscription_;
  Subscription statusSubscription_;
  std::optional<MarketSummary> last_;   // the newest
  std::optional<MarketSummary> shown_;  // the newest the listeners have had
  bool started_ = false;
  bool disposed_ = false;
  bool reconciling_ = false;
  bool emittedFromBackend_ = false;
  // Whether the stream was given the summary's and the status's decoders.
  bool decodesOnStream_ = false;
  std::optional<Clock::time_point> lastReconcileAt_;
  std::optional<Clock::time_point> lastSseAt_;
  std::optional<Clock::time_point> watchdogStartedAt_;
  TimerSource::TimerId watchdog_ = 0;
  bool writing_ = false;
  std::optional<PendingWrite> pendingWrite_;
  // Events on the worker being parsed.
  int decoding_ = 0;
  // Parses events and encodes records; declared last, so that it is destroyed (waiting for its
  // jobs) before anything its jobs' continuations read.
  std::unique_ptr<SerialWorker> worker_ = std::make_unique<SerialWorker>();
};

MarketRepositoryV2::MarketRepositoryV2(MarketRepositoryDeps deps) : deps_(std::move(deps)) {}

MarketRepositoryV2::~MarketRepositoryV2() {
  dispose();
}

MarketSummaryStream MarketRepositoryV2::getMarketSummaryStream() {
  if (!hub_) hub_ = std::make_shared<MarketSummaryHub>(deps_);
  return hub_->stream();
}

void MarketRepositoryV2::refreshNow(std::function<void()> done) {
  if (!hub_) {
    if (done) done();
    return;
  }
  hub_->refreshNow(std::move(done));
}

void MarketRepositoryV2::reconcileStatusFromSnapshot(std::function<void()> done) {
  if (!hub_) {
    if (done) done();
    return;
  }
  hub_->reconcileStatusFromSnapshot(std::move(done));
}

void MarketRepositoryV2::dispose() {
  if (!hub_) return;
  auto hub = std::move(hub_);
  hub_.reset();
  hub->dispose();
}

std::optional<MarketSummary> MarketRepositoryV2::lastSummary() const {
  return hub_ ? hub_->last() : std::nullopt;
}

Stream<SseEvent> MarketRepositoryV2::liveEventsOf(const std::string& name) const {
  return deps_.events ? deps_.events->eventsOf(name) : Stream<SseEvent>();
}

namespace {

// The box "cache_v2_market" of a box store, opened on first use and never closed.
class BoxMarketSummaryStore final : public MarketSummaryStore {
 public:
  explicit BoxMarketSummaryStore(BoxStore* store) : store_(store) {}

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
    auto shared = std::make_shared<nlohmann::json>(std::move(value));
    withBox([key, shared, done = std::move(done)](Outcome<std::shared_ptr<Box>> box) {
      if (!box.ok()) {
        done(box.error());
        return;
      }
      box.value()->put(key, std::move(*shared),
                       [done](Outcome<void> written) { done(written.error()); });
    });
  }

  void putUnwaited(const std::string& key, nlohmann::json value,
                   std::function<void(std::exception_ptr)> failed) override {
    auto shared = std::make_shared<const nlohmann::json>(std::move(value));
    withBox([key, shared, failed = std::move(failed)](Outcome<std::shared_ptr<Box>> box) {
      if (!box.ok()) {
        if (failed) failed(box.error());
        return;
      }
      box.value()->putUnwaited(key, shared, failed);
    });
  }

 private:
  void withBox(std::function<void(Outcome<std::shared_ptr<Box>>)> use) {
    (store_ ? *store_ : BoxStore::instance()).useBox(MarketRepositoryV2::kBox, std::move(use));
  }

  BoxStore* store_;
};

}  // namespace

std::shared_ptr<MarketSummaryStore> makeBoxMarketSummaryStore(BoxStore* store) {
  return std::make_shared<BoxMarketSummaryStore>(store);
}

const Provider<DeviceClock, Notify::always> marketDeviceClockProvider(
    "marketDeviceClockProvider",
    [](Ref&) { return DeviceClock([] { return Clock::time_point(MarketTime::now()); }); });

const Provider<std::shared_ptr<MarketSummaryStore>> marketSummaryStoreProvider(
    "marketSummaryStoreProvider", [](Ref&) { return makeBoxMarketSummaryStore(); });

const Provider<std::shared_ptr<MarketRepositoryV2>> marketRepositoryV2Provider(
    "marketRepositoryV2Provider", [](Ref& ref) {
      auto repo = std::make_shared<MarketRepositoryV2>(MarketRepositoryDeps{
          ref.watch(veltaroApiClientProvider), ref.watch(stockLiveEventSourceProvider),
          ref.watch(marketSummaryStoreProvider), nullptr, ref.watch(marketDeviceClockProvider)});
      ref.onDispose([repo] { repo->dispose(); });
      return repo;
    });

}  // namespace veltaro
