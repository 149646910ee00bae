#include "app/features/stock/repositories/stock_repository.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/core/network/market_sse_hub.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/frame_batch.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/worker_threads.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "app/features/stock/utils/stock_list_ordering.h"
#include "tests/app/core/network/sse_test_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

class NoTokens : public IdTokenSource {
 public:
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    postToMainLoop([done] { done(std::nullopt); });
  }
};

class FakeEvents : public LiveEventSource {
 public:
  void ensureStarted() override { ++starts; }
  Stream<SseEvent> eventsOf(const std::string& name) const override {
    return events.stream().where([name](const SseEvent& e) { return e.event == name; });
  }
  void send(const std::string& name, const std::string& data) { events.add({name, data, {}}); }
  // The names the stream was given a decoder for (their events still come as they were read).
  void decodeOnStream(const std::string& name, SseDecoder decoder) override {
    if (decoder) {
      decoding.insert(name);
    } else {
      decoding.erase(name);
    }
  }
  BroadcastStream<SseEvent> events;
  std::set<std::string> decoding;
  int starts = 0;
};

class MemoryStore : public StockSnapshotStore {
 public:
  void get(const std::string& key,
           std::function<void(Outcome<std::optional<json>>)> done) override {
    if (holdReads) {
      heldReads.push_back(
          [this, key, done] { done(Outcome<std::optional<json>>::success(get(key))); });
      return;
    }
    done(Outcome<std::optional<json>>::success(get(key)));
  }
  // Reads wait until the test releases them.
  bool holdReads = false;
  std::vector<std::function<void()>> heldReads;
  void put(const std::string& key, json value,
           std::function<void(std::exception_ptr)> done) override {
    put(key, value);
    done(nullptr);
  }
  std::optional<json> get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void put(const std::string& key, const json& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    ++writes_;
  }
  int writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, json> values_;
  int writes_ = 0;
};

// A snapshot as the hub stores it (the text of its document), read back as the document.
json snapshotIn(const std::optional<json>& stored) {
  if (!stored) return json();
  EXPECT_TRUE(stored->is_string());
  return stored->is_string() ? json::parse(stored->get<std::string>()) : *stored;
}

json backendStocks(std::initializer_list<std::pair<const char*, double>> rows) {
  json list = json::array();
  for (const auto& [symbol, ltp] : rows) {
    list.push_back({{"symbol", symbol}, {"lastTradedPrice", ltp}, {"previousClose", 100}});
  }
  return {{"stocks", list}};
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class CapturingSink : public LogSink {
 public:
  void log(const std::string& text) override { add(text); }
  void info(const std::string& text) override { add(text); }
  void warning(const std::string& text) override { add(text); }
  void error(const std::string& text, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    add(text);
  }
  void add(const std::string& text) { lines.push_back(text); }
  bool has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<std::string> lines;
};

class StockRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get(R"(/api/stocks)", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return !holdStocks_; });
      ++stockGets_;
      res.status = stocksStatus_;
      res.set_content(stocksBody_, "application/json");
    });
    server_.Get(R"(/api/stocks/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      lastPath_ = req.path;
      if (req.matches[1] == "NABIL") {
        res.set_content(R"({"stock":{"symbol":"NABIL","ltp":512}})", "application/json");
      } else if (req.matches[1] == "BROKEN") {
        res.status = 429;
        res.set_content("{}", "application/json");
      } else {
        res.status = 404;
        res.set_content(R"({"error":"not found"})", "application/json");
      }
    });
    server_.Get(R"(/api/indices)", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return !holdIndices_; });
      ++indexGets_;
      res.status = indicesStatus_;
      res.set_content(indicesBody_, "application/json");
    });
    server_.Get(R"(/api/price-history/by-symbol/(.+))", [this](const httplib::Request& req,
                                                               httplib::Response& res) {
      std::lock_guard lock(mutex_);
      lastPath_ = req.path;
      lastQuery_ = req.get_param_value("page") + "/" + req.get_param_value("size");
      res.set_content(R"({"content":[{"symbol":"nabil","close":110,"previousClose":100}],
                                      "pagination":{"currentPage":2,"totalPages":3}})",
                      "application/json");
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = test::listenInBackground(server_);

    ApiClientSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
    client_ = std::make_shared<VeltaroApiClient>(settings, std::make_shared<NoTokens>());
  }

  void TearDown() override {
    releaseStocks();
    AppLogger::setSinkForTesting(nullptr);
    server_.stop();
    thread_.join();
  }

  // GET /api/stocks (and /api/indices) answers only once released.
  void holdStocks(bool indicesToo = false) {
    std::lock_guard lock(mutex_);
    holdStocks_ = true;
    holdIndices_ = indicesToo;
  }
  void releaseStocks() {
    {
      std::lock_guard lock(mutex_);
      holdStocks_ = false;
      holdIndices_ = false;
    }
    released_.notify_all();
  }

  // Every list is written as it comes unless `snapshotPeriod` says otherwise.
  std::shared_ptr<StockRepositoryV2> repository(
      std::chrono::milliseconds snapshotPeriod = std::chrono::milliseconds(0),
      std::shared_ptr<TimerSource> timers = nullptr) {
    StockRepositoryDeps deps{client_, events_, store_};
    deps.snapshotPeriod = snapshotPeriod;
    deps.timers = std::move(timers);
    return std::make_shared<StockRepositoryV2>(std::move(deps));
  }
  void setStocks(int status, std::string body) {
    std::lock_guard lock(mutex_);
    stocksStatus_ = status;
    stocksBody_ = std::move(body);
  }
  int stockGets() {
    std::lock_guard lock(mutex_);
    return stockGets_;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int stocksStatus_ = 200;
  std::string stocksBody_ = backendStocks({{"NABIL", 512}, {"NICA", 800}}).dump();
  int stockGets_ = 0;
  bool holdStocks_ = false;
  bool holdIndices_ = false;
  std::condition_variable released_;
  int indicesStatus_ = 200;
  int indexGets_ = 0;
  std::string indicesBody_ =
      R"({"top":[{"id":58,"index":"NEPSE Index","close":2100}],
          "sectors":[{"id":51,"index":"Banking SubIndex","currentValue":1400}]})";
  std::string lastPath_;
  std::string lastQuery_;
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<FakeEvents> events_ = std::make_shared<FakeEvents>();
  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
};

TEST_F(StockRepositoryTest, RestThenLiveListsReachEveryListenerAndAreStored) {
  auto repo = repository();
  std::vector<StockListPtr> first;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { first.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return first.size() == 1; }));
  EXPECT_EQ(first[0]->size(), 2u);
  EXPECT_EQ(events_->starts, 1);
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 1; }));

  // A second listener is served from the latest list: no second REST read.
  std::vector<StockListPtr> second;
  auto sub2 =
      repo->getAllStocksStream().listen([&](const StockListPtr& l) { second.push_back(l); });
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], first[0]);

  events_->send("live-stocks", backendStocks({{"NABIL", 520}}).dump());
  events_->send("live-indices", R"({"top":[]})");  // another hub's event
  ASSERT_TRUE(test::pumpUntil([&] { return first.size() == 2 && second.size() == 2; }));
  EXPECT_DOUBLE_EQ(first[1]->at(0).ltp, 520);
  EXPECT_DOUBLE_EQ(first[1]->at(0).change, 420);
  // Lists from the backend are no kept copy.
  EXPECT_FALSE(repo->getAllStocksStream().keptAt(first[0]).has_value());
  EXPECT_FALSE(repo->getAllStocksStream().keptAt(first[1]).has_value());
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 2; }));
  const json stored = snapshotIn(store_->get("live_stocks"));
  ASSERT_TRUE(stored.is_object());
  EXPECT_LE(nowMs() - stored["_cachedAt"].get<std::int64_t>(), 60'000);
  EXPECT_EQ(StockModel::fromJson(stored["data"][0]).ltp, 520);

  // Events without a stocks list emit nothing; data that is not JSON is logged and skipped.
  events_->send("live-stocks", "[1,2,3]");
  events_->send("live-stocks", "{not json");
  events_->send("live-stocks", backendStocks({{"LAST", 1}}).dump());
  ASSERT_TRUE(test::pumpUntil([&] { return first.size() == 3; }));
  EXPECT_EQ(first[2]->at(0).symbol, "LAST");
  EXPECT_EQ(stockGets(), 1);

  // Everybody leaves, an event arrives, a newcomer gets that event's list first.
  sub.cancel();
  sub2.cancel();
  events_->send("live-stocks", backendStocks({{"LATER", 2}}).dump());
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 4; }));
  std::vector<StockListPtr> third;
  auto sub3 = repo->getAllStocksStream().listen([&](const StockListPtr& l) { third.push_back(l); });
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]->at(0).symbol, "LATER");

  bool ended = false;
  auto sub4 = repo->getAllStocksStream().listen([](const StockListPtr&) {}, [&] { ended = true; });
  repo->dispose();
  EXPECT_TRUE(ended);
}

TEST_F(StockRepositoryTest, LiveListsThatComeFasterThanTheyAreDecodedKeepOnlyTheNewest) {
  auto repo = repository();
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 1; }));
  // Twenty lists in one turn of the main loop: the first is decoded, the rest wait as one (the
  // newest), so a main loop that falls behind never holds a queue of decoded lists.
  for (int i = 0; i < 20; ++i) {
    const std::string symbol = "S" + std::to_string(i);
    events_->send("live-stocks", backendStocks({{symbol.c_str(), 100.0 + i}}).dump());
  }
  ASSERT_TRUE(test::pumpUntil([&] { return seen.back()->at(0).symbol == "S19"; }));
  // Only S0 and S19 were decoded (S0 is not shown when S19 lands within the same frame).
  ASSERT_LE(seen.size(), 3u);
  if (seen.size() == 3) {
    EXPECT_EQ(seen[1]->at(0).symbol, "S0");
  }
  // The stream goes on as before once it is caught up.
  const std::size_t before = seen.size();
  events_->send("live-stocks", backendStocks({{"AFTER", 1}}).dump());
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == before + 1; }));
  EXPECT_EQ(seen.back()->at(0).symbol, "AFTER");
}

// The frames of the live lists move only when the test advances this clock.
class FramedStockRepositoryTest : public StockRepositoryTest {
 protected:
  void SetUp() override {
    StockRepositoryTest::SetUp();
    FrameBatch::app().setTimers(frames_);
    AppLogger::setSinkForTesting(sink_);
  }
  void TearDown() override {
    FrameBatch::app().setTimers(nullptr);
    StockRepositoryTest::TearDown();
  }
  void nextFrame() { frames_->advance(FrameBatch::kFrame); }
  // Waits until the hub logged a decoded list of `size` stocks.
  void waitDecoded(const std::string& hubLine) {
    ASSERT_TRUE(test::pumpUntil([&] { return sink_->has(hubLine); })) << hubLine;
  }

  std::shared_ptr<test::FakeClock> frames_ = std::make_shared<test::FakeClock>();
  std::shared_ptr<CapturingSink> sink_ = std::make_shared<CapturingSink>();
};

TEST_F(FramedStockRepositoryTest, PushesWithinOneFrameApplyOnceAtTheNextFrame) {
  auto repo = repository();
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  std::vector<IndexListPtr> indices;
  auto indexSub =
      repo->getMarketIndicesStream().listen([&](const IndexListPtr& l) { indices.push_back(l); });
  waitDecoded("_StocksHub: REST");
  ASSERT_TRUE(test::pumpUntil([&] { return FrameBatch::app().pending(); }));
  EXPECT_TRUE(seen.empty());  // nothing before the frame
  ASSERT_TRUE(test::pumpUntil([&] { return sink_->has("_IndicesHub: REST"); }));
  nextFrame();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(indices.size(), 1u);
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 2; }));  // stocks and indices

  // Three stock lists and an index list within one frame: one application of the newest list,
  // one of the indices, in the same frame; the lists it replaced are neither shown nor stored.
  const std::int64_t framesBefore = FrameBatch::app().framesRun();
  events_->send("live-stocks", backendStocks({{"A", 1}}).dump());
  events_->send("live-stocks", backendStocks({{"A", 1}, {"B", 2}}).dump());
  events_->send("live-stocks", backendStocks({{"A", 1}, {"B", 2}, {"C", 3}}).dump());
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2110}]})");
  waitDecoded("_StocksHub: SSE live-stocks \xE2\x86\x92 3");
  waitDecoded("_IndicesHub: SSE live-indices");
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(store_->writes(), 2);
  nextFrame();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]->size(), 3u);
  ASSERT_EQ(indices.size(), 2u);
  EXPECT_EQ(FrameBatch::app().framesRun(), framesBefore + 1);
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 4; }));
  EXPECT_EQ(snapshotIn(store_->get("live_stocks")).at("data").size(), 3u);

  // A push in a later frame applies in that frame; a frame without pushes applies nothing.
  nextFrame();
  EXPECT_EQ(FrameBatch::app().framesRun(), framesBefore + 1);
  sink_->lines.clear();
  events_->send("live-stocks", backendStocks({{"D", 4}}).dump());
  waitDecoded("_StocksHub: SSE live-stocks \xE2\x86\x92 1");
  nextFrame();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2]->at(0).symbol, "D");

  // A list decoded but not yet applied when the hub ends never reaches anyone.
  sink_->lines.clear();
  events_->send("live-stocks", backendStocks({{"E", 5}, {"F", 6}}).dump());
  waitDecoded("_StocksHub: SSE live-stocks \xE2\x86\x92 2");
  repo->dispose();
  nextFrame();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FramedStockRepositoryTest, APushWhoseListsAreDecodedAtDifferentMomentsAppliesInOneFrame) {
  auto repo = repository();
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  std::vector<IndexListPtr> indices, sectors;
  auto indexSub =
      repo->getMarketIndicesStream().listen([&](const IndexListPtr& l) { indices.push_back(l); });
  auto sectorSub =
      repo->getSectorsStream().listen([&](const IndexListPtr& l) { sectors.push_back(l); });
  waitDecoded("_StocksHub: REST");
  waitDecoded("_IndicesHub: REST");
  nextFrame();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(indices.size(), 1u);
  ASSERT_EQ(sectors.size(), 1u);

  // The index event is decoded first; the stock event is still decoding when the frame falls
  // due, and the frame waits for it.
  const std::int64_t framesBefore = FrameBatch::app().framesRun();
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2110}],
                                    "sectors":[{"id":54,"index":"Hydro","currentValue":3000}]})");
  waitDecoded("_IndicesHub: SSE live-indices");
  events_->send("live-stocks", backendStocks({{"A", 1}, {"B", 2}}).dump());
  nextFrame();
  EXPECT_TRUE(FrameBatch::app().holding());
  EXPECT_EQ(indices.size(), 1u);
  EXPECT_EQ(sectors.size(), 1u);
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1]->size(), 2u);
  EXPECT_EQ(indices.size(), 2u);
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[1]->at(0).index, "Hydro");
  EXPECT_EQ(FrameBatch::app().framesRun(), framesBefore + 1);
  EXPECT_FALSE(FrameBatch::app().holding());
  repo->dispose();
}

// The app's one event hub as the repository sees it.
class EventsOfTheHub : public LiveEventSource {
 public:
  explicit EventsOfTheHub(MarketSseHub& hub) : hub_(hub) {}
  void ensureStarted() override { hub_.ensureStarted(); }
  Stream<SseEvent> eventsOf(const std::string& name) const override { return hub_.eventsOf(name); }
  void decodeOnStream(const std::string& name, SseDecoder decoder) override {
    hub_.decodeOnStream(name, std::move(decoder));
  }

 private:
  MarketSseHub& hub_;
};

TEST_F(FramedStockRepositoryTest, PushesThatArriveDuringASlowHandlingApplyOnceTheNewest) {
  // Six pushes: the screens take long over the first, and the other five arrive meanwhile. The
  // hub's stream decodes them as it reads them.
  auto push = [](int n) {
    const std::string symbol = "P" + std::to_string(n);
    return "event: live-stocks\ndata: " + backendStocks({{symbol.c_str(), 100.0 + n}}).dump() +
           "\n\n";
  };
  test::SseReply reply{200, "text/event-stream", {push(1)}, std::chrono::seconds(5)};
  for (int n = 2; n <= 6; ++n) reply.chunks.push_back(push(n));
  reply.restAfter = std::make_shared<std::atomic<bool>>(false);
  test::SseTestServer server({reply});
  auto timers = std::make_shared<test::FakeTimers>();
  MarketSseHub hub(server.baseUrl(), [timers](const std::string& uri) {
    return std::make_unique<SseClient>(uri, SseClientSettings{.timers = timers});
  });
  setStocks(404, "{}");  // the live lists alone
  const long long jsonBefore = jsonWorkOffWorkers();
  auto repo = std::make_shared<StockRepositoryV2>(
      StockRepositoryDeps{client_, std::make_shared<EventsOfTheHub>(hub), nullptr});
  std::vector<std::string> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& list) {
    seen.push_back(list->at(0).symbol);
    if (seen.back() != "P1") return;
    // The slow handling: the main loop is held until the other pushes have been read.
    *reply.restAfter = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hub.client()->eventsRead() < 6 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  waitDecoded("_StocksHub: SSE live-stocks");
  sink_->lines.clear();
  ASSERT_TRUE(test::pumpUntil([&] { return FrameBatch::app().pending(); }));
  nextFrame();
  ASSERT_EQ(seen, (std::vector<std::string>{"P1"}));
  ASSERT_EQ(hub.client()->eventsRead(), 6u);

  // The five pushes read meanwhile: one list decoded, one application, the newest.
  waitDecoded("_StocksHub: SSE live-stocks");
  ASSERT_TRUE(test::pumpUntil([&] { return FrameBatch::app().pending(); }));
  nextFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"P1", "P6"}));
  test::pumpUntil([] { return false; }, 100);
  nextFrame();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(std::count_if(sink_->lines.begin(), sink_->lines.end(),
                          [](const std::string& l) {
                            return l.find("SSE live-stocks") != std::string::npos;
                          }),
            1);
  // The stream decoded them as it read them.
  EXPECT_EQ(jsonWorkOffWorkers(), jsonBefore);
  repo->dispose();
  hub.dispose();
}

TEST_F(FramedStockRepositoryTest, TheSnapshotIsWrittenOncePerPeriodAndTheLastListWhenDisposed) {
  using std::chrono::seconds;
  auto repo = repository(seconds(30), frames_);
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  auto storedSymbols = [&] {
    std::vector<std::string> symbols;
    if (auto stored = store_->get("live_stocks")) {
      const json snapshot = snapshotIn(stored);
      for (const auto& item : snapshot["data"])
        symbols.push_back(StockModel::fromJson(item).symbol);
    }
    return symbols;
  };
  auto push = [&](const std::string& symbol, seconds later) {
    frames_->advance(later);
    sink_->lines.clear();
    events_->send("live-stocks", backendStocks({{symbol.c_str(), 1}}).dump());
    waitDecoded("_StocksHub: SSE live-stocks");
    nextFrame();
    ASSERT_TRUE(test::pumpUntil([&] { return seen.back()->at(0).symbol == symbol; }));
  };
  // The first list is written at once.
  waitDecoded("_StocksHub: REST");
  nextFrame();
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 1; }));

  // Lists within the period wait; at its end only the newest of them is written.
  push("A", seconds(5));
  push("B", seconds(10));
  push("C", seconds(10));
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(store_->writes(), 1);
  EXPECT_EQ(storedSymbols(), (std::vector<std::string>{"NABIL", "NICA"}));
  frames_->advance(seconds(5));
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 2; }));
  EXPECT_EQ(storedSymbols(), std::vector<std::string>{"C"});

  // A period without lists writes nothing; the next list after it is written at once.
  frames_->advance(seconds(60));
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(store_->writes(), 2);
  push("D", seconds(1));
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 3; }));
  EXPECT_EQ(storedSymbols(), std::vector<std::string>{"D"});

  // The list shown last before the end is on disk after it, once, whether or not its period was
  // over, and nothing is written after the end.
  push("E", seconds(1));
  EXPECT_EQ(store_->writes(), 3);
  repo->dispose();
  EXPECT_EQ(store_->writes(), 4);
  EXPECT_EQ(storedSymbols(), std::vector<std::string>{"E"});
  frames_->advance(seconds(60));
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(store_->writes(), 4);

  // A hub ended with its newest list already written writes nothing more.
  repo = repository(seconds(30), frames_);
  sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] {
    FrameBatch::app().flush();
    return store_->writes() == 5;
  }));
  repo->dispose();
  EXPECT_EQ(store_->writes(), 5);
}

TEST_F(FramedStockRepositoryTest, LivePushesAreParsedAndEncodedOnTheWorkers) {
  // The hook counts work outside the workers.
  const long long start = jsonWorkOffWorkers();
  noteJsonWork();
  ASSERT_EQ(jsonWorkOffWorkers(), start + 1);

  auto repo = repository();
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  std::vector<IndexListPtr> sectors;
  auto sectorSub =
      repo->getSectorsStream().listen([&](const IndexListPtr& l) { sectors.push_back(l); });
  auto indexSub = repo->getMarketIndicesStream().listen([](const IndexListPtr&) {});
  waitDecoded("_StocksHub: REST");
  waitDecoded("_IndicesHub: REST");
  nextFrame();
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 2; }));

  const long long before = jsonWorkOffWorkers();
  json push = backendStocks({{"NABIL", 530}, {"NICA", 90}});
  push["stocks"][0]["percentageChange"] = 430;
  push["stocks"][1]["percentageChange"] = -10;
  events_->send("live-stocks", push.dump());
  events_->send("live-indices",
                R"({"top":[{"id":58,"index":"NEPSE Index","close":2110}],
                    "sectors":[{"id":54,"index":"Hydro","currentValue":3000}]})");
  waitDecoded("_StocksHub: SSE live-stocks");
  waitDecoded("_IndicesHub: SSE live-indices");
  nextFrame();
  ASSERT_TRUE(test::pumpUntil([&] { return store_->writes() == 4; }));
  // The main loop got ready records: the list with its derived lists, and the sectors.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[1]->at(0).ltp, 530);
  EXPECT_DOUBLE_EQ(seen[1]->at(0).change, 430);
  const StockListFigures* figures = figuresOf(seen[1]);
  ASSERT_NE(figures, nullptr);
  ASSERT_EQ(figures->gainers.size(), 1u);
  EXPECT_EQ(figureOrder(seen[1], figures->gainers)[0].symbol, "NABIL");
  ASSERT_EQ(figures->losers.size(), 1u);
  EXPECT_EQ(figureOrder(seen[1], figures->losers)[0].symbol, "NICA");
  EXPECT_EQ(figureOrder(seen[1], figures->byTurnover).toVector(), sortByTurnoverDesc(*seen[1]));
  EXPECT_EQ(figures->symbols, (std::set<std::string>{"NABIL", "NICA"}));
  EXPECT_NE(figuresOf(seen[0]), nullptr);  // the REST list has them too
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[1]->at(0).index, "Hydro");
  EXPECT_EQ(jsonWorkOffWorkers(), before);
  repo->dispose();
}

// Stored as the text of its document (as the hub writes it) or as the document itself.
TEST_F(StockRepositoryTest, AFreshSnapshotIsShownAndAFailedReadNeverReplacesIt) {
  StockModel cached;
  cached.symbol = "CACHED";
  const std::int64_t keptAtMs = nowMs() - 23 * 3600 * 1000;
  const json document{{"_cachedAt", keptAtMs}, {"data", json::array({json(cached.toJson())})}};
  setStocks(404, R"({"error":"nope"})");
  for (const json& snapshot : {json(document.dump()), document}) {
    store_->put("live_stocks", snapshot);
    const int writes = store_->writes();
    const int gets = stockGets();
    auto repo = repository();
    std::vector<StockListPtr> seen;
    auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
    ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 1 && stockGets() == gets + 1; }));
    EXPECT_EQ(seen[0]->at(0).symbol, "CACHED");
    // The stream says the list is the kept one, and when it was kept.
    EXPECT_EQ(repo->getAllStocksStream().keptAt(seen[0]),
              std::chrono::system_clock::time_point(std::chrono::milliseconds(keptAtMs)));
    // Give the 404 time to arrive: it emits nothing and stores nothing.
    test::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(store_->writes(), writes);
    EXPECT_EQ(*store_->get("live_stocks"), snapshot);
    repo->dispose();
  }
}

TEST_F(StockRepositoryTest, AStaleOrMalformedSnapshotIsSkipped) {
  for (const json& snapshot :
       {json{{"_cachedAt", nowMs() - 25 * 3600 * 1000},
             {"data", json::array({{{"symbol", "OLD"}}})}},
        json{{"_cachedAt", "yesterday"}, {"data", json::array()}}, json("{not json"),
        json{{"_cachedAt", nowMs()}, {"data", json::array({{{"ltp", "bad"}}})}}}) {
    store_->put("live_stocks", snapshot);
    setStocks(200, backendStocks({{"LIVE", 1}}).dump());
    auto repo = repository();
    std::vector<StockListPtr> seen;
    auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
    ASSERT_TRUE(test::pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0]->at(0).symbol, "LIVE") << snapshot.dump();
    repo->dispose();
  }
}

TEST_F(StockRepositoryTest, AnOlderListNeverReplacesANewerOneOnScreenOrOnDisk) {
  auto sink = std::make_shared<CapturingSink>();
  AppLogger::setSinkForTesting(sink);

  // The snapshot's read finishes after the REST list arrived: it is not shown.
  StockModel cached;
  cached.symbol = "CACHED";
  store_->put("live_stocks",
              json{{"_cachedAt", nowMs() - 1000}, {"data", json::array({json(cached.toJson())})}});
  store_->holdReads = true;
  setStocks(200, backendStocks({{"REST", 1}}).dump());
  auto repo = repository();
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 1; }));
  ASSERT_EQ(store_->heldReads.size(), 1u);
  store_->heldReads[0]();
  ASSERT_TRUE(test::pumpUntil([&] { return sink->has("_StocksHub: cache older"); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back()->at(0).symbol, "REST");
  repo->dispose();

  // The REST reply lands after a live list: the live list stays, on screen and on disk.
  store_->holdReads = false;
  holdStocks();
  repo = repository();
  seen.clear();
  sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  events_->send("live-stocks", backendStocks({{"LIVE", 2}}).dump());
  ASSERT_TRUE(
      test::pumpUntil([&] { return !seen.empty() && seen.back()->at(0).symbol == "LIVE"; }));
  ASSERT_TRUE(test::pumpUntil([&] {
    auto stored = store_->get("live_stocks");
    return stored && StockModel::fromJson(snapshotIn(stored)["data"][0]).symbol == "LIVE";
  }));
  const int writes = store_->writes();
  releaseStocks();
  ASSERT_TRUE(test::pumpUntil([&] { return sink->has("_StocksHub: older than the list shown"); }));
  EXPECT_EQ(seen.back()->at(0).symbol, "LIVE");
  EXPECT_EQ(store_->writes(), writes);
  events_->send("live-stocks", backendStocks({{"NEXT", 3}}).dump());
  ASSERT_TRUE(test::pumpUntil([&] { return seen.back()->at(0).symbol == "NEXT"; }));
  repo->dispose();

  // So does a sector list: the REST reply's sectors landing after live ones are dropped too.
  holdStocks(true);
  repo = repository();
  std::vector<IndexListPtr> sectors;
  auto sectorSub =
      repo->getSectorsStream().listen([&](const IndexListPtr& l) { sectors.push_back(l); });
  auto indicesSub = repo->getMarketIndicesStream().listen([](const IndexListPtr&) {});
  events_->send("live-indices", R"({"sectors":[{"id":54,"index":"Hydro","currentValue":3000}]})");
  ASSERT_TRUE(test::pumpUntil([&] { return !sectors.empty(); }));
  releaseStocks();
  ASSERT_TRUE(test::pumpUntil([&] { return sink->has("_IndicesHub: sectors older"); }));
  test::pumpUntil([] { return false; }, 50);
  EXPECT_EQ(sectors.back()->at(0).index, "Hydro");
  repo->dispose();

  // Indices carry their own time: a live list older than the one shown is dropped, a newer one
  // is shown, whichever source it came from.
  {
    std::lock_guard lock(mutex_);
    indicesBody_ = R"({"top":[{"id":58,"index":"NEPSE Index","close":2100,
                               "generatedTime":"2026-01-05T14:00:00+05:45"}],"sectors":[]})";
  }
  repo = repository();
  std::vector<IndexListPtr> top;
  auto topSub =
      repo->getMarketIndicesStream().listen([&](const IndexListPtr& l) { top.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return top.size() == 1; }));
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2000,
                                            "generatedTime":"2026-01-05T13:59:00+05:45"}]})");
  ASSERT_TRUE(test::pumpUntil([&] { return sink->has("_IndicesHub: older than the list shown"); }));
  EXPECT_EQ(top.size(), 1u);
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2200,
                                            "generatedTime":"2026-01-05T14:01:00+05:45"}]})");
  ASSERT_TRUE(test::pumpUntil([&] { return top.size() == 2; }));
  EXPECT_DOUBLE_EQ(top[1]->at(0).currentValue, 2200);
  ASSERT_TRUE(test::pumpUntil([&] {
    auto stored = store_->get("live_indices");
    return stored && snapshotIn(stored)["data"][0]["currentValue"] == 2200;
  }));
  repo->dispose();
}

TEST_F(StockRepositoryTest, IndicesAndSectors) {
  auto repo = repository();
  std::vector<IndexListPtr> sectors;
  auto sectorSub =
      repo->getSectorsStream().listen([&](const IndexListPtr& l) { sectors.push_back(l); });
  test::pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(sectors.empty());  // listening to sectors alone does not start the hub
  std::vector<IndexListPtr> top;
  auto topSub =
      repo->getMarketIndicesStream().listen([&](const IndexListPtr& l) { top.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return top.size() == 1 && sectors.size() == 1; }));
  EXPECT_EQ(top[0]->at(0).key, "NEPSE_INDEX");
  EXPECT_EQ(sectors[0]->at(0).type, "sector");
  events_->send("live-indices", R"({"sectors":[{"id":54,"index":"Hydro","currentValue":3000}]})");
  ASSERT_TRUE(test::pumpUntil([&] { return sectors.size() == 2; }));
  EXPECT_EQ(top.size(), 1u);  // sectors only

  // Events that come while one decodes are decoded together, and each list counts from the
  // event that carried it last: the sectors of the second are not lost to the third's top list.
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2101}]})");
  events_->send("live-indices", R"({"sectors":[{"id":55,"index":"Finance","currentValue":900}]})");
  events_->send("live-indices", "not json");
  events_->send("live-indices", R"({"top":[{"id":58,"index":"NEPSE Index","close":2103}]})");
  ASSERT_TRUE(test::pumpUntil([&] { return top.back()->at(0).close == 2103; }));
  ASSERT_TRUE(test::pumpUntil([&] { return sectors.back()->at(0).index == "Finance"; }));

  // The hub gave the stream its decoder, and takes it back when it goes.
  EXPECT_EQ(events_->decoding, (std::set<std::string>{"live-indices"}));
  repo->dispose();
  EXPECT_TRUE(events_->decoding.empty());
}

// The index lists read again: both lists reach their streams, asks made while a read is out share
// it, and a refused or unanswered read is a failure that shows nothing.
TEST_F(StockRepositoryTest, TheIndexListsReadAgainReportWhetherTheBackendAnswered) {
  auto repo = repository();
  std::vector<IndexListPtr> top;
  std::vector<IndexListPtr> sectors;
  auto topSub =
      repo->getMarketIndicesStream().listen([&](const IndexListPtr& l) { top.push_back(l); });
  auto sectorSub =
      repo->getSectorsStream().listen([&](const IndexListPtr& l) { sectors.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return top.size() == 1 && sectors.size() == 1; }));

  auto readAgain = [&](int askers) {
    auto answers = std::make_shared<std::vector<bool>>();
    for (int i = 0; i < askers; ++i) {
      repo->fetchIndexLists(LifetimeToken::always(),
                            [answers](Outcome<void> r) { answers->push_back(r.ok()); });
    }
    EXPECT_TRUE(test::pumpUntil([&] { return static_cast<int>(answers->size()) == askers; }));
    return *answers;
  };
  {
    std::lock_guard lock(mutex_);
    indicesBody_ = R"({"top":[{"id":58,"index":"NEPSE Index","close":2150}],
                       "sectors":[{"id":51,"index":"Banking SubIndex","currentValue":1450}]})";
    indexGets_ = 0;
  }
  EXPECT_EQ(readAgain(2), (std::vector<bool>{true, true}));
  ASSERT_TRUE(test::pumpUntil([&] { return top.size() == 2 && sectors.size() == 2; }));
  EXPECT_EQ(top.back()->at(0).close, 2150);
  EXPECT_EQ(sectors.back()->at(0).currentValue, 1450);
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(indexGets_, 1);
    indicesStatus_ = 503;
  }
  EXPECT_EQ(readAgain(1), (std::vector<bool>{false}));
  server_.stop();
  thread_.join();
  thread_ = std::thread([] {});
  EXPECT_EQ(readAgain(1), (std::vector<bool>{false}));
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(top.size(), 2u);
  EXPECT_EQ(sectors.size(), 2u);
}

// The connection's "Last update" is the time of the last prices: a read of the stock list or
// the index lists moves it, a failed one or any other answer does not.
TEST_F(StockRepositoryTest, OnlyReadPricesMoveTheConnectionsLastUpdate) {
  Moment wall = MarketTime::fromMicros(1767617160LL * 1'000'000);
  MarketTime::setNowForTesting([&wall] { return wall; });
  struct ResetClock {
    ~ResetClock() { MarketTime::setNowForTesting(nullptr); }
  } resetClock;
  auto monitor = std::make_shared<ConnectionMonitor>(std::make_shared<test::FakeClock>());
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
  settings.connection = monitor;
  auto client = std::make_shared<VeltaroApiClient>(settings, std::make_shared<NoTokens>());
  auto repo = std::make_shared<StockRepositoryV2>(StockRepositoryDeps{client, events_, store_});

  auto fetchStocks = [&] {
    bool done = false;
    bool ok = false;
    repo->fetchAllStocks(LifetimeToken::always(), [&](Outcome<StockListPtr> r) {
      ok = r.ok();
      done = true;
    });
    EXPECT_TRUE(test::pumpUntil([&] { return done; }));
    return ok;
  };
  auto answered = [&](const std::string& path) {
    bool done = false;
    client->get(path, LifetimeToken::always(), [&](Outcome<HttpResponse>) { done = true; });
    EXPECT_TRUE(test::pumpUntil([&] { return done; }));
  };

  answered("/api/news");  // answered (404), no prices
  EXPECT_FALSE(monitor->lastData().has_value());
  setStocks(503, "{}");
  EXPECT_FALSE(fetchStocks());
  setStocks(200, "[1]");  // answered, but no list
  EXPECT_FALSE(fetchStocks());
  EXPECT_FALSE(monitor->lastData().has_value());

  setStocks(200, backendStocks({{"NABIL", 512}}).dump());
  EXPECT_TRUE(fetchStocks());
  EXPECT_EQ(monitor->lastData(), wall);

  const Moment pricesAt = wall;
  wall += std::chrono::minutes(3);
  answered("/api/news");
  EXPECT_EQ(monitor->lastData(), pricesAt);

  bool indicesDone = false;
  repo->fetchIndexLists(LifetimeToken::always(), [&](Outcome<void>) { indicesDone = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return indicesDone; }));
  EXPECT_EQ(monitor->lastData(), wall);
  repo->dispose();
}

TEST_F(StockRepositoryTest, StockBySymbolAndPriceHistory) {
  auto repo = repository();
  auto lookup = [&](const std::string& symbol) {
    std::optional<Outcome<std::optional<StockModel>>> out;
    repo->getStockBySymbol(
        symbol, LifetimeToken::always(),
        [&](Outcome<std::optional<StockModel>> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return std::move(*out);
  };
  const auto found = lookup("nabil");
  ASSERT_TRUE(found.ok() && found.value().has_value());
  EXPECT_EQ(found.value()->ltp, 512);
  EXPECT_EQ(lastPath_, "/api/stocks/NABIL");
  const auto missing = lookup("ZZZ");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value().has_value());
  EXPECT_FALSE(lookup("broken").ok());  // a failed read is not "no such stock"

  std::optional<Outcome<PriceHistoryResult>> page;
  repo->fetchPriceHistory(std::string("nabil"), 2, LifetimeToken::always(),
                          [&](Outcome<PriceHistoryResult> r) { page.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return page.has_value(); }));
  ASSERT_TRUE(page->ok());
  EXPECT_EQ(lastQuery_, "2/30");
  EXPECT_EQ(lastPath_, "/api/price-history/by-symbol/NABIL");
  EXPECT_TRUE(page->value().hasMore);
  EXPECT_EQ(page->value().nextCursor, 3);
  EXPECT_DOUBLE_EQ(page->value().items.at(0).change, 10);

  setStocks(500, "{}");
  std::optional<Outcome<StockListPtr>> all;
  repo->fetchAllStocks(LifetimeToken::always(),
                       [&](Outcome<StockListPtr> r) { all.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return all.has_value(); }));
  EXPECT_FALSE(all->ok());
}

TEST_F(StockRepositoryTest, RestartWithTheBackendDownShowsTheLastSnapshotFromDisk) {
  test::TempDir dir;
  {
    BoxStore boxes(dir.path());
    auto repo = std::make_shared<StockRepositoryV2>(
        StockRepositoryDeps{client_, events_, makeBoxStockSnapshotStore(&boxes)});
    std::vector<StockListPtr> seen;
    auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
    ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 1; }));
    // The push comes within the first list's period: it is written when the hub ends.
    events_->send("live-stocks", backendStocks({{"NABIL", 530}, {"NICA", 810}}).dump());
    ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 2; }));
    // The box opened for the start's read (a slow machine can bring the lists first): the last
    // list goes into it at once on the way out.
    ASSERT_TRUE(test::pumpUntil([&] { return boxes.box(kStockSnapshotBox) != nullptr; }));
    repo->dispose();
    boxes.flush();
  }
  // The backend goes away; a fresh start reads the snapshot from the box file.
  server_.stop();
  thread_.join();
  thread_ = std::thread([] {});
  BoxStore boxes(dir.path());
  auto repo = std::make_shared<StockRepositoryV2>(
      StockRepositoryDeps{client_, events_, makeBoxStockSnapshotStore(&boxes)});
  // The kept list reads without starting the hub (a closed market never starts it).
  std::optional<std::optional<KeptList<StockModel>>> kept;
  const int starts = events_->starts;
  repo->readKeptStocks(LifetimeToken::always(),
                       [&](std::optional<KeptList<StockModel>> k) { kept = std::move(k); });
  ASSERT_TRUE(test::pumpUntil([&] { return kept.has_value(); }));
  ASSERT_TRUE(kept->has_value());
  EXPECT_EQ((*kept)->list->size(), 2u);
  EXPECT_LE(std::chrono::system_clock::now() - (*kept)->keptAt, std::chrono::minutes(1));
  EXPECT_EQ(events_->starts, starts);
  std::vector<StockListPtr> seen;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& l) { seen.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(seen[0]->size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0]->at(0).ltp, 530);
  test::pumpUntil([] { return false; }, 300);  // the failed REST read changes nothing
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace veltaro
