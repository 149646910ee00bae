#include <gtest/gtest.h>

#include "app/core/errors/app_exception.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/crash_reporting_service.h"
#include "app/core/services/remote_config_service.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

std::exception_ptr err(const std::string& text) {
  return std::make_exception_ptr(std::runtime_error(text));
}

TEST(CrashReporting, TransientNetworkErrors) {
  EXPECT_TRUE(isTransientNetworkError(std::make_exception_ptr(SocketException("reset"))));
  EXPECT_TRUE(isTransientNetworkError(std::make_exception_ptr(TimeoutException("slow"))));
  EXPECT_TRUE(isTransientNetworkError(err("HTTP: Connection refused (os error 111)")));
  EXPECT_TRUE(isTransientNetworkError(err("the operation timed out after 30s")));
  EXPECT_TRUE(isTransientNetworkError(err("[cloud_firestore/unavailable] The service is down")));
  EXPECT_FALSE(isTransientNetworkError(err("Bad state: No element")));
  EXPECT_FALSE(isTransientNetworkError(err("connection Refused")));  // case matters
  EXPECT_FALSE(isTransientNetworkError(nullptr));
  EXPECT_TRUE(isNonFatalToolkitError({err("decode failed"), "image resource service", "", {}}));
  EXPECT_FALSE(isNonFatalToolkitError({err("overflow"), "rendering library", "", {}}));
}

TEST(CrashReporting, DisabledOnThisBuildAndReportsDoNothing) {
  CrashReportingService& service = CrashReportingService::instance();
  service.initialize();
  EXPECT_FALSE(service.enabled());
  service.recordError(err("x"), "", true, "r");
  service.recordToolkitError({err("x"), "", "", {}}, true);
  service.setUserId("uid");
}

TEST(PerformanceService, MeasureOperationPassesResultsAndFailuresOn) {
  PerformanceService perf;
  EXPECT_EQ(perf.measureOperation([] { return 7; },
                                  [](int) {
                                    return OperationMetrics{{"stock_count", -3}};
                                  }),
            7);
  EXPECT_THROW(perf.measureOperation([]() -> int { throw std::runtime_error("x"); }),
               std::runtime_error);
  const OperationMetrics m = operationMetrics({{"stock_count", -3}, {"duration_ms", 99}}, 12);
  EXPECT_EQ(m, (OperationMetrics{{"stock_count", 0}, {"duration_ms", 12}}));
}

class FakeRemote : public RemoteConfigClient {
 public:
  std::map<std::string, nlohmann::json> values;
  std::optional<nlohmann::json> remoteValue(const std::string& key) override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

TEST(RemoteConfig, DefaultsApplyOnThisBuildBeforeAndAfterInit) {
  auto check = [](const RemoteConfigService& rc) {
    EXPECT_EQ(rc.discoverCardCount(), 8);
    EXPECT_FALSE(rc.dashainSeasonEnabled());
    EXPECT_EQ(rc.feedbackAfterSendDays(), 90);
    EXPECT_EQ(rc.feedbackWindowEndHour(), 21);
    EXPECT_EQ(rc.termsUrl(), "https://veltaro.app/terms-and-conditions");
  };
  RemoteConfigService rc([] { return false; }, [] { return std::make_shared<FakeRemote>(); });
  check(rc);
  bool done = false;
  rc.init([&] { done = true; });
  EXPECT_TRUE(rc.ready());
  check(rc);
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
}

TEST(RemoteConfig, RemoteValuesAreClampedAndWrongTypesIgnored) {
  struct Case {
    nlohmann::json values;
    std::function<int(const RemoteConfigService&)> get;
    int expected;
  };
  const std::vector<Case> cases = {
      {{{"discover_card_count", 0}}, &RemoteConfigService::discoverCardCount, 1},
      {{{"discover_card_count", 50}}, &RemoteConfigService::discoverCardCount, 12},
      {{{"discover_card_count", "5"}}, &RemoteConfigService::discoverCardCount, 8},
      {{{"feedback_prompt_gap_days", 2}}, &RemoteConfigService::feedbackPromptGapDays, 7},
      {{{"feedback_window_end_hour", 30}}, &RemoteConfigService::feedbackWindowEndHour, 24},
      {{{"feedback_after_send_days", 10}}, &RemoteConfigService::feedbackAfterSendDays, 30},
      {{{"feedback_after_send_days", 1000}}, &RemoteConfigService::feedbackAfterSendDays, 730},
      {{{"notif_nudge_max_denies_for_never", -4}}, &RemoteConfigService::nudgeMaxDeniesForNever, 0},
  };
  for (const Case& c : cases) {
    auto remote = std::make_shared<FakeRemote>();
    for (auto& [k, v] : c.values.items()) remote->values[k] = v;
    int fetches = 0;
    RemoteConfigService rc([] { return true; },
                           [&] {
                             ++fetches;
                             return remote;
                           });
    rc.init();
    rc.init();  // a second init does not fetch again
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(c.get(rc), c.expected) << c.values.dump();
  }
  test::pumpUntil([] { return false; }, 10);
}

TEST(RemoteConfig, DashainProviderIsLoadingUntilReady) {
  ProviderContainer container;
  std::vector<std::string> seen;
  auto sub = container.listen(
      dashainSeasonProvider, [&](const AppState<bool>& s) { seen.push_back(s.toString()); }, true);
  RemoteConfigService::instance().init();
  ASSERT_TRUE(test::pumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[0], "AppState<bool>.loading()");
  EXPECT_EQ(seen[1], "AppState<bool>.success(data: false)");
}

TEST(Analytics, ClampsCutsAndKeys) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  EXPECT_EQ(AnalyticsActivitySummary::clampActiveSeconds(hours(3)), 10800);
  EXPECT_EQ(AnalyticsActivitySummary::clampActiveSeconds(hours(30)), 86400);
  EXPECT_EQ(AnalyticsActivitySummary::clampActiveSeconds(milliseconds(400)), 0);
  EXPECT_EQ(AnalyticsActivitySummary::sanitizeKey("  Top Gainers / 52W "), "top_gainers_52w");
  EXPECT_EQ(AnalyticsActivitySummary::sanitizeKey("___"), "unknown");
  EXPECT_EQ(AnalyticsActivitySummary::sanitizeKey("  "), "unknown");
  EXPECT_EQ(cutText(std::string(150, 'a'), 100), std::string(97, 'a') + "...");
  EXPECT_EQ(cutText(std::string(100, 'a'), 100), std::string(100, 'a'));
}

class RecordingClient : public AnalyticsClient {
 public:
  std::vector<std::pair<std::string, nlohmann::json>> events;
  bool failing = false;
  void logEvent(const std::string& name, const nlohmann::json& p) override {
    if (failing) throw std::runtime_error("client down");
    events.emplace_back(name, p);
  }
  void setUserId(const std::optional<std::string>&) override {}
  void setUserProperty(const std::string&, const std::optional<std::string>&) override {}
};

class CaptureSink : public LogSink {
 public:
  std::vector<std::string> errors;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& t, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    errors.push_back(t);
  }
};

TEST(Analytics, BackgroundDurationsAndFailuresAreLogged) {
  auto client = std::make_shared<RecordingClient>();
  auto now = std::chrono::system_clock::time_point{};
  AnalyticsService analytics(client, [&] { return now; });
  now += std::chrono::hours(3);
  analytics.logAppBackgrounded("paused");
  now += std::chrono::seconds(40);
  analytics.logAppBackgrounded("hidden", /*isClosed=*/true);  // measures from the first background
  ASSERT_EQ(client->events.size(), 4u);
  EXPECT_EQ(client->events[0].first, "app_backgrounded");
  EXPECT_EQ(client->events[0].second["duration_seconds"], 10800);
  EXPECT_EQ(client->events[1].first, "app_session_ended");
  EXPECT_EQ(client->events[2].first, "app_closed");
  EXPECT_EQ(client->events[2].second["duration_seconds"], 40);

  analytics.logPageBrowsed(std::nullopt, "StockPage");
  EXPECT_FALSE(client->events.back().second.contains("route_name"));

  auto sink = std::make_shared<CaptureSink>();
  AppLogger::setSinkForTesting(sink);
  client->failing = true;
  analytics.logStockSearch("NABIL");  // must not throw
  AppLogger::setSinkForTesting(nullptr);
  EXPECT_EQ(sink->errors,
            (std::vector<std::string>{"AppLogger: Analytics Error in logStockSearch"}));
}

}  // namespace
}  // namespace veltaro
