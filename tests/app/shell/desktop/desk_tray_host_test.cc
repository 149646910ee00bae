/*
 * Runs a DeskTrayHost against fake market providers, a fake clock and a messenger pair whose far
 * end records the menus and tooltips it is sent. A test pushes new figures through the providers,
 * advances the clock by the host's settle time or minimum interval, and counts rebuilds with
 * builds(). Rebuilds are counted right after the clock moves, but the recorded messages arrive
 * only while pumpUntil() runs, so those checks wait first. The fixture must be in place before a
 * host is created, because the host picks up the clock, the messenger and the process-wide tray
 * state from it.
 */
#include "app/shell/desktop/desk_tray_host.h"

#include <gtest/gtest.h>

#include "app/core/platform/platform_channel.h"
#include "app/core/state/frame_batch.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

// Starts with an empty summary, so the first menu is built without a market status until a test
// pushes one.
class FakeSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return MarketSummary{}; }
  void push(MarketSummary s) { setState(std::move(s)); }
};

class FakeIndices : public MarketIndicesNotifier {
 public:
  AppState<IndexListPtr> build() override { return AppState<IndexListPtr>::success(list(2745.5)); }
  void push(IndexListPtr next) { setState(AppState<IndexListPtr>::success(std::move(next))); }
  // Returns a new vector on each call, even for equal figures, so a host that compared list
  // pointers instead of the shown values would rebuild too often and fail the first test.
  static IndexListPtr list(double nepse, double banking = 1500) {
    std::vector<MarketIndexModel> out(3);
    out[0].index = "NEPSE Index";
    out[0].currentValue = nepse;
    out[1].index = "Sensitive";
    out[1].currentValue = 480;
    out[2].index = "Banking SubIndex";  // not shown by the tray
    out[2].currentValue = banking;
    return std::make_shared<const std::vector<MarketIndexModel>>(std::move(out));
  }
};

// What the tray side was told.
std::vector<std::string> menus;
std::vector<std::string> tooltips;

struct DeskTrayHostTest : ::testing::Test {
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  ProviderContainer container{
      {marketSummaryStreamProvider.overrideWith([] { return std::make_unique<FakeSummary>(); }),
       marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); })}};

  // The recorded lists and processState() outlive a single test, so they are reset here; otherwise
  // the tray state of one test would decide what the next one sends. The fake clock goes in before
  // any host exists, so that no host timer runs on real time.
  DeskTrayHostTest() {
    menus.clear();
    tooltips.clear();
    DeskTrayHost::processState() = {};
    TimerSource::setAppForTesting(clock);
    // The handler lambda captures nothing, which is why the recorded calls go to file-level lists.
    // It sits on the peer, the end that receives what the host sends through the app messenger.
    veltaro_messenger_set_method_handler(
        veltaro_messenger_get_peer(app), DeskTrayHost::kChannel,
        [](VeltaroMethodCall* call, gpointer) {
          const std::string method = veltaro_method_call_get_method(call);
          const auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call));
          // The items are kept as JSON text, so a test can look for a label without knowing its
          // place in the menu.
          if (method == "setContextMenu") menus.push_back(args["items"].dump());
          if (method == "setToolTip") tooltips.push_back(args["tooltip"]);
          veltaro_method_call_respond_success(call, "null");
        },
        nullptr, nullptr);
    setAppMessenger(app);
  }
  ~DeskTrayHostTest() override {
    // The app lets go of the messenger before its reference is dropped, so nothing can reach it
    // through the app afterwards.
    setAppMessenger(nullptr);
    veltaro_messenger_unref(app);
    DeskTrayHost::processState() = {};
    TimerSource::setAppForTesting(nullptr);
  }
  FakeSummary& summary() {
    // The cast holds only because the container overrides this provider with FakeSummary; the same
    // goes for indices() and its provider.
    return static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider));
  }
  FakeIndices& indices() {
    return static_cast<FakeIndices&>(container.notifier(marketIndicesProvider));
  }
};

TEST_F(DeskTrayHostTest, PushesRebuildTheTrayOnlyWhenWhatItShowsChanged) {
  DeskTrayHost host(container);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 1 && tooltips.size() == 1; }));
  // The count after the first menu is the baseline, so the checks depend on added rebuilds and not
  // on how many the start took.
  const int built = host.builds();

  // Figures the tray does not show: the summary's totals, an index it does not list.
  MarketSummary totals;
  totals.totalTurnover = 123456789;
  totals.increased = 40;
  summary().push(totals);
  // NEPSE keeps its 2745.5 and only the banking value moves, from 1500 to 1512.25, so the new list
  // shows nothing new in the tray.
  indices().push(FakeIndices::list(2745.5, 1512.25));
  clock->advance(DeskTrayHost::kSettle);
  EXPECT_EQ(host.builds(), built);

  // The market opens and the NEPSE index moves: menu and tooltip follow.
  MarketSummary open = totals;
  open.marketStatus = "open";
  // Letting the minimum interval pass first leaves only the settle time between the push and its
  // rebuild; without this step the rebuild could be held back longer.
  clock->advance(DeskTrayHost::kMinInterval);
  summary().push(open);
  clock->advance(DeskTrayHost::kSettle);
  EXPECT_EQ(host.builds(), built + 1);
  clock->advance(DeskTrayHost::kMinInterval);
  indices().push(FakeIndices::list(2801.25));
  clock->advance(DeskTrayHost::kSettle);
  EXPECT_EQ(host.builds(), built + 2);
  // Three menus but two tooltips: opening the market changes the menu alone, since the tooltip
  // carries just the NEPSE figure, and an equal tooltip is not sent again.
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 3 && tooltips.size() == 2; }));
  EXPECT_NE(menus[1].find("Market open"), std::string::npos);
  EXPECT_NE(menus[2].find("2,801.25"), std::string::npos);
  EXPECT_NE(tooltips[1].find("2,801.25"), std::string::npos);
}

TEST_F(DeskTrayHostTest, FastPushesReachTheTrayOnceASecondEndingOnTheNewest) {
  DeskTrayHost host(container);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 1 && tooltips.size() == 1; }));
  const int built = host.builds();
  using std::chrono::milliseconds;

  // A quiet tray shows the first move once its push has settled.
  clock->advance(milliseconds(5000));
  indices().push(FakeIndices::list(2750));
  // Nothing is built during the push itself; the rebuild waits for the settle time.
  EXPECT_EQ(host.builds(), built);
  clock->advance(DeskTrayHost::kSettle);
  EXPECT_EQ(host.builds(), built + 1);

  // Then 50 ms pushes for 2.5 s: one rebuild a second, each with the figures of its moment.
  double nepse = 2750;
  for (int i = 0; i < 50; ++i) {
    clock->advance(milliseconds(50));
    nepse += 1;
    indices().push(FakeIndices::list(nepse));
  }
  // The 2.5 s of pushes add two rebuilds to the one before the loop, not fifty.
  EXPECT_EQ(host.builds(), built + 3);
  // The stream stops between two rebuilds: the last figures still arrive, once.
  clock->advance(DeskTrayHost::kMinInterval);
  // The figures left waiting go out when the interval ends, and the next 10 s add nothing because
  // nothing changed.
  EXPECT_EQ(host.builds(), built + 4);
  clock->advance(milliseconds(10 * 1000));
  EXPECT_EQ(host.builds(), built + 4);
  ASSERT_TRUE(test::pumpUntil([&] { return tooltips.size() == 5; }));
  // Fifty steps of 1 from 2750 end at 2800, so the fifth tooltip, the first one plus four
  // rebuilds, must show that value and not the one from the last rebuild within the stream.
  EXPECT_NE(tooltips.back().find("2,800.00"), std::string::npos) << tooltips.back();
  EXPECT_NE(menus.back().find("2,800.00"), std::string::npos);
}

TEST_F(DeskTrayHostTest, APushsSourcesLandingOneAfterAnotherBuildTheMenuOnce) {
  DeskTrayHost host(container);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 1 && tooltips.size() == 1; }));
  const int built = host.builds();

  // One push: the summary, then the indices a moment later.
  clock->advance(std::chrono::milliseconds(5000));
  MarketSummary open;
  open.marketStatus = "open";
  summary().push(open);
  // The 40 ms gap has to lie within kSettle. If it were longer, the summary would be built alone
  // and the indices would cost a second rebuild.
  clock->advance(std::chrono::milliseconds(40));
  indices().push(FakeIndices::list(2801.25));
  clock->advance(DeskTrayHost::kSettle);
  EXPECT_EQ(host.builds(), built + 1);
  clock->advance(std::chrono::milliseconds(5000));
  EXPECT_EQ(host.builds(), built + 1);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 2; }));
  EXPECT_NE(menus[1].find("Market open"), std::string::npos) << menus[1];
  EXPECT_NE(menus[1].find("2,801.25"), std::string::npos) << menus[1];
}

// A push whose sources the live data's frame applies together is gathered at that frame's end:
// one menu, with no timer of its own; within the interval after it the tray still waits.
TEST_F(DeskTrayHostTest, APushAppliedInOneFrameBuildsTheMenuAtTheFramesEnd) {
  // The frame batch runs on the same fake clock as the host, so one advance() drives both.
  FrameBatch::app().setTimers(clock);
  DeskTrayHost host(container);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 1 && tooltips.size() == 1; }));
  const int built = host.builds();
  // Only the addresses serve as keys, one for each source, so the values are never set.
  int keys[2];
  auto push = [&](double nepse) {
    MarketSummary open;
    open.marketStatus = "open";
    // The lambda runs at the end of the frame, after push() has returned, so it holds its own copy
    // of the summary.
    FrameBatch::app().post(&keys[0], [this, open] { summary().push(open); });
    FrameBatch::app().post(&keys[1], [this, nepse] { indices().push(FakeIndices::list(nepse)); });
  };

  clock->advance(std::chrono::milliseconds(5000));
  // Counted before the push; the same number after the frame shows that the frame's timer is spent
  // and the host added none for settling.
  const std::size_t timers = clock->pending();
  push(2801.25);
  clock->advance(FrameBatch::kFrame);
  EXPECT_EQ(host.builds(), built + 1);
  EXPECT_EQ(clock->pending(), timers);
  ASSERT_TRUE(test::pumpUntil([&] { return menus.size() == 2; }));
  EXPECT_NE(menus[1].find("Market open"), std::string::npos) << menus[1];
  EXPECT_NE(menus[1].find("2,801.25"), std::string::npos) << menus[1];

  push(2802.5);
  clock->advance(FrameBatch::kFrame);
  // This frame ends right after a rebuild, so the new figure waits for the minimum interval and
  // then gives exactly one more.
  EXPECT_EQ(host.builds(), built + 1);
  clock->advance(DeskTrayHost::kMinInterval);
  EXPECT_EQ(host.builds(), built + 2);
  FrameBatch::app().setTimers(nullptr);
}

}  // namespace
}  // namespace veltaro
