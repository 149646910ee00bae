// The crossover scanner's backend client: its four paths, the symbol as one path segment and
// the sentence each failure becomes.
#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/market_time.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro::ema_sma_scanner {
namespace {

using ma_scanners::EmaScannerException;
using ma_scanners::EmaScannerRepository;

template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const EmaScannerException& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

template <typename T, typename Call>
T await(Call call) {
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

class CrossRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      target_ = req.target;
      path_ = req.path;
      params_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    repo_ = std::make_shared<EmaScannerRepository>(
        std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  Outcome<EmaScanResponse> scan(const EmaScanQuery& q = {}) {
    return await<Outcome<EmaScanResponse>>(
        [&](auto done) { repo_->scan(q, owner_.token(), done); });
  }
  std::string path() const { return target_.substr(0, target_.find('?')); }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  std::string path_;
  httplib::Params params_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<EmaScannerRepository> repo_;
  Lifetime owner_;
};

TEST_F(CrossRepositoryTest, FailuresBecomeSentences) {
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  };
  const Case cases[] = {
      {200, "[]", "EMA / SMA scan returned an unknown response."},
      {400, R"({"error": "fast_must_be_less_than_slow"})",
       "Fast period must be smaller than slow period."},
      {400, R"({"message": "  invalid_timeframe "})",
       "1H timeframe is not supported. Try 1D, 1W, or 1M."},
      {400, R"({"message": "Try a shorter period."})", "Try a shorter period."},
      {400, R"({"message": null, "error": "invalid_preset"})", "Please pick a valid preset."},
      {404, "", "EMA / SMA scanner could not load right now (404)."},
  };
  for (const auto& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(failureText(scan()), c.sentence) << c.status << " " << c.body;
  }
  EXPECT_EQ(path(), "/api/ema/scan");
}

TEST_F(CrossRepositoryTest, EachRequestHasItsPathAndSentence) {
  reply(200, "[]");
  EXPECT_EQ(failureText(await<Outcome<EmaDiscovery>>(
                [&](auto done) { repo_->fetchDiscovery(owner_.token(), done); })),
            "EMA / SMA filter list is not available yet.");
  EXPECT_EQ(path(), "/api/ema/list");
  EXPECT_EQ(failureText(await<Outcome<EmaSymbolSnapshot>>([&](auto done) {
              repo_->fetchSymbol(" ab/c ", "ema", 9, 20, "1D", owner_.token(), done);
            })),
            "EMA / SMA value is not available for this stock.");
  EXPECT_EQ(path(), "/api/ema/symbol/AB%2FC");
  EXPECT_EQ(
      params_,
      (httplib::Params{{"fast", "9"}, {"indicator", "ema"}, {"slow", "20"}, {"timeframe", "1D"}}));
  reply(200, R"({"symbol": "nabil", "series": []})");
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  auto series = await<Outcome<ma_scanners::EmaSeriesResponse>>([&](auto done) {
    repo_->fetchSeries(" nabil ", "ema", 9, 20, "1D",
                       std::chrono::system_clock::from_time_t(MarketTime::fromFields(tm)),
                       owner_.token(), done);
  });
  ASSERT_TRUE(series.ok());
  EXPECT_EQ(path(), "/api/ema/symbol/NABIL/series");
  EXPECT_EQ(params_.find("from")->second, "2025-03-14");
}

}  // namespace
}  // namespace veltaro::ema_sma_scanner
