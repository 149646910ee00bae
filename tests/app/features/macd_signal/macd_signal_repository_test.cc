// The MACD filter's backend client: the sentence each failure becomes, the paths with the
// symbol as one encoded segment, and the sample backend answering every request in the shape
// the records read.
#include "app/features/macd_signal/repositories/macd_signal_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro::macd_signal {
namespace {

template <typename T>
std::string failureText(const Outcome<T>& r) {
  // The two bracketed texts match no expected sentence, so a success or a foreign exception shows
  // up as a readable mismatch instead of ending the test with an uncaught exception.
  if (r.ok()) return "(no failure)";
  try {
    // An exception_ptr does not reveal its type, so it is rethrown here and sorted by the catch
    // clauses.
    std::rethrow_exception(r.error());
  } catch (const MacdSignalException& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

// Turns a callback request into a plain return value. The caller names T, because it cannot be
// deduced from a generic lambda; Call is deduced.
template <typename T, typename Call>
T await(Call call) {
  // Optional, so that T needs no default constructor and the wait can tell whether a reply has
  // arrived.
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

// Builds the repository over a real HTTP client with a signed-out token source. The local server
// and the sample backend are both reached this way.
std::shared_ptr<MacdSignalRepository> repositoryAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<MacdSignalRepository>(
      std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
}

class MacdSignalRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One pattern answers every GET under /api/ with the prepared reply and records what was
    // asked, so tests can check the path and parameters afterwards. The handler runs on a server
    // thread, hence the lock here, in reply() and in path().
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The target is kept as it came over the wire, with its percent codes. req.path is already
      // decoded and could not show whether the symbol was encoded.
      target_ = req.target;
      params_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    repo_ = repositoryAt(server_.url(""));
  }
  // The reply stays in force for every later request until it is replaced.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  std::string path() {
    std::lock_guard lock(mutex_);
    // Without a query, find returns npos and substr keeps the whole target.
    return target_.substr(0, target_.find('?'));
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  httplib::Params params_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<MacdSignalRepository> repo_;
  // Declared last and so destroyed first, before the repository whose requests carry its tokens.
  Lifetime owner_;
};

TEST_F(MacdSignalRepositoryTest, FailuresBecomeSentences) {
  // A known code becomes its own sentence, after trimming, and other text in "message" is shown as
  // it is. "error" is read only when there is no "message" key: a blank or non-string message
  // still hides it, leaving the general sentence with the status. A 200 whose body is not an
  // object is a failure too.
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  } cases[] = {
      {400, R"({"error": "invalid_timeframe"})",
       "Please choose daily, weekly, or monthly candles."},
      {400, R"({"message": " invalid_signal "})", "Please choose a valid MACD signal type."},
      {422, R"({"message": "invalid_divergence"})", "Please choose a valid divergence filter."},
      {404, R"({"message": "Markets are resting."})", "Markets are resting."},
      {400, R"({"message": "  ", "error": "invalid_signal"})",
       "MACD filter could not load right now (400)."},
      {400, R"({"message": 5, "error": "invalid_signal"})",
       "MACD filter could not load right now (400)."},
      {404, "", "MACD filter could not load right now (404)."},
      {200, "[]", "MACD scan returned an unknown response."},
  };
  for (const auto& c : cases) {
    reply(c.status, c.body);
    const auto r = await<Outcome<MacdScanResponse>>(
        [&](auto done) { repo_->scan(MacdScanQuery{}, owner_.token(), done); });
    EXPECT_EQ(failureText(r), c.sentence) << c.status << " " << c.body;
  }
  EXPECT_EQ(path(), "/api/macd/scan");
  // A body that is not an object fails the other three requests as well, each with its own
  // sentence.
  reply(200, "[1]");
  EXPECT_EQ(failureText(await<Outcome<MacdDiscovery>>(
                [&](auto done) { repo_->fetchDiscovery(owner_.token(), done); })),
            "MACD filter list is not available yet.");
  EXPECT_EQ(failureText(await<Outcome<MacdSymbolSnapshot>>(
                [&](auto done) { repo_->fetchSymbol("a", "daily", owner_.token(), done); })),
            "MACD value is not available for this stock.");
  EXPECT_EQ(failureText(await<Outcome<MacdSeriesResponse>>([&](auto done) {
              repo_->fetchSeries("a", "daily", std::nullopt, owner_.token(), done);
            })),
            "MACD history is not available for this stock.");
}

TEST_F(MacdSignalRepositoryTest, TheSymbolIsOneEncodedSegment) {
  reply(200, R"({"symbol": "abc"})");
  ASSERT_TRUE(await<Outcome<MacdSeriesResponse>>([&](auto done) {
                repo_->fetchSeries(" nabil ", "daily", std::nullopt, owner_.token(), done);
              }).ok());
  EXPECT_EQ(path(), "/api/macd/symbol/NABIL/series");
  // With no start time, "from" is left out altogether instead of being sent empty.
  EXPECT_EQ(params_.size(), 1u);
  EXPECT_EQ(params_.find("timeframe")->second, "daily");

  ASSERT_TRUE(await<Outcome<MacdSeriesResponse>>([&](auto done) {
                repo_->fetchSeries("ab", "weekly", std::chrono::system_clock::now(), owner_.token(),
                                   done);
              }).ok());
  // The start is sent as a ten-character value, the length of a year-month-day date, so no time of
  // day goes with it.
  EXPECT_EQ(params_.find("from")->second.size(), 10u);

  ASSERT_TRUE(await<Outcome<MacdSymbolSnapshot>>([&](auto done) {
                // The slash would add path segments and the question mark would begin the query.
                // After upper-casing, "/", "?" and "=" become %2F, %3F and %3D, while the dots
                // stay as they are.
                repo_->fetchSymbol("../list?x=1", "weekly", owner_.token(), done);
              }).ok());
  EXPECT_EQ(path(), "/api/macd/symbol/..%2FLIST%3FX%3D1");
  // The real parameter still arrives separately, so the symbol's own "?x=1" did not leak into the
  // query.
  EXPECT_EQ(params_.find("timeframe")->second, "weekly");
}

// The sample backend serves every request with the keys the records read.
TEST(MacdOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  Lifetime owner;
  const auto d =
      await<Outcome<MacdDiscovery>>([&](auto done) { repo->fetchDiscovery(owner.token(), done); });
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.value().signals.size(), 6u);
  EXPECT_EQ(d.value().divergences.size(), 5u);
  EXPECT_FALSE(d.value().sectors.empty());
  const auto scan = await<Outcome<MacdScanResponse>>(
      [&](auto done) { repo->scan(MacdScanQuery{}, owner.token(), done); });
  ASSERT_TRUE(scan.ok());
  ASSERT_FALSE(scan.value().results.empty());
  EXPECT_TRUE(scan.value().date.has_value());
  // A reference into scan, which therefore has to stay alive for the rest of the test.
  const MacdStockResult& row = scan.value().results.front();
  EXPECT_FALSE(row.companyName.empty());
  const auto snap = await<Outcome<MacdSymbolSnapshot>>(
      [&](auto done) { repo->fetchSymbol(row.symbol, "daily", owner.token(), done); });
  ASSERT_TRUE(snap.ok());
  // The scan and the single reading describe the same stock at the same timeframe, so their values
  // must agree exactly.
  EXPECT_EQ(snap.value().macd, row.macd);
  EXPECT_EQ(snap.value().timeframe, "daily");
  EXPECT_EQ(snap.value().signals.size(), 6u);
  const auto series = await<Outcome<MacdSeriesResponse>>([&](auto done) {
    repo->fetchSeries(row.symbol, "daily",
                      std::chrono::system_clock::now() - std::chrono::hours(24 * 120),
                      owner.token(), done);
  });
  ASSERT_TRUE(series.ok());
  EXPECT_EQ(series.value().timeframe, "daily");
  // The span is 120 calendar days, about 85 of them weekdays, so a bound of 40 daily points leaves
  // ample room for days without trading.
  EXPECT_GT(series.value().series.size(), 40u);
  // Runs the refusal end to end: the backend's own answer to an unsupported timeframe must turn
  // into the sentence that the prepared invalid_timeframe reply gives above.
  const auto refused = await<Outcome<MacdScanResponse>>(
      [&](auto done) { repo->scan(MacdScanQuery{.timeframe = "hourly"}, owner.token(), done); });
  EXPECT_EQ(failureText(refused), "Please choose daily, weekly, or monthly candles.");
}

}  // namespace
}  // namespace veltaro::macd_signal
