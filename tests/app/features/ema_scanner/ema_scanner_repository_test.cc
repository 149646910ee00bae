// The EMA 9/30 scanner's backend client: the query it sends, the sentence each failure becomes
// and the sector list, which only a 200 reply gives.
#include "app/features/ema_scanner/repositories/ema_scanner_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro::ema_scanner {
namespace {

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

class EmaScannerRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      target_ = req.target;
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
  Outcome<EmaScannerResponse> scan(std::optional<Day> date = {},
                                   std::optional<std::string> sector = {}) {
    return await<Outcome<EmaScannerResponse>>(
        [&](auto done) { repo_->scan(date, sector, owner_.token(), done); });
  }
  std::vector<std::string> sectors() {
    return await<std::vector<std::string>>(
        [&](auto done) { repo_->fetchSectors(owner_.token(), done); });
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  httplib::Params params_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<EmaScannerRepository> repo_;
  Lifetime owner_;
};

TEST_F(EmaScannerRepositoryTest, SendsTheNineThirtyQuery) {
  ASSERT_TRUE(scan().ok());
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/ema/scan");
  EXPECT_EQ(
      params_,
      (httplib::Params{{"fast", "9"}, {"indicator", "ema"}, {"slow", "30"}, {"timeframe", "1D"}}));
  ASSERT_TRUE(scan(std::chrono::sys_days{std::chrono::year{2025} / 3 / 5}, "Hydro Power").ok());
  EXPECT_EQ(params_.find("date")->second, "2025-03-05");
  EXPECT_EQ(params_.find("sector")->second, "Hydro Power");
  ASSERT_TRUE(scan({}, "").ok());
  EXPECT_EQ(params_.count("sector"), 0u);
}

TEST_F(EmaScannerRepositoryTest, FailuresBecomeSentences) {
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  };
  const Case cases[] = {
      {200, "[]", "EMA Scanner returned an unexpected response."},
      {400, R"({"error": "invalid_timeframe"})", "This timeframe is not supported."},
      {400, R"({"message": " missing_params "})", "Scan parameters were missing."},
      {404, "", "EMA Scanner could not load right now (404)."},
      {400, R"({"message": "No session that day."})", "No session that day."},
      {500, R"({"message": "missing_symbol"})", "Stock symbol is missing."},
  };
  for (const auto& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(failureText(scan()), c.sentence) << c.status << " " << c.body;
  }
}

TEST_F(EmaScannerRepositoryTest, SectorsComeOnlyFromAGoodReply) {
  reply(200, R"({"sectors": ["Banking", " ", 12]})");
  EXPECT_EQ(sectors(), (std::vector<std::string>{"Banking", "12"}));
  EXPECT_EQ(target_, "/api/ema/list");
  for (auto [status, body] : {std::pair{404, R"({"sectors": ["Stale"]})"},
                              {200, "[]"},
                              {503, R"({"sectors": ["Down"]})"}}) {
    reply(status, body);
    EXPECT_TRUE(sectors().empty()) << status << " " << body;
  }
}

}  // namespace
}  // namespace veltaro::ema_scanner
