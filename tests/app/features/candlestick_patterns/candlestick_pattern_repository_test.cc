// The candlestick tool's backend client: paths and parameters, the sentence each failure becomes,
// a body of any JSON kind, and the sample backend answering every request in the shapes the
// records read.
#include "app/features/candlestick_patterns/repositories/candlestick_pattern_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro::candlestick {
namespace {

// Turns an outcome into text for comparison. The error is held as an exception pointer, so it has
// to be rethrown to reach its message; an error of another type gets its own marker and so cannot
// pass for a sentence of this tool.
template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const CandlestickPatternException& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

// Makes a callback request read like a plain call: the callback fills the optional, and the loop
// is pumped until it holds a value. The callback writes to a local by reference, so it has to land
// before this returns.
template <typename T, typename Call>
T await(Call call) {
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

using Hits = std::vector<CandlestickPatternHit>;

std::shared_ptr<CandlestickPatternRepository> repositoryAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<CandlestickPatternRepository>(
      std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
}

// Runs the real client against a local server that answers each GET under /api/ with the status
// and body last set by reply(), and keeps the request's target and parameters for the test to
// inspect.
class CandlestickRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while the test sets the next reply, so both sides take
      // the lock and a request sees a status and body that belong together.
      std::lock_guard lock(mutex_);
      // The target is kept as sent, escapes included, which is what lets a test see %2F rather
      // than a slash.
      target_ = req.target;
      params_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    repo_ = repositoryAt(server_.url(""));
  }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  Outcome<Hits> scan(const std::string& key, std::optional<CandlestickBias> bias) {
    return await<Outcome<Hits>>(
        [&](auto done) { repo_->scanPattern(key, bias, owner_.token(), done); });
  }
  // Cuts the query off. Without a "?" find gives npos and the whole target is returned.
  std::string path() const { return target_.substr(0, target_.find('?')); }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  httplib::Params params_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<CandlestickPatternRepository> repo_;
  // Supplies the token for each request. Being declared last, it is destroyed first, before the
  // repository and the server.
  Lifetime owner_;
};

TEST_F(CandlestickRepositoryTest, FailuresBecomeSentences) {
  // A text "message" is used as it stands, outer spaces included, then a text "error". When the
  // message is blank and the error is a number, the general sentence with the status is used, as
  // for an empty body.
  const std::tuple<int, const char*, const char*> cases[] = {
      {404, "", "Failed to load candlestick patterns (404)."},
      {400, R"({"message": "  Pick a pattern. "})", "  Pick a pattern. "},
      {400, R"({"error": "bad_bias"})", "bad_bias"},
      {400, R"({"message": "  ", "error": 4})", "Failed to load candlestick patterns (400)."},
      {500, R"({"message": "Scanner is resting."})", "Scanner is resting."},
  };
  for (const auto& [status, body, sentence] : cases) {
    reply(status, body);
    EXPECT_EQ(failureText(scan("doji", std::nullopt)), sentence) << status << " " << body;
  }
  // For a 503 only the fact of a failure is fixed here, not its wording.
  reply(503, "{}");
  EXPECT_NE(failureText(scan("doji", std::nullopt)), "(no failure)");
}

TEST_F(CandlestickRepositoryTest, PathsParametersAndBodies) {
  // A bare array is a reply like any other; the scan's key and bias fill the hits.
  reply(200, R"([{"symbol": "a"}])");
  auto hits = scan("hammer", CandlestickBias::bearish);
  ASSERT_TRUE(hits.ok());
  ASSERT_EQ(hits.value().size(), 1u);
  EXPECT_EQ(hits.value()[0].patternKey, "hammer");
  EXPECT_EQ(hits.value()[0].bias, CandlestickBias::bearish);
  EXPECT_EQ(path(), "/api/patterns/scan");
  EXPECT_EQ(params_.find("bias")->second, "bearish");
  ASSERT_TRUE(scan("doji", std::nullopt).ok());
  // Without a bias the parameter is left out altogether, not sent empty.
  EXPECT_EQ(params_.count("bias"), 0u);
  EXPECT_EQ(params_.find("pattern")->second, "doji");

  // A list holding no objects is still a successful reply, just one without patterns. This body
  // stays in place for the today and history requests below.
  reply(200, R"(["x"])");
  auto list = await<Outcome<std::vector<CandlestickPatternDefinition>>>(
      [&](auto done) { repo_->fetchPatternList(owner_.token(), done); });
  EXPECT_TRUE(list.ok() && list.value().empty());
  EXPECT_EQ(path(), "/api/patterns/live/list");
  for (bool live : {true, false}) {
    auto today = await<Outcome<CandlestickTodayResponse>>(
        [&](auto done) { repo_->fetchToday(live, owner_.token(), done); });
    EXPECT_TRUE(today.ok());
    EXPECT_EQ(path(), live ? "/api/patterns/live/today" : "/api/patterns/today");
  }
  // The symbol is trimmed, put into upper case and escaped, so " ab/c " stays one path segment,
  // AB%2FC, instead of becoming two.
  auto history = await<Outcome<Hits>>(
      [&](auto done) { repo_->fetchSymbolHistory(" ab/c ", owner_.token(), done); });
  EXPECT_TRUE(history.ok());
  EXPECT_EQ(path(), "/api/patterns/symbol/AB%2FC");
}

// The sample backend serves every request with the keys the records read.
TEST(CandlestickOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  Lifetime owner;
  auto list = await<Outcome<std::vector<CandlestickPatternDefinition>>>(
      [&](auto done) { repo->fetchPatternList(owner.token(), done); });
  ASSERT_TRUE(list.ok()) << failureText(list);
  ASSERT_EQ(list.value().size(), 17u);
  // Every bias the backend lists must equal the one derived from the key in the app, so a change
  // to either table alone fails here.
  for (const auto& d : list.value()) EXPECT_EQ(d.bias, biasForPatternKey(d.key)) << d.key;

  auto today = await<Outcome<CandlestickTodayResponse>>(
      [&](auto done) { repo->fetchToday(false, owner.token(), done); });
  ASSERT_TRUE(today.ok()) << failureText(today);
  ASSERT_FALSE(today.value().hits.empty());
  // A reference into the today reply, which must stay alive because the scan and history requests
  // below are built from this hit.
  const CandlestickPatternHit& hit = today.value().hits.front();
  EXPECT_FALSE(hit.patternKey.empty());
  EXPECT_EQ(hit.bias, biasForPatternKey(hit.patternKey));
  EXPECT_TRUE(hit.companyName && hit.close && hit.strength && hit.rangePosition);
  EXPECT_TRUE(hit.hasCandle());
  EXPECT_EQ(hit.date, today.value().date);

  auto scan = await<Outcome<Hits>>(
      [&](auto done) { repo->scanPattern(hit.patternKey, hit.bias, owner.token(), done); });
  ASSERT_TRUE(scan.ok()) << failureText(scan);
  ASSERT_FALSE(scan.value().empty());
  EXPECT_EQ(scan.value().front().patternKey, hit.patternKey);
  // The backend's own sentence for an unknown key must reach the caller unchanged.
  EXPECT_EQ(failureText(await<Outcome<Hits>>([&](auto done) {
              repo->scanPattern("sideways", std::nullopt, owner.token(), done);
            })),
            "Unknown candlestick pattern: sideways.");

  auto history = await<Outcome<Hits>>(
      [&](auto done) { repo->fetchSymbolHistory(hit.symbol, owner.token(), done); });
  ASSERT_TRUE(history.ok()) << failureText(history);
  ASSERT_FALSE(history.value().empty());
  EXPECT_EQ(history.value().front().symbol, hit.symbol);
  EXPECT_EQ(history.value().front().companyName, hit.companyName);
}

}  // namespace
}  // namespace veltaro::candlestick
