/*
 * Drives the market summary repository with its surroundings replaced: snapshots come from a local
 * HTTP server, live events, cache, timers and clock from fakes, and frames from a clock of their
 * own. A test listens, sends events or moves the time, then pumps the main loop until the work
 * done on other threads has come back. Those waits count lines in the captured log, so rewording
 * the repository's "snapshot", "SSE summary" or "SSE status" messages breaks them. The last test
 * stands apart and checks the box-backed store on a temporary directory.
 */
#include "app/features/market/repositories/market_repository_v2.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/frame_batch.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/worker_threads.h"
#include "tests/support/fake_clock.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class NoTokens : public IdTokenSource {
 public:
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    // The answer is posted rather than given inside the call, so a request goes out only once the
    // main loop is pumped.
    postToMainLoop([done] { done(std::nullopt); });
  }
};

// Timers and a clock that move only when the test says so.
class FakeTime : public TimerSource {
 public:
  // Fires once: advance() takes a timer out before running it, so a repeating job has to start a
  // new one from its callback.
  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    const TimerId id = next_++;
    timers_[id] = {now + delay, std::move(fn)};
    return id;
  }
  void cancelTimer(TimerId id) override { timers_.erase(id); }
  void advance(std::chrono::milliseconds by) {
    // Runs the due timers in order of time, looking again after each, so timers started by a
    // callback count too. A job that restarts itself every 30 s runs at 30, 60, 90 and 120 s
    // within one advance(120s). Of two due at the same moment the lower id goes first.
    const Clock::time_point target = now + by;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.at <= target && (due == timers_.end() || it->second.at < due->second.at)) {
          due = it;
        }
      }
      if (due == timers_.end()) break;
      // The clock stands at the timer's own moment while its callback runs; a restart is then
      // measured from there and not from the target.
      now = due->second.at;
      // Taken out of the map before the call, because the callback may start or cancel timers and
      // so change the map under the iterator.
      auto fn = std::move(due->second.fn);
      timers_.erase(due);
      fn();
    }
    now = target;
  }
  Clock::time_point now = Clock::now();

 private:
  struct Timer {
    Clock::time_point at;
    std::function<void()> fn;
  };
  TimerId next_ = 1;
  std::map<TimerId, Timer> timers_;
};

class FakeEvents : public LiveEventSource {
 public:
  void ensureStarted() override { ++starts; }
  Stream<SseEvent> eventsOf(const std::string& name) const override {
    return events.stream().where([name](const SseEvent& e) { return e.event == name; });
  }
  // With `streamDecodes`, the events of a name given a decoder come decoded, as the stream's
  // reader hands them over.
  void decodeOnStream(const std::string& name, SseDecoder decoder) override {
    // An empty decoder withdraws the name. While streamDecodes is off a given decoder is dropped,
    // and the events arrive as text only.
    if (!decoder) {
      decoders.erase(name);
    } else if (streamDecodes) {
      decoders[name] = std::move(decoder);
    }
  }
  void send(const std::string& name, const std::string& data) {
    SseEvent event{name, data, {}};
    if (auto it = decoders.find(name); it != decoders.end()) {
      // A real thread counted as a worker, so the decoder's JSON work is not charged to the main
      // loop. The join makes the references safe and has the decoded value in place before
      // listeners see the event.
      std::thread([&] {
        countAsWorkerThread();
        event.decoded = it->second(data);
      }).join();
    }
    events.add(event);
  }
  BroadcastStream<SseEvent> events;
  bool streamDecodes = false;
  std::map<std::string, SseDecoder> decoders;
  int starts = 0;
};

// Reads answer at once; writes can be held to show their order.
class MemoryStore : public MarketSummaryStore {
 public:
  void get(const std::string& key,
           std::function<void(Outcome<std::optional<json>>)> done) override {
    // The look-up happens when the reply runs, so a held read returns what is stored at its
    // release, not what was there when it was asked for.
    auto reply = [this, key, done] {
      auto it = values.find(key);
      done(Outcome<std::optional<json>>::success(
          it == values.end() ? std::nullopt : std::optional<json>(it->second)));
    };
    if (holdReads) {
      heldReads.push_back(reply);
    } else {
      reply();
    }
  }
  void put(const std::string& key, json value,
           std::function<void(std::exception_ptr)> done) override {
    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    auto finish = [this, key, value, done] {
      values[key] = value;
      written.push_back(value);
      // Lowered before done(), which may ask for the next write at once; the other way round, two
      // writes in a row would count as two at a time.
      --inFlight;
      done(nullptr);
    };
    if (holdWrites) {
      heldWrites.push_back(finish);
    } else {
      finish();
    }
  }
  std::map<std::string, json> values;
  std::vector<json> written;
  bool holdWrites = false;
  bool holdReads = false;
  std::vector<std::function<void()>> heldWrites;
  std::vector<std::function<void()>> heldReads;
  int inFlight = 0;
  int maxInFlight = 0;
};

// Keeps the text of every level in one list, in order of arrival and without the level, for tests
// that look for a message or count them.
class CapturingSink : public LogSink {
 public:
  void log(const std::string& text) override { lines.push_back(text); }
  void info(const std::string& text) override { lines.push_back(text); }
  void warning(const std::string& text) override { lines.push_back(text); }
  void error(const std::string& text, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    lines.push_back(text);
  }
  bool has(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

json snapshotBody(const std::string& state, const std::string& fetchedAt) {
  return {{"status", {{"state", state}, {"asOfDate", "2025-01-05"}}},
          {"summary",
           {{"state", state},
            {"asOfDate", "2025-01-05"},
            {"fetchedAt", fetchedAt},
            {"summary", {{"totalTurnover", 5e9}, {"advance", 100}}}}}};
}

class MarketRepositoryV2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/api/market/snapshot", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Counted before the wait, so a test can see that a request has arrived while its reply is
      // held. The wait gives up the mutex, which lets the test thread read the count and release
      // the reply.
      ++requests_;
      released_.wait(lock, [this] { return !holdReplies_; });
      res.status = status_;
      res.set_content(body_.dump(), "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = test::listenInBackground(server_);
    ApiClientSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
    settings.connection = connection_;
    client_ = std::make_shared<VeltaroApiClient>(settings, std::make_shared<NoTokens>());
    AppLogger::setSinkForTesting(sink_);
    // Frames run on a clock apart from time_, so letting a frame pass never moves the watchdog or
    // the age of the cache.
    FrameBatch::app().setTimers(frames_);
  }
  void TearDown() override {
    // First of all, since a handler still waiting on a held reply would keep the server's thread
    // from ending and block the join below.
    releaseReplies();
    if (repo_) repo_->dispose();
    FrameBatch::app().setTimers(nullptr);
    AppLogger::setSinkForTesting(nullptr);
    server_.stop();
    thread_.join();
  }

  MarketRepositoryV2& repo() {
    // Made on first use, so a test can fill the cache, hold the store or set the clock beforehand.
    // After repo_.reset() the next call builds a new repository over the same store, events and
    // clock.
    if (!repo_) {
      repo_ = std::make_unique<MarketRepositoryV2>(
          MarketRepositoryDeps{client_, events_, store_, time_, [this] { return time_->now; }});
    }
    return *repo_;
  }
  // Listens, then lets a frame pass (a cached summary read at once reaches the listener).
  Subscription listen(std::vector<MarketSummary>& into) {
    // The listener writes into the caller's list by reference, so the list must outlive the
    // subscription; the tests declare it first, which destroys it last.
    Subscription sub = repo().getMarketSummaryStream().listen(
        [&into](const MarketSummary& s) { into.push_back(s); }, [this] { ++ended_; });
    frame();
    return sub;
  }
  // Summaries reach the listeners at the next frame.
  void frame() { frames_->advance(FrameBatch::kFrame); }
  // A live event, parsed on the hub's worker.
  void send(const std::string& name, const std::string& data) {
    events_->send(name, data);
    // land() waits for this many handled events. An event that nobody will handle has to go
    // through events_->send() instead, or the wait would run out.
    ++sent_;
  }
  // Waits until every event sent was parsed and handled, then lets a frame pass.
  void land() {
    // Counts over the whole test, as sent_ does. An event that fails to parse logs "SSE summary
    // parse failed", which matches as well, so unreadable events do not stall the wait.
    auto handledEvents = [this] {
      int n = 0;
      for (const auto& l : sink_->lines) {
        n += l.find("MarketRepositoryV2: SSE summary") != std::string::npos ||
             l.find("MarketRepositoryV2: SSE status") != std::string::npos;
      }
      return n;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return handledEvents() >= sent_; }));
    frame();
  }
  // The stored record once `check` holds for it (records are encoded on the worker).
  bool stored(const std::function<bool(const json&)>& check) {
    return test::pumpUntil([&] {
      auto it = store_->values.find(MarketRepositoryV2::kCacheKey);
      return it != store_->values.end() && check(it->second);
    });
  }
  int requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void reply(int status, json body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Snapshot requests wait for `releaseReplies` before they are answered.
  void holdReplies() {
    std::lock_guard lock(mutex_);
    holdReplies_ = true;
  }
  void releaseReplies() {
    {
      std::lock_guard lock(mutex_);
      holdReplies_ = false;
    }
    released_.notify_all();
  }
  // Replies the hub has handled (each logs one "snapshot" line).
  int handled() const {
    // Failures count too: "snapshot non-200 (404)" and "snapshot REST failed" both hold the text
    // looked for.
    int n = 0;
    for (const auto& l : sink_->lines)
      n += l.find("MarketRepositoryV2: snapshot ") != std::string::npos;
    return n;
  }
  // Waits until `n` snapshot requests were made and their replies handled, then checks that no
  // further request follows.
  void expectRequests(int n) {
    // n is the total since the test began, not the requests added since the last call.
    ASSERT_TRUE(test::pumpUntil([&] { return requests() >= n && handled() >= n; }))
        << "requests " << requests() << ", handled " << handled();
    // The condition never holds, so this pumps for its full limit and gives an unwanted extra
    // request the time to show up.
    test::pumpUntil([] { return false; }, 30);
    EXPECT_EQ(requests(), n);
    frame();
  }
  void cacheSummary(const MarketSummary& s, json cachedAt) {
    // The stamp is taken as JSON so that a test can store one of the wrong type.
    json record = s.toJson();
    record["_cachedAt"] = std::move(cachedAt);
    store_->values[MarketRepositoryV2::kCacheKey] = record;
  }
  std::int64_t nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time_->now.time_since_epoch())
        .count();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holdReplies_ = false;
  int requests_ = 0;
  int status_ = 200;
  json body_ = snapshotBody("open", "2025-01-05 13:45:10");
  // Told when a snapshot landed: the connection's "Last update".
  std::shared_ptr<ConnectionMonitor> connection_ =
      std::make_shared<ConnectionMonitor>(std::make_shared<test::FakeClock>());
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<FakeEvents> events_ = std::make_shared<FakeEvents>();
  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
  std::shared_ptr<FakeTime> time_ = std::make_shared<FakeTime>();
  std::shared_ptr<CapturingSink> sink_ = std::make_shared<CapturingSink>();
  std::shared_ptr<test::FakeClock> frames_ = std::make_shared<test::FakeClock>();
  std::unique_ptr<MarketRepositoryV2> repo_;
  int ended_ = 0;
  int sent_ = 0;
};

TEST_F(MarketRepositoryV2Test, CachedSummaryWithinOneDayComesFirstThenTheSnapshot) {
  MarketSummary cached;
  cached.asOf = "Fri, Jan 3";
  struct Case {
    std::int64_t ageMs;
    bool used;
  };
  int round = 0;
  // The limit is 24 h, or 86,400,000 ms, and belongs to the accepted side: a record of exactly
  // that age is used, one a millisecond older is not.
  for (const Case c :
       {Case{23 * 3'600'000LL, true}, Case{86'400'000, true}, Case{86'400'001, false}}) {
    repo_.reset();
    cacheSummary(cached, nowMs() - c.ageMs);
    std::vector<MarketSummary> got;
    Subscription sub = listen(got);
    expectRequests(++round);
    // Two summaries when the cache is used, as they fall in different frames: listen() lets the
    // cached one through, expectRequests() the snapshot.
    ASSERT_EQ(got.size(), c.used ? 2u : 1u) << c.ageMs;
    if (c.used) {
      EXPECT_EQ(got.front(), cached);
    }
    EXPECT_EQ(got.back().marketStatus, "open");
    // The log is not cleared between rounds, so the case that is too old has to stay last; after
    // it, the message would be found in every round.
    EXPECT_EQ(sink_->has("cache too old (86400001ms), skipping"), !c.used);
  }
  // A landed snapshot dates the prices on screen.
  EXPECT_TRUE(connection_->lastData().has_value());
  // The snapshot was stored with its time of writing.
  EXPECT_TRUE(stored([&](const json& record) {
    // The exact match works because the fake clock has not moved since the snapshot landed.
    return record["marketStatus"] == "open" && record["_cachedAt"] == nowMs();
  }));
}

TEST_F(MarketRepositoryV2Test, CachedRecordWithTextStampIsSkippedQuietly) {
  MarketSummary cached;
  // The right time but as text. With the 404 below, anything the listener received could only have
  // come from this record.
  cacheSummary(cached, std::to_string(nowMs()));
  reply(404, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(sink_->has("cache read failed"));
  EXPECT_TRUE(sink_->has("MarketRepositoryV2: snapshot non-200 (404)"));
  EXPECT_FALSE(connection_->lastData().has_value());
}

TEST_F(MarketRepositoryV2Test, ServerFailureIsLoggedAndEmitsNothing) {
  reply(500, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  EXPECT_TRUE(got.empty());
  // A 500 takes another path than the 404 above, which is logged as a non-200 reply; neither
  // reaches the listener.
  EXPECT_TRUE(sink_->has("MarketRepositoryV2: snapshot REST failed"));
}

TEST_F(MarketRepositoryV2Test, LaterListenerGetsTheLastSummaryAtOnce) {
  std::vector<MarketSummary> first;
  Subscription a = listen(first);
  expectRequests(1);
  ASSERT_EQ(first.size(), 1u);
  std::vector<MarketSummary> second;
  Subscription b = listen(second);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.front(), first.front());
  EXPECT_EQ(events_->starts, 1);
  // Still one request in all: a second listener is served from the summary already held and starts
  // neither a snapshot nor the event stream again.
  expectRequests(1);

  // A live summary reaches both; a status event is laid over it. Both came within one frame, so
  // the listeners get the result once.
  send("market-summary", json{{"state", "open"}, {"fetchedAt", "2025-01-05 14:00:00"}}.dump());
  send("market-status", json{{"state", "closed"}, {"asOfDate", "2025-01-05"}}.dump());
  land();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second.back().marketStatus, "closed");
  // The status event carries a date but no time, and the 2:00 PM of the summary beneath it is
  // kept.
  EXPECT_EQ(second.back().asOf, "Sun, Jan 5, 2:00 PM");
  EXPECT_EQ(first.size(), 2u);
}

TEST_F(MarketRepositoryV2Test, StatusBeforeAnySummaryGivesTheEmptySummaryWithThatStatus) {
  // With no snapshot and no cache, the status event has nothing to be laid over.
  reply(404, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  send("market-status", json{{"state", "open"}, {"asOfDate", "2025-01-05"}}.dump());
  land();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].marketStatus, "open");
  EXPECT_EQ(got[0].asOf, "Sun, Jan 5");
  EXPECT_DOUBLE_EQ(got[0].totalTurnover, 0);
  expectRequests(1);
}

TEST_F(MarketRepositoryV2Test, WatchdogReconcilesWhileTheStreamIsQuiet) {
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  // At 30 s the stream has not been quiet long enough. From 60 s on each 30 s tick asks again,
  // because a snapshot's reply does not count as a sign of life from the stream.
  time_->advance(30s);
  expectRequests(1);
  time_->advance(30s);  // 60 s
  expectRequests(2);
  time_->advance(30s);  // 90 s
  expectRequests(3);
  time_->advance(30s);  // 120 s
  expectRequests(4);
  EXPECT_TRUE(sink_->has("MarketRepositoryV2: SSE quiet since "));
}

TEST_F(MarketRepositoryV2Test, AnyEventEvenUnreadableDelaysTheWatchdog) {
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  time_->advance(50s);
  send("market-summary", "not json");
  land();
  EXPECT_TRUE(sink_->has("MarketRepositoryV2: SSE summary parse failed"));
  time_->advance(10s);  // tick at 60 s: quiet for 10 s only
  expectRequests(1);
  time_->advance(30s);  // 90 s: 40 s
  expectRequests(1);
  time_->advance(30s);  // 120 s: 70 s
  expectRequests(2);
}

TEST_F(MarketRepositoryV2Test, ReconcilesAreSpacedTenSecondsApart) {
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  // The first listener's own snapshot does not start the ten seconds, so this reconcile goes out
  // at once.
  repo().reconcileStatusFromSnapshot();
  expectRequests(2);
  time_->advance(5s);
  repo().reconcileStatusFromSnapshot();
  expectRequests(2);
  // Exactly 10 s after the last reconcile, which is enough.
  time_->advance(5s);
  repo().reconcileStatusFromSnapshot();
  expectRequests(3);

  // refreshNow is not limited, but delays the next reconcile.
  time_->advance(20s);
  bool refreshed = false;
  repo().refreshNow([&] { refreshed = true; });
  expectRequests(4);
  EXPECT_TRUE(refreshed);
  repo().refreshNow();
  expectRequests(5);
  time_->advance(5s);
  // The last reconcile is 25 s back, yet this one is refused: the refresh 5 s ago counts as well.
  // The watchdog does not disturb the counts, since its tick at 30 s finds only 30 s of quiet.
  repo().reconcileStatusFromSnapshot();
  expectRequests(5);
}

TEST_F(MarketRepositoryV2Test, NothingHappensBeforeTheFirstListener) {
  bool done = false;
  repo().refreshNow([&] { done = true; });
  repo().reconcileStatusFromSnapshot();
  // The callback runs even though no request is made, before any pumping, so a caller waiting on
  // the refresh is not left hanging.
  EXPECT_TRUE(done);
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(requests(), 0);
  EXPECT_EQ(events_->starts, 0);
  // Long enough for several watchdog ticks, had the watchdog been started.
  time_->advance(120s);
  EXPECT_EQ(requests(), 0);
}

TEST_F(MarketRepositoryV2Test, DisposeEndsEveryListenersStream) {
  std::vector<MarketSummary> a, b;
  Subscription sa = listen(a);
  Subscription sb = listen(b);
  expectRequests(1);
  // TearDown disposes the same repository again, so dispose() has to bear a second call.
  repo().dispose();
  EXPECT_EQ(ended_, 2);
  // Sent past the fixture's send(), as no one is left to log it and land() would wait in vain.
  events_->send("market-status", json{{"state", "open"}}.dump());
  EXPECT_EQ(a.size(), 1u);
  time_->advance(120s);
  expectRequests(1);
}

TEST_F(MarketRepositoryV2Test, CacheWritesLandInOrderWithTheNewestLast) {
  store_->holdWrites = true;
  reply(404, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  for (const char* at : {"2025-01-05 13:00:00", "2025-01-05 13:01:00", "2025-01-05 13:02:00"}) {
    send("market-summary", json{{"state", "open"}, {"fetchedAt", at}}.dump());
  }
  land();
  // Three summaries within one frame reach the listener once, as the newest.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].updatedAt, repo().lastSummary()->updatedAt);
  // One write at a time; while it runs only the newest waiting summary is kept.
  for (int i = 0; i < 2; ++i) {
    // A write turns up only after its record was encoded on the worker, hence the wait in each
    // round.
    ASSERT_TRUE(test::pumpUntil([&] { return !store_->heldWrites.empty(); })) << i;
    auto finish = store_->heldWrites.front();
    // Removed before it is finished, because finishing may start the next write, which is added to
    // this same list.
    store_->heldWrites.erase(store_->heldWrites.begin());
    finish();
  }
  test::pumpUntil([] { return false; }, 30);
  EXPECT_TRUE(store_->heldWrites.empty());
  EXPECT_EQ(store_->maxInFlight, 1);
  // Three summaries make two writes: the one under way, then the newest of those that came
  // meanwhile.
  ASSERT_EQ(store_->written.size(), 2u);
  // Event times are in Nepal's time, 5 h 45 min ahead of UTC: 13:02 is stored as 07:17.
  EXPECT_EQ(store_->values[MarketRepositoryV2::kCacheKey]["updatedAt"], "2025-01-05T07:17:00.000Z");
}

// Decoded by the stream, a summary, a status and a newer summary land in the order they came, and
// the newest summary's record, made with it, is stored with the moment it landed, all without
// JSON on the main loop.
TEST_F(MarketRepositoryV2Test, EventsTheStreamDecodedLandInOrderAndTheSummaryIsStored) {
  // Set before the first listener, since decoders handed over while it is off are dropped.
  events_->streamDecodes = true;
  reply(404, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  expectRequests(1);
  ASSERT_EQ(events_->decoders.size(), 2u);
  // A starting value to compare with at the end, as the count may already hold work done before
  // this point.
  const long long jsonBefore = jsonWorkOffWorkers();
  send("market-summary", json{{"state", "open"}, {"fetchedAt", "2025-01-05 13:00:00"}}.dump());
  send("market-status", json{{"state", "closed"}}.dump());
  send("market-summary", json{{"state", "open"}, {"fetchedAt", "2025-01-05 13:02:00"}}.dump());
  // Landed as they came, with no turn of the main loop between.
  EXPECT_TRUE(FrameBatch::app().pending());
  land();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].marketStatus, "open");
  json expected = got[0].toJson();
  expected["_cachedAt"] = nowMs();
  ASSERT_TRUE(stored([&](const json& record) { return record == expected; }));
  // Gives a late write the time to land, so the check after it shows that the newest record was
  // not overwritten.
  test::pumpUntil([] { return false; }, 30);
  EXPECT_EQ(store_->values[MarketRepositoryV2::kCacheKey], expected);
  EXPECT_EQ(jsonWorkOffWorkers(), jsonBefore);
  // Once the repository goes, the stream decodes its events for nobody.
  repo().dispose();
  EXPECT_TRUE(events_->decoders.empty());
}

TEST_F(MarketRepositoryV2Test, CachedSummaryReadAfterALiveOneIsDropped) {
  MarketSummary cached;
  cached.asOf = "old";
  cacheSummary(cached, nowMs());
  store_->holdReads = true;
  reply(404, json::object());
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  send("market-summary", json{{"state", "open"}}.dump());
  land();
  // The cached record answers only now, after the live summary was shown. Let through, it would
  // put "old" in place of newer data.
  for (auto& read : store_->heldReads) read();
  frame();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].marketStatus, "open");
  EXPECT_EQ(repo().lastSummary(), got[0]);
  expectRequests(1);
}

TEST_F(MarketRepositoryV2Test, ASnapshotOlderThanTheLiveSummaryShownIsDropped) {
  // The snapshot (13:45) answers after a live summary of 15:00 arrived.
  holdReplies();
  std::vector<MarketSummary> got;
  Subscription sub = listen(got);
  send("market-summary", json{{"state", "closed"}, {"fetchedAt", "2025-01-05 15:00:00"}}.dump());
  land();
  releaseReplies();
  expectRequests(1);
  EXPECT_TRUE(sink_->has("snapshot older than the summary shown, dropped"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].marketStatus, "closed");
  EXPECT_EQ(repo().lastSummary(), got[0]);
  // The dropped snapshot must not reach the cache either, or the next start would show its older
  // "open".
  EXPECT_TRUE(stored([](const json& record) { return record["marketStatus"] == "closed"; }));

  // A newer snapshot (a reconcile) still replaces it.
  reply(200, snapshotBody("closed", "2025-01-05 15:05:00"));
  bool done = false;
  repo().refreshNow([&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  frame();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(
      stored([](const json& record) { return record["updatedAt"] == "2025-01-05T09:20:00.000Z"; }));
}

TEST_F(MarketRepositoryV2Test, ACachedOpenFromAnEarlierSessionShowsAsClosedWithItsTime) {
  using namespace std::chrono;
  // Sunday 5 January 2025, 12:00 in Nepal: a trading session is under way.
  time_->now = sys_days{2025y / January / 5} + 6h + 15min;
  reply(404, json::object());
  struct Case {
    const char* name;
    Clock::time_point updatedAt;
    const char* shown;
  };
  const Case cases[] = {
      {"the same session, minutes ago", time_->now - 5min, "open"},
      {"yesterday's session", time_->now - 24h, "closed"},
      {"today before the opening", time_->now - 2h, "closed"},
  };
  int round = 0;
  for (const Case& c : cases) {
    repo_.reset();
    MarketSummary cached;
    cached.marketStatus = "open";
    cached.marketStatusMessage = "Market Open";
    cached.updatedAt = time_point_cast<microseconds>(c.updatedAt);
    cached.asOf = "as cached";
    // Every record was written a minute ago and passes the one-day limit, so the summary's own
    // updatedAt alone decides between open and closed.
    cacheSummary(cached, nowMs() - 60'000);
    std::vector<MarketSummary> got;
    Subscription sub = listen(got);
    expectRequests(++round);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].marketStatus, c.shown) << c.name;
    EXPECT_EQ(got[0].marketStatusMessage,
              std::string(c.shown) == "open" ? "Market Open" : "Market Closed")
        << c.name;
    // Only the status and its message are changed; the time shown still tells how old the figures
    // are.
    EXPECT_EQ(got[0].asOf, "as cached") << c.name;
  }
}

// The box's store keeps the order of its uses while the box opens: a write asked for once an
// earlier use saw the box open still lands after a write asked for before it.
TEST(BoxMarketSummaryStore, WritesKeepTheirOrderWhileTheBoxOpens) {
  test::TempDir dir;
  const std::string key = MarketRepositoryV2::kCacheKey;
  {
    BoxStore boxes(dir.path());
    auto store = makeBoxMarketSummaryStore(&boxes);
    bool read = false;
    // Asked for first, so its callback runs once the box is open, while the write of 1 was asked
    // for before the write of 2. If the later write went straight to the open box, 1 would land
    // last and be the value kept.
    store->get(key, [&](Outcome<std::optional<json>>) {
      read = true;
      store->putUnwaited(key, json{{"n", 2}}, {});
    });
    store->putUnwaited(key, json{{"n", 1}}, {});
    ASSERT_TRUE(test::pumpUntil([&] { return read; }));
    // Heard of after every use asked for before it.
    bool written = false;
    store->put("other", json(1), [&](std::exception_ptr) { written = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return written; }));
    boxes.flush();
    EXPECT_EQ(boxes.box(MarketRepositoryV2::kBox)->get(key), json({{"n", 2}}));
  }
  // A second store on the same directory, opened after the first is gone, shows that the value
  // reached the disk.
  BoxStore boxes(dir.path());
  // The outer optional tells that the read has answered, the inner one whether it found a value. A
  // failed read counts as answered with nothing, so the wait ends and the comparison below fails.
  std::optional<std::optional<json>> stored;
  makeBoxMarketSummaryStore(&boxes)->get(key, [&](Outcome<std::optional<json>> value) {
    stored = value.ok() ? value.value() : std::nullopt;
  });
  ASSERT_TRUE(test::pumpUntil([&] { return stored.has_value(); }));
  EXPECT_EQ(*stored, json({{"n", 2}}));
}

}  // namespace
}  // namespace veltaro
