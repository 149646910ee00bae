#include "app/core/network/market_sse_hub.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/worker_threads.h"
#include "tests/app/core/network/sse_test_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using test::FakeTimers;
using test::SseReply;
using test::SseTestServer;

const SseReply kLiveStream{
    200,
    "text/event-stream",
    {"event: live-indices\ndata: [1]\n\n", "event: market-status\ndata: open\n\n",
     "event: nobody-listens\ndata: x\n\n", "event: live-indices\ndata: [2]\n\n"},
    5s};

struct HubHarness {
  explicit HubHarness(std::vector<SseReply> script) : server(std::move(script)) {
    hub = std::make_unique<MarketSseHub>(server.baseUrl() + "/", [this](const std::string& uri) {
      return std::make_unique<SseClient>(uri, SseClientSettings{.timers = timers});
    });
  }
  SseTestServer server;
  std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
  std::unique_ptr<MarketSseHub> hub;
};

TEST(MarketSseHubTest, ReadersShareOneConnectionAndGetOnlyTheirEvents) {
  HubHarness h({kLiveStream});
  std::vector<std::string> indices, status;
  h.hub->ensureStarted();
  auto a =
      h.hub->eventsOf("live-indices").listen([&](const SseEvent& e) { indices.push_back(e.data); });
  h.hub->ensureStarted();
  auto b =
      h.hub->eventsOf("market-status").listen([&](const SseEvent& e) { status.push_back(e.data); });
  ASSERT_TRUE(test::pumpUntil([&] { return indices.size() == 2; }));
  EXPECT_EQ(indices, (std::vector<std::string>{"[1]", "[2]"}));
  EXPECT_EQ(status, (std::vector<std::string>{"open"}));
  EXPECT_EQ(h.server.connectionCount(), 1u);
  EXPECT_EQ(h.hub->client()->uri(), h.server.baseUrl() + "/sse/market");
}

TEST(MarketSseHubTest, PausedHubReconnectsOnlyOnReconnect) {
  HubHarness h({kLiveStream});
  std::vector<std::string> indices;
  auto sub =
      h.hub->eventsOf("live-indices").listen([&](const SseEvent& e) { indices.push_back(e.data); });
  // reconnect() on a hub that never started opens the connection.
  h.hub->reconnect();
  ASSERT_TRUE(test::pumpUntil([&] { return indices.size() == 2; }));
  h.hub->pause();
  h.hub->ensureStarted();
  test::pumpUntil([] { return false; }, 150);
  EXPECT_EQ(h.server.connectionCount(), 1u);
  EXPECT_TRUE(h.timers->pending.empty());
  h.hub->reconnect();
  ASSERT_TRUE(test::pumpUntil([&] { return indices.size() == 4; }));
  EXPECT_EQ(h.server.connectionCount(), 2u);
}

TEST(MarketSseHubTest, ProviderUsesTheRestBaseUrlAndClosesOnDispose) {
  SseTestServer server({kLiveStream});
  bool closed = false;
  std::vector<std::string> indices;
  Subscription sub;
  {
    ApiClientSettings settings;
    settings.baseUrl = server.baseUrl();
    ProviderContainer container({veltaroApiClientProvider.overrideWithValue(
        std::make_shared<VeltaroApiClient>(settings, nullptr))});
    auto& hub = container.read(marketSseHubProvider);
    hub->ensureStarted();
    sub =
        hub->eventsOf("live-indices")
            .listen([&](const SseEvent& e) { indices.push_back(e.data); }, [&] { closed = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return indices.size() == 2; }));
  }
  EXPECT_TRUE(closed);
}

// The hub reads the market's status on the stream's thread, beside the listeners' own decoder:
// they get what theirs made of each event, or the event as it came where theirs threw. The
// status said closed, so the quiet stream after it is not stale.
TEST(MarketSseHubTest, TheStatusIsReadOnTheStreamBesideTheListenersDecoder) {
  SseTestServer server({{200,
                         "text/event-stream",
                         {"event: market-status\ndata: {\"state\":\"closed\",\"n\":1}\n\n",
                          "event: market-status\ndata: {\"state\":\"closed\",\"n\":2}\n\n"},
                         5s}});
  auto clock = std::make_shared<test::FakeClock>();
  auto monitor = std::make_shared<ConnectionMonitor>(clock);
  auto timers = std::make_shared<FakeTimers>();
  MarketSseHub hub(server.baseUrl(), [timers](const std::string& uri) {
    return std::make_unique<SseClient>(uri, SseClientSettings{.timers = timers});
  });
  hub.watchConnection(monitor);
  hub.decodeOnStream("market-status", [](const std::string& data) -> std::any {
    const int n = nlohmann::json::parse(data)["n"];
    if (n == 2) throw std::runtime_error("unreadable");
    return n;
  });
  std::vector<std::string> got;
  auto sub = hub.eventsOf("market-status").listen([&](const SseEvent& e) {
    const int* n = std::any_cast<int>(&e.decoded);
    got.push_back(n ? std::to_string(*n) : "as it came: " + e.data);
  });
  const long long jsonBefore = jsonWorkOffWorkers();
  hub.ensureStarted();
  ASSERT_TRUE(test::pumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"1", "as it came: {\"state\":\"closed\",\"n\":2}"}));
  EXPECT_EQ(jsonWorkOffWorkers(), jsonBefore);
  clock->advance(ConnectionMonitor::kStaleAfter * 2);
  EXPECT_EQ(monitor->status().phase, ConnectionPhase::live);
  hub.dispose();
}

}  // namespace
}  // namespace veltaro
