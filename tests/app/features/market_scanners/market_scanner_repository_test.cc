// The level scanners' backend client: paths and parameters per kind, the sentence every failure
// turns into, and the sample backend's four scanners answering in the shape the records read.
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Sends requests over real HTTP and turns each asynchronous reply into a value the test can
// compare. The wait helper pumps the loop until the callback has delivered an outcome, and
// failureText reduces a failed outcome to the sentence it carries. The fixture's server answers
// GET requests under /api/ with one canned status and body and keeps what the latest request asked
// for, so a test sets the reply, makes the call, then reads the captured request under the mutex.
// The last test leaves the fixture out and runs against the sample backend.
template <typename T>
Outcome<T> wait(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> out;
  call([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  // If nothing arrived in time, the optional is empty, so a plain runtime_error stands in for the
  // outcome; failureText shows it as "(another error)", which matches none of the expected
  // sentences.
  return out ? std::move(*out)
             : Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("")));
}

// An exception_ptr reveals its type only when rethrown, hence the throw and catch. A success also
// yields text, so an unexpected success shows up as a mismatch in the comparison.
template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const MarketScannerException& e) {
    return e.message();
  } catch (...) {
    return "(another error)";
  }
}

class MarketScannerRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      path_ = req.path;
      // The library decodes the path but leaves the target as it was sent, so only the target can
      // show how a symbol was escaped.
      target_ = req.target;
      query_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    // Built after the server has started, because the client's base URL comes from the running
    // server.
    repo_ = std::make_shared<MarketScannerRepository>(
        std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  }
  // The reply stays in force for later requests until the next call replaces it.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  Outcome<MarketScannerResponse> scan(MarketScannerKind kind, const MarketScannerQuery& q = {}) {
    return wait<MarketScannerResponse>(
        [&](auto done) { repo_->scan(kind, q, owner_.token(), done); });
  }
  Outcome<MarketSymbolDetail> symbol(MarketScannerKind kind, const std::string& s,
                                     const MarketScannerQuery& q = {}) {
    return wait<MarketSymbolDetail>(
        [&](auto done) { repo_->fetchSymbol(kind, s, q, owner_.token(), done); });
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string path_, target_;
  httplib::Params query_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<MarketScannerRepository> repo_;
  Lifetime owner_;
};

// A known code is matched with its surrounding spaces ignored, while free text keeps them. A null
// message falls through to the error field, but a blank one does not: "  " beside invalid_sort
// gives the general sentence with the status, not the one about sorting.
TEST_F(MarketScannerRepositoryTest, FailureSentences) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  } cases[] = {
      {400, R"({"error": "invalid_mode"})", "Please choose retracement or extension."},
      {400, R"({"message": "  invalid_sort "})", "Please choose a valid sort."},
      {400, R"({"message": null, "error": "invalid_type"})",
       "Please choose support or resistance."},
      {404, "", "Pivot Points could not load right now (404)."},
      // Any other server text is shown as it came.
      {422, R"({"message": " Try a shorter lookback "})", " Try a shorter lookback "},
      {400, R"({"message": "  ", "error": "invalid_sort"})",
       "Pivot Points could not load right now (400)."},
      {200, "[1, 2]", "Pivot Points returned no results."},
      {200, "\"text\"", "Pivot Points returned no results."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(failureText(scan(MarketScannerKind::pivot)), c.message) << c.status << c.body;
  }
  reply(500, R"({"message": "Levels are being rebuilt "})");
  EXPECT_EQ(failureText(scan(MarketScannerKind::pivot)), "Levels are being rebuilt ");
  // With no body to quote, a 500 gives a sentence without the scanner's name or the status, unlike
  // the empty 404 above.
  reply(500, "");
  EXPECT_EQ(failureText(scan(MarketScannerKind::pivot)),
            "Something went wrong. Please try again later.");

  reply(200, "[]");
  EXPECT_EQ(failureText(wait<MarketScannerDiscovery>([&](auto done) {
              repo_->fetchDiscovery(MarketScannerKind::supportResistance, owner_.token(), done);
            })),
            "Support & Resistance is not available yet.");
  // The body is still the empty array set above. The symbol is trimmed and upper-cased before it
  // enters the sentence.
  EXPECT_EQ(failureText(symbol(MarketScannerKind::fibonacci, " nabil ")),
            "No detail found for NABIL.");
}

// One query with live mode and a timeframe set goes through several kinds, which shows the fields
// each request leaves out.
TEST_F(MarketScannerRepositoryTest, PathsAndParametersPerKind) {
  reply(200, R"({"results": []})");
  MarketScannerQuery q;
  q.isLive = true;
  q.timeframe = "1M";
  ASSERT_TRUE(scan(MarketScannerKind::pivot, q).ok());
  {
    // The lock ends with this block: the server's handler takes the same mutex, so holding it into
    // the next request would keep that request from being answered.
    std::lock_guard lock(mutex_);
    EXPECT_EQ(path_, "/api/pivot/live/scan");
    EXPECT_EQ(query_.count("timeframe"), 0u);
    EXPECT_EQ(query_.find("proximity")->second, "0.01");
  }
  // Live mode only changes the pivot path.
  ASSERT_TRUE(scan(MarketScannerKind::supportResistance, q).ok());
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(path_, "/api/sr/scan");
  }
  // The detail request ignores live mode: it uses the ordinary path and sends the timeframe that
  // the live scan dropped.
  ASSERT_TRUE(symbol(MarketScannerKind::pivot, " nabil ", q).ok());
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(path_, "/api/pivot/symbol/NABIL");
    EXPECT_EQ(query_.find("timeframe")->second, "1M");
    EXPECT_EQ(query_.find("method")->second, "STD");
  }
  ASSERT_TRUE(symbol(MarketScannerKind::fibonacci, "a/b?c", q).ok());
  {
    std::lock_guard lock(mutex_);
    // The symbol's own slash and question mark travel as %2F and %3F, so the first plain question
    // mark in the target starts the parameters and the cut leaves the whole path.
    EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/fibonacci/symbol/A%2FB%3FC");
    EXPECT_EQ(query_.find("lookback")->second, "3M");
    EXPECT_EQ(query_.size(), 1u);
  }
  ASSERT_TRUE(symbol(MarketScannerKind::capitalization, "nica", q).ok());
  // Held to the end of the test, which is fine only while no request follows.
  std::lock_guard lock(mutex_);
  EXPECT_TRUE(query_.empty());
}

// The sample backend answers every kind in the shape the records read, with pivot distances as
// fractions and the other kinds' as percents, and refuses bad parameters with the known codes.
TEST(LevelScannersOnTheSampleBackend, AnswersEveryKind) {
  test::SampleBackend backend;
  MarketScannerRepository repo(std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()}, signedOutTokenSource()));
  Lifetime owner;
  for (MarketScannerKind kind : kMarketScannerKinds) {
    SCOPED_TRACE(std::string(marketScannerKindName(kind)));
    auto d = wait<MarketScannerDiscovery>(
        [&](auto done) { repo.fetchDiscovery(kind, owner.token(), done); });
    ASSERT_TRUE(d.ok()) << failureText(d);
    EXPECT_FALSE(d.value().sectors().empty());
    MarketScannerQuery q = MarketScannerQuery::fromDiscovery(kind, d.value());
    // The discovery's defaults are widened for three kinds so the scan has rows to check; the
    // assertion below needs at least one.
    if (kind == MarketScannerKind::capitalization) q.tiers = {"high", "mid", "low"};
    if (kind == MarketScannerKind::fibonacci) q.tolerance = 0.02;
    if (kind == MarketScannerKind::supportResistance) q.proximity = 0.05;
    auto r =
        wait<MarketScannerResponse>([&](auto done) { repo.scan(kind, q, owner.token(), done); });
    ASSERT_TRUE(r.ok()) << failureText(r);
    const MarketScannerResponse& reply = r.value();
    ASSERT_FALSE(reply.results.empty());
    // The total may exceed the number of rows in the reply, but must not be less.
    EXPECT_GE(reply.total(), static_cast<std::int64_t>(reply.results.size()));
    EXPECT_TRUE(reply.date);
    const MarketScannerRow& row = reply.results.front();
    EXPECT_GT(row.ltp(), 0);
    switch (kind) {
      case MarketScannerKind::pivot:
        EXPECT_LE(row.distancePct(), 0.2);
        EXPECT_TRUE(row.json().contains("levels"));
        break;
      case MarketScannerKind::fibonacci:
        // The tolerance of 0.02 is a fraction and this distance a percent, so the same limit reads
        // 2.0 here. For a pivot row, 0.2 would mean 20 percent.
        EXPECT_LE(row.distancePct(), 2.0);
        EXPECT_FALSE(reply.levelCounts.empty());
        break;
      case MarketScannerKind::supportResistance:
        // A row may lack both zones only when its origin is "anchor".
        EXPECT_TRUE(row.supportZone() || row.resistanceZone() ||
                    asString(row.field("origin")) == "anchor");
        break;
      case MarketScannerKind::capitalization:
        // A missing or unreadable figure becomes 0 and fails the check.
        EXPECT_GT(asDouble(row.field("marketCap")).value_or(0), 0);
        break;
    }
    auto detail = wait<MarketSymbolDetail>(
        [&](auto done) { repo.fetchSymbol(kind, row.symbol(), q, owner.token(), done); });
    ASSERT_TRUE(detail.ok()) << failureText(detail);
    EXPECT_EQ(detail.value().symbol(), row.symbol());
  }

  MarketScannerQuery live;
  live.isLive = true;
  auto r = wait<MarketScannerResponse>(
      [&](auto done) { repo.scan(MarketScannerKind::pivot, live, owner.token(), done); });
  ASSERT_TRUE(r.ok()) << failureText(r);
  EXPECT_TRUE(r.value().live);
  EXPECT_TRUE(r.value().basedOn);

  // Four fields are wrong at once, yet each kind's refusal names just one of them: the pivot scan,
  // for example, complains about the method and not the sort.
  MarketScannerQuery bad;
  bad.mode = "sideways";
  bad.sort = "height";
  bad.type = "middle";
  bad.method = "XX";
  const std::pair<MarketScannerKind, const char*> refusals[] = {
      {MarketScannerKind::fibonacci, "Please choose retracement or extension."},
      {MarketScannerKind::capitalization, "Please choose a valid sort."},
      {MarketScannerKind::supportResistance, "Please choose support or resistance."},
      {MarketScannerKind::pivot, "Please choose a valid pivot method."},
  };
  for (const auto& [kind, sentence] : refusals) {
    auto refused =
        wait<MarketScannerResponse>([&](auto done) { repo.scan(kind, bad, owner.token(), done); });
    EXPECT_EQ(failureText(refused), sentence);
  }
}

}  // namespace
}  // namespace veltaro
