// The trending, price-volume, seasonality and AI watchlist backend clients: paths and
// parameters, the sentence every failure becomes (a known code's sentence, any other server text
// trimmed or as it came, by the tool), and the trending discovery's fallback.
#include "app/features/trending/repositories/trending_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"
#include "app/features/price_volume/repositories/pva_repository.h"
#include "app/features/seasonality/repositories/seasonality_repository.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/local_http_server.h"
#include "tests/support/outcome_wait.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The type has to be named at each call, because it cannot be deduced from a lambda turned into a
// std::function.
template <typename T>
Outcome<T> wait(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  return test::waitOutcome<T>(call);
}
using test::failureText;

// Runs the clients against a local HTTP server that gives one settable reply to every GET under
// /api/ and remembers the last target asked for. A test sets the reply, makes the call, then
// checks the outcome, the target or the captured log.
class TrendingPvaRepositoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // The server handles requests on its own threads, while the test sets the reply and reads
      // the target from another, so these fields are touched only under the mutex.
      std::lock_guard lock(mutex_);
      target_ = req.target;
      res.status = status_;
      // An empty body is sent without a content type, which gives the cases a reply that holds
      // nothing to parse.
      if (!body_.empty()) res.set_content(body_, "application/json");
    });
    // The route is in place before the server starts, and the address is asked for only after the
    // start.
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    AppLogger::setSinkForTesting(log_);
  }
  // The sink is global, so it is taken back here; otherwise later tests would go on writing into
  // this fixture's log.
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }
  // Status and body change under one lock, so a request never sees the new status with the old
  // body. The reply stays in force for all requests until the next call.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Returns a copy made under the lock. The target includes the query string as it was sent, still
  // percent-encoded.
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  int status_ = 200;
  // With the default 200 and an empty object a test that only looks at the target needs no reply
  // call: the clients read it as a success with default values.
  std::string body_ = "{}";
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<test::LogText> log_ = std::make_shared<test::LogText>();
  Lifetime owner_;
};

TEST_F(TrendingPvaRepositoriesTest, TrendingFailureSentences) {
  TrendingRepository repo(client_);
  // A known code gets its own sentence. An error with no usable text gets the general one with its
  // status, and a 200 whose body is an array is still a failure. A body that is just a JSON string
  // counts as the server's own text.
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  } cases[] = {
      {400, R"({"error": "invalid_limit"})", "Choose between 1 and 100 stocks to show."},
      {404, "", "Trending stocks could not load right now (404)."},
      {200, "[1]", "Trending stocks returned an unexpected response."},
      // A blank "message" is taken and refused; "error" is not consulted.
      {400, R"({"message": "  ", "error": "invalid_window"})",
       "Trending stocks could not load right now (400)."},
      {400, R"({"message": " Try a shorter window "})", " Try a shorter window "},
      {422, R"("Markets are resting.")", "Markets are resting."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    const auto r = wait<TrendingResponse>(
        [&](auto done) { repo.fetchTrending(TrendingQuery{}, owner_.token(), done); });
    EXPECT_EQ(failureText(r), c.sentence) << c.body;
  }
  // A refused reply is not logged; only a failure of the client is.
  EXPECT_EQ(log_->all.find("Trending: "), std::string::npos) << log_->all;

  // The discovery falls back to the built-in one: for a body that is no object without a
  // warning, for a failure with one.
  const auto discovery = [&] {
    // This fetch hands over a discovery and no outcome, so a failure can be seen only by comparing
    // with the built-in one and by looking in the log.
    std::optional<TrendingDiscovery> d;
    repo.fetchDiscovery(owner_.token(), [&](TrendingDiscovery got) { d = std::move(got); });
    EXPECT_TRUE(test::pumpUntil([&] { return d.has_value(); }, 10000));
    // After a timeout the expectation above has already failed. The empty discovery only lets the
    // test run on without reading an unset optional.
    return d.value_or(TrendingDiscovery{});
  };
  reply(200, "[]");
  EXPECT_EQ(discovery(), TrendingDiscovery::builtIn());
  EXPECT_EQ(log_->all.find("Trending discovery failed"), std::string::npos) << log_->all;
  // The word "boom" has to turn up in the warning, which shows that the server's message reaches
  // the log although the caller sees only the fallback.
  reply(500, R"({"message": "boom"})");
  EXPECT_EQ(discovery(), TrendingDiscovery::builtIn());
  EXPECT_NE(log_->all.find("Trending discovery failed, using fallback: boom"), std::string::npos);
}

// The four base keys first, then the company filters in the order they were set.
TEST_F(TrendingPvaRepositoriesTest, TrendingAsksInItsWireOrder) {
  TrendingRepository repo(client_);
  // minTxns is not named in copyWith and keeps its 50. The turnover of 1500000.5 is sent rounded,
  // as 1500001.
  TrendingQuery query = TrendingQuery{}
                            .copyWith({.windowDays = 20, .minTurnover = 1500000.5, .limit = 40})
                            .withRange("marketCap", 30000000000.0, std::nullopt)
                            .withRange("eps", 0.01, 5.0);
  ASSERT_TRUE(wait<TrendingResponse>([&](auto done) {
                repo.fetchTrending(query, owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(),
            "/api/trending?windowDays=20&minTurnover=1500001&minTxns=50&limit=40"
            "&marketCapMin=30000000000&epsMin=0.01&epsMax=5");
}

// preset, sector (outside text, one value, only when set), guard, minPrice, minTurnover, limit,
// offset.
TEST_F(TrendingPvaRepositoriesTest, ScreenerScanAsksInItsWireOrder) {
  AiWatchlistRepository repo(client_);
  WatchlistQuery chosen;
  chosen.preset = WatchlistPreset::momentum;
  // The ampersand must arrive as %26: sent as it is, it would end the sector parameter and start
  // another. The space becomes %20.
  chosen.sector = "Hotels & Tourism";
  chosen.guard = false;
  chosen.minPrice = 20.5;
  // Unlike the trending query, whole amounts keep a decimal here: 20.0 and 500000.0. The second
  // case has no sector, and the parameter is left out instead of being sent empty.
  const std::pair<WatchlistQuery, std::string> cases[] = {
      {chosen,
       "/api/watchlist/scan?preset=momentum&sector=Hotels%20%26%20Tourism&guard=false"
       "&minPrice=20.5&minTurnover=500000.0&limit=5&offset=0"},
      {WatchlistQuery{},
       "/api/watchlist/scan?preset=swing&guard=true&minPrice=20.0&minTurnover=500000.0"
       "&limit=5&offset=0"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(
        wait<WatchlistResponse>([&](auto done) { repo.scan(c.first, owner_.token(), done); }).ok());
    EXPECT_EQ(target(), c.second);
  }
}

TEST_F(TrendingPvaRepositoriesTest, PvaPathsAndSentences) {
  PvaRepository repo(client_);
  reply(200, R"({"counts": {"neutral": 2}})");
  auto live = wait<PvaResponse>([&](auto done) { repo.scan(PvaQuery{}, owner_.token(), done); });
  ASSERT_TRUE(live.ok());
  EXPECT_EQ(live.value().countFor("neutral"), 2);
  EXPECT_EQ(target(),
            "/api/pva/live/scan?period=20&volMultiplier=1.5&minChangePct=1.0&sort=-volumeRatio"
            "&limit=50&offset=0");
  // The default query asks the live path; with isLive off, the same scan goes to the path without
  // "live".
  PvaQuery eod;
  eod.isLive = false;
  ASSERT_TRUE(wait<PvaResponse>([&](auto done) { repo.scan(eod, owner_.token(), done); }).ok());
  // rfind with position 0 can match only at the start, so this is a prefix check and leaves the
  // parameters open.
  EXPECT_EQ(target().rfind("/api/pva/scan?", 0), 0u);
  // The code is trimmed before it is looked up, so " invalid_bucket " still finds its sentence,
  // and a server's message is trimmed too. A 204 is a failure although it lies in the success
  // range. A 503 without a text gets the general sentence, without its status.
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  } cases[] = {
      {400, R"({"error": " invalid_bucket "})", "Please choose a valid group."},
      {204, "", "Price & Volume could not load right now (204)."},
      {200, "[]", "Price & Volume returned no results."},
      {400, R"({"message": " Try after the close "})", "Try after the close"},
      {503, "", "Something went wrong. Please try again later."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    const auto r =
        wait<PvaResponse>([&](auto done) { repo.scan(PvaQuery{}, owner_.token(), done); });
    EXPECT_EQ(failureText(r), c.sentence) << c.body;
  }
  // This discovery has no fallback: a body that is no object reaches the caller as a failure,
  // where the trending one would give its built-in values.
  reply(200, "[]");
  EXPECT_EQ(failureText(
                wait<PvaDiscovery>([&](auto done) { repo.fetchDiscovery(owner_.token(), done); })),
            "Price & Volume is not available yet.");
  EXPECT_EQ(target(), "/api/pva/live/list");
}

TEST_F(TrendingPvaRepositoriesTest, SeasonalityAndScreenerSentences) {
  SeasonalityRepository seasons(client_);
  AiWatchlistRepository screener(client_);
  // Both clients get the same reply, and the two columns hold what each makes of it. The code
  // not_found under a 400 has a sentence in the screener, while under a 404 the bare code comes
  // through, even when the body is empty.
  struct Case {
    int status;
    const char* body;
    const char* season;
    const char* screen;
  } cases[] = {
      // A scan is about no one stock: its 404 gives the backend's code.
      {404, R"({"error": "not_found"})", "No seasonality data for this yet.", "not_found"},
      {404, "", "No seasonality data for this yet.", "not_found"},
      {400, R"({"error": "not_found"})", "No seasonality data for this yet.",
       "This stock isn't in the screener universe yet."},
      // Seasonality trims a server's text and reads none from a text body.
      {400, R"({"message": " Try after the close "})", "Try after the close",
       " Try after the close "},
      {400, R"("not_found")", "Seasonality could not load right now (400).",
       "This stock isn't in the screener universe yet."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(failureText(wait<SeasonalityReport>([&](auto done) {
                seasons.fetchTarget("banking", std::nullopt, owner_.token(), done);
              })),
              c.season)
        << c.body;
    EXPECT_EQ(failureText(wait<WatchlistResponse>(
                  [&](auto done) { screener.scan(WatchlistQuery{}, owner_.token(), done); })),
              c.screen)
        << c.body;
  }
  // Refused replies are not logged.
  EXPECT_TRUE(log_->all.empty()) << log_->all;
  // A 503 is logged, unlike the 400 and 404 replies before it, and its trimmed message still
  // becomes the sentence.
  reply(503, R"({"message": " Catalogue is rebuilding "})");
  EXPECT_EQ(failureText(wait<SeasonalityReport>([&](auto done) {
              seasons.fetchTarget("banking", std::nullopt, owner_.token(), done);
            })),
            "Catalogue is rebuilding");
  EXPECT_NE(log_->all.find("Seasonality: /api/seasonality/banking failed"), std::string::npos);
  reply(200, "{}");
  // The symbol is trimmed and put in capitals before it goes into the path, so " nabil " asks for
  // NABIL.
  ASSERT_TRUE(wait<SeasonalityReport>([&](auto done) {
                seasons.fetchSymbol(" nabil ", owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(), "/api/seasonality/symbol/NABIL");
}

}  // namespace
}  // namespace veltaro
