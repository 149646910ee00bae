// The volume scanner's and the volume-spike alert's backend clients: paths and parameters, the
// sentence every failure becomes, and which statuses count as done.
#include "app/features/volume_scanner/repositories/volume_scanner_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/errors/message_exception.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/volume_scanner/repositories/volume_spike_alert_repository.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Turns a callback call into a plain return value. It starts the call and pumps until the reply
// has been stored. If none arrives in time, the EXPECT records the failure and a failed Outcome
// with an empty text comes back, so callers read a result and not an empty optional.
template <typename T>
Outcome<T> wait(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> out;
  call([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return out ? std::move(*out)
             : Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("")));
}

// An exception_ptr cannot be looked into directly, so the stored failure is thrown again and
// caught to reach its text. A success gives "(no failure)", which shows up plainly when a
// comparison with an expected sentence goes wrong.
template <typename T>
std::string sentence(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const std::exception& e) {
    return e.what();
  }
}

class VolumeRepositoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records the request before answering with whatever reply() set last. The lock covers the
    // fields that the server's handler shares with the test body.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The raw target keeps the query's order and its percent encoding, so the path tests compare
      // both exactly.
      target_ = req.method + " " + req.target;
      sent_ = req.body;
      res.status = status_;
      // An empty body is not set at all, which lets the 204 cases and the bare 200 case be
      // answered without content.
      if (!body_.empty()) res.set_content(body_, type_);
    };
    // One pattern takes any path under /api/, so a wrong path appears as a mismatch in target()
    // and not as a 404 that a repository might turn into a sentence of its own.
    server_.routes().Get(R"(/api/.*)", handler);
    server_.routes().Put(R"(/api/.*)", handler);
    server_.routes().Delete(R"(/api/.*)", handler);
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    // Captures the log, so the tests can look for the lines a repository writes. TearDown takes
    // this sink out again, which keeps later tests from writing into it.
    AppLogger::setSinkForTesting(log_);
  }
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }
  // The answer stays in force for all later requests until the next call, which is why one reply
  // can serve several fetches in a row.
  void reply(int status, std::string body, std::string type = "application/json") {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    type_ = std::move(type);
  }
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_, sent_;
  int status_ = 200;
  std::string body_ = "{}";
  std::string type_ = "application/json";
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<test::LogText> log_ = std::make_shared<test::LogText>();
  // Its token goes with the repository calls. As the last member it is destroyed first, before the
  // client and the server.
  Lifetime owner_;
};

TEST_F(VolumeRepositoriesTest, ScannerPathsAndParameters) {
  VolumeScannerRepository repo(client_);
  reply(200, R"({"results": [{"symbol": "nabil"}]})");
  // An empty direction and an absent sector are left out of today's query, while
  // minAvgVolume=10000 is added although the caller never passes it.
  auto today = wait<VolumeTodayResponse>(
      [&](auto done) { repo.fetchToday("", 20, std::nullopt, 2.0, owner_.token(), done); });
  ASSERT_TRUE(today.ok());
  EXPECT_EQ(today.value().results[0].symbol, "NABIL");
  EXPECT_EQ(target(), "GET /api/volume/today?threshold=2.0&period=20&minAvgVolume=10000");
  ASSERT_TRUE(wait<VolumeTodayResponse>([&](auto done) {
                repo.fetchToday("bullish", 10, "Hydro Power", 2.5, owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(),
            "GET /api/volume/today?threshold=2.5&period=10&direction=bullish&sector=Hydro%20Power"
            "&minAvgVolume=10000");
  // Unlike today's list, a scan sends an empty direction as "direction=", and it carries no
  // minAvgVolume.
  ASSERT_TRUE(wait<VolumeScanResponse>([&](auto done) {
                repo.scan({.timeframe = "1W", .direction = ""}, owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(), "GET /api/volume/scan?timeframe=1W&period=20&threshold=2.0&direction=");
  // Without a day the trend sends days=5 and no date. The space in the sector must arrive as %20.
  ASSERT_TRUE(wait<VolumeTrendResponse>([&](auto done) {
                repo.fetchTrend(std::nullopt, {.sector = "Hydro Power"}, owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(),
            "GET /api/volume/trend?timeframe=1D&period=20&threshold=2.0&direction=all"
            "&sector=Hydro%20Power&days=5");
  ASSERT_TRUE(wait<VolumeTrendResponse>([&](auto done) {
                repo.fetchTrend(*parseIsoDay("2024-01-02"), {}, owner_.token(), done);
              }).ok());
  EXPECT_EQ(target(),
            "GET /api/volume/trend?timeframe=1D&period=20&threshold=2.0&direction=all&days=5"
            "&date=2024-01-02");
  // The symbol is trimmed and put in capitals before it becomes part of the path, so " nabil "
  // asks for NABIL. The day is sent as "from" here, not as "date".
  ASSERT_TRUE(wait<VolumeSeriesResponse>([&](auto done) {
                repo.fetchSeries(*parseIsoDay("2024-01-02"), 7, " nabil ", "1W", owner_.token(),
                                 done);
              }).ok());
  EXPECT_EQ(target(), "GET /api/volume/symbol/NABIL/series?timeframe=1W&period=7&from=2024-01-02");
}

TEST_F(VolumeRepositoriesTest, ScannerFailureSentences) {
  VolumeScannerRepository repo(client_);
  struct Case {
    int status;
    const char* body;
    const char* type;
    const char* sentence;
  } cases[] = {
      {200, "[1]", "application/json", "Volume scan returned an unknown response."},
      {400, R"({"message": "invalid_period"})", "application/json",
       "Period must be between 5 and 100."},
      {400, R"({"error": " invalid_days "})", "application/json",
       "Trend window must be between 1 and 20 days."},
      {400, "invalid_sector", "text/plain", "Please pick a valid sector."},
      {204, "", "application/json", "Volume scanner could not load right now (204)."},
      // A text that is no known code is shown as it came, from a reply or a rejected one.
      {400, R"({"message": " Pick a later day "})", "application/json", " Pick a later day "},
      {503, R"({"message": "Scanner is warming up"})", "application/json", "Scanner is warming up"},
      {503, R"({"message": ""})", "application/json",
       "Something went wrong. Please try again later."},
  };
  // A known code becomes its sentence whether it arrives in "message", in "error" or as plain
  // text, and spaces around it do not matter: " invalid_days " still matches. A 200 whose body is
  // a list and a 204 are failures too, and an empty message gives the general sentence.
  for (const Case& c : cases) {
    reply(c.status, c.body, c.type);
    const auto r =
        wait<VolumeScanResponse>([&](auto done) { repo.scan({}, owner_.token(), done); });
    EXPECT_EQ(sentence(r), c.sentence) << c.body;
  }
  // The log gathers the lines of all cases, so this shows that failures were logged, not which of
  // them.
  EXPECT_NE(log_->all.find("VolumeScanner: /api/volume/scan failed"), std::string::npos);
}

TEST_F(VolumeRepositoriesTest, AlertReadsConfigFromItsPlaces) {
  VolumeSpikeAlertRepository repo(client_);
  // A 404 is a success that holds no alert. "config" comes before "item", and even an empty object
  // there ends the search: the item's 4 is not used. When both are null the reply itself is read,
  // so a lone period gives an alert with the multiplier 2.0. A multiplier sent as text, "2.5", is
  // read as a number.
  struct Case {
    int status;
    const char* body;
    std::optional<double> multiplier;  // none: no alert
  } cases[] = {
      {404, R"({"error": "none"})", std::nullopt},
      {200, "{}", std::nullopt},
      {200, R"({"config": {}, "item": {"multiplier": 4}})", std::nullopt},
      {200, R"({"item": {"multiplier": 3}})", 3.0},
      {200, R"({"config": null, "item": null, "period": 5})", 2.0},
      {200, R"({"config": {"multiplier": "2.5"}})", 2.5},
      {200, "", std::nullopt},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    auto r = wait<std::optional<VolumeSpikeConfig>>(
        [&](auto done) { repo.getConfig(owner_.token(), done); });
    ASSERT_TRUE(r.ok()) << c.body;
    // Fatal, because the next step reads through the optional.
    ASSERT_EQ(r.value().has_value(), c.multiplier.has_value()) << c.body;
    if (c.multiplier) {
      EXPECT_DOUBLE_EQ(r.value()->multiplier, *c.multiplier) << c.body;
    }
  }
  EXPECT_EQ(target(), "GET /api/alerts/volume-spike");
}

TEST_F(VolumeRepositoriesTest, AlertStatuses) {
  VolumeSpikeAlertRepository repo(client_);
  auto put = [&] {
    return wait<void>([&](auto done) {
      repo.putConfig({.enabled = true, .multiplier = 2.0}, owner_.token(), done);
    });
  };
  auto del = [&] {
    return wait<void>([&](auto done) { repo.deleteConfig(owner_.token(), done); });
  };
  // Saving accepts 200 and 201. Deleting accepts 200 and also 404, since an alert that does not
  // exist needs no removal, but 204 counts as a failure.
  struct Case {
    const char* name;
    std::function<Outcome<void>()> call;
    int status;
    bool ok;
  } cases[] = {
      {"put 200", put, 200, true},    {"put 201", put, 201, true},
      {"put 400", put, 400, false},   {"delete 200", del, 200, true},
      {"delete 404", del, 404, true}, {"delete 204", del, 204, false},
  };
  for (const Case& c : cases) {
    reply(c.status, R"({"message": "multiplier too high"})");
    const auto r = c.call();
    EXPECT_EQ(r.ok(), c.ok) << c.name;
  }
  // A refusal names the operation and carries the reply's body.
  reply(400, R"({"message": "multiplier too high"})");
  // The body is parsed and written out again before it joins the sentence: the reply has a space
  // after the colon and the sentence has none.
  EXPECT_EQ(sentence(put()),
            R"(Failed to save volume-spike config: {"message":"multiplier too high"})");
  // The test set just enabled and multiplier; the other fields go out with their default values.
  // The multiplier keeps its decimal, 2.0.
  EXPECT_EQ(sent_, R"({"enabled":true,"multiplier":2.0,"period":20,"direction":"all","mode":"all",)"
                   R"("symbols":[]})");
  // This line stems from the accepted saves in the table above, the error line from the refused
  // ones.
  EXPECT_NE(log_->all.find("Volume-spike alert saved: x2.0 (all, all)"), std::string::npos);
  EXPECT_NE(log_->all.find("Error saving volume-spike config"), std::string::npos);
  // With no body to carry, the sentence stops after the colon and its space.
  reply(204, "");
  EXPECT_EQ(sentence(del()), "Failed to delete volume-spike config: ");

  // The body is valid JSON, so it is the status that makes this a failure.
  reply(500, "{}");
  auto options =
      wait<VolumeSpikeOptions>([&](auto done) { repo.getOptions(owner_.token(), done); });
  EXPECT_FALSE(options.ok());
  EXPECT_EQ(target(), "GET /api/alerts/volume-spike/options");
}

}  // namespace
}  // namespace veltaro
