/*
 * Drives a connection monitor through scripted steps on a fake clock and checks its phase after
 * each step, then the time it reports for the last data. Two inputs meet in the monitor: what the
 * stream does, and how calls to the backend end. The cases pin down which of them wins in each
 * phase. Time moves through the fake clock's advance, and the wall clock is derived from the same
 * source, so limits and times can be checked to the millisecond. The remaining tests cover when
 * listeners are told and the text shown for a phase.
 */
#include "app/core/state/connection_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using P = ConnectionPhase;

// 2026-01-05 18:31:00 Nepal time (12:46 UTC), a Monday.
const Moment kStart = MarketTime::fromMicros(1767617160LL * 1'000'000);

// A monitor on a fake clock, with the wall clock moving along with it.
struct MonitorFixture {
  // Declared first because start and monitor are initialized from it, in declaration order.
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  TimerSource::TimePoint start = clock->now();
  ConnectionMonitor monitor{clock};
  int changes = 0;
  MonitorFixture() {
    // The hook holds this, so the fixture must stay where it was built, and two of them must not
    // overlap: the second would replace the first one's clock.
    MarketTime::setNowForTesting([this] {
      // The fake clock has its own origin, so the time passed since start is added to kStart:
      // after advance(2s) the wall clock reads 18:31:02.
      return kStart + std::chrono::duration_cast<std::chrono::microseconds>(clock->now() - start);
    });
    monitor.onChange([this](const ConnectionStatus&) { ++changes; });
  }
  // Takes the hook out before clock and start are destroyed; a later time query would otherwise
  // read a dead fixture.
  ~MonitorFixture() { MarketTime::setNowForTesting(nullptr); }
  Moment at(std::chrono::milliseconds since) const {
    return kStart + std::chrono::duration_cast<std::chrono::microseconds>(since);
  }
};

// One input and the phase that must hold right after it. A step that names no phase expects live,
// so a plain connect at the head of a case also claims that a first connection does not count as
// reconnecting.
struct Step {
  // `closed`/`opened`: the market's status says pushes are not due / due again; `dispose`: the
  // stream is let go (its hub rebuilt).
  enum What {
    connect,
    open,
    event,
    drop,
    pause,
    restOk,      // an answer that carries no prices (news, a portfolio, a sign-in)
    restPrices,  // a read of the stock list, the market summary or the index lists landed
    restDown,
    wait,
    closed,
    opened,
    dispose
  } what;
  std::chrono::milliseconds ms{0};  // how long `wait` waits
  P expected = P::live;
};

struct Case {
  // Becomes the test's name suffix, so it must be unique and made of letters, digits and
  // underscores.
  std::string name;
  std::vector<Step> steps;
  // When the status says the data last came, counted from the start; none: no time.
  std::optional<std::chrono::milliseconds> lastUpdate;
};

class ConnectionTransitions : public ::testing::TestWithParam<Case> {};

TEST_P(ConnectionTransitions, FollowTheStreamAndTheCalls) {
  MonitorFixture f;
  int n = 0;
  for (const Step& s : GetParam().steps) {
    switch (s.what) {
      case Step::connect:
        // Connecting or opening brings no data, so neither ends reconnecting, stale or offline.
        f.monitor.streamState(StreamState::connecting);
        break;
      case Step::open:
        f.monitor.streamState(StreamState::open);
        break;
      case Step::event:
        // A push leads to live from each other phase, offline included, and restarts the silence
        // allowance.
        f.monitor.streamEvent();
        break;
      case Step::drop:
        // A drop outranks silence: a stale stream turns to reconnecting, and stays there however
        // long it waits. If the phase is offline already, it stays offline.
        f.monitor.streamState(StreamState::waiting);
        break;
      case Step::pause:
        // Pausing does not restart the allowance: with a push at 0 s and then a pause, the phase
        // is live at 5 s and stale at 6 s.
        f.monitor.streamState(StreamState::paused);
        break;
      case Step::restOk:
        // Ends offline and falls back to what the stream says: reconnecting after a drop, stale
        // after silence, live if no pushes are due. It does not move the time of the last data.
        f.monitor.backendAnswered();
        break;
      case Step::restPrices:
        // Counts as fresh data. It ends a stall and restarts the allowance, so a read at 7 s goes
        // stale again by 13 s. While the stream is down it moves the time but leaves the phase
        // reconnecting.
        f.monitor.pricesRefreshed();
        break;
      case Step::restDown:
        // Leads to offline when the stream is already down or stale. Beside a live stream, or with
        // no stream at all, it changes nothing.
        f.monitor.refreshUnreachable();
        break;
      case Step::wait:
        // Nothing is pumped afterwards, so a phase that changes by timeout must show as soon as
        // advance returns.
        f.clock->advance(s.ms);
        break;
      case Step::closed:
        // With no pushes due silence means nothing, so a stale stream goes back to live, while
        // offline stays until an answer comes.
        f.monitor.pushesDue(false);
        break;
      case Step::opened:
        // The allowance starts afresh here: after 20 quiet minutes with the market closed, the
        // phase is still live 5999 ms later and stale at 6 s.
        f.monitor.pushesDue(true);
        break;
      case Step::dispose:
        // Ends the silence count of the old stream. The next one counts its own: connected at 10
        // s, it goes stale at 16 s, while the last data time is still that of the old stream's
        // push at 0 s.
        f.monitor.streamState(StreamState::disposed);
        break;
    }
    EXPECT_EQ(f.monitor.status().phase, s.expected) << "after step " << n;
    ++n;
  }
  const auto& last = f.monitor.status().lastUpdate;
  // A time is compared if the case gives one. Without one, a case that ends in another phase than
  // live must report none, and a case that ends live is left unchecked.
  if (GetParam().lastUpdate) {
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(*last, f.at(*GetParam().lastUpdate));
  } else if (!f.monitor.status().isLive()) {
    EXPECT_FALSE(last.has_value());
  }
}

// The allowance is 6 s: 5999 ms after a push is still live, one more millisecond is stale. The
// expected time need not be the latest push when a case ends live. In the second case pushes come
// at 0 s, 2 s and 68 s, yet the time stays 2 s, the one set when the stream went stale. An empty
// {} in a step leaves its wait at zero so that the phase can follow.
INSTANTIATE_TEST_SUITE_P(
    Connection, ConnectionTransitions,
    ::testing::Values(Case{"PushesKeepItLive",
                           {{Step::connect},
                            {Step::open},
                            {Step::event},
                            {Step::wait, 2s},
                            {Step::event},
                            {Step::wait, 2s},
                            {Step::event},
                            {Step::wait, 5999ms},
                            {Step::event},
                            {Step::wait, 5s}}},
                      Case{"SilencePastTheAllowanceIsStaleFromTheLastPush",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 2s},
                            {Step::event},
                            {Step::wait, 5999ms},
                            {Step::wait, 1ms, P::stale},
                            {Step::wait, 60s, P::stale},
                            {Step::event, {}, P::live}},
                           2s},
                      Case{"AStreamThatNeverSpeaksGoesStale",
                           {{Step::connect}, {Step::open}, {Step::wait, 6s, P::stale}},
                           std::nullopt},
                      Case{"ADropIsReconnectingUntilDataComesAgain",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 1s},
                            {Step::drop, {}, P::reconnecting},
                            {Step::connect, {}, P::reconnecting},
                            {Step::open, {}, P::reconnecting},
                            {Step::drop, {}, P::reconnecting},
                            {Step::wait, 60s, P::reconnecting},
                            {Step::event, {}, P::live}},
                           0ms},
                      Case{"UnreachableWhileTheStreamIsDownIsOffline",
                           {{Step::connect},
                            {Step::event},
                            {Step::drop, {}, P::reconnecting},
                            {Step::wait, 3s, P::reconnecting},
                            {Step::restDown, {}, P::offline},
                            {Step::connect, {}, P::offline},
                            {Step::drop, {}, P::offline},
                            {Step::wait, 1s, P::offline},
                            {Step::restPrices, {}, P::reconnecting},
                            {Step::event, {}, P::live}},
                           4s},
                      Case{"UnreachableWhileStaleIsOffline",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 7s, P::stale},
                            {Step::restDown, {}, P::offline}},
                           0ms},
                      Case{"ReadPricesEndAStallButNotADrop",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 7s, P::stale},
                            {Step::restPrices, {}, P::live},
                            {Step::wait, 6s, P::stale},
                            {Step::drop, {}, P::reconnecting},
                            {Step::restPrices, {}, P::reconnecting}},
                           13s},
                      // The stream refused (too many open streams) while the backend answers:
                      // the cue keeps the time of the last prices, not of the last answer.
                      Case{"AnswersWithoutPricesKeepTheLastPricesTime",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 1s},
                            {Step::drop, {}, P::reconnecting},
                            {Step::wait, 30s, P::reconnecting},
                            {Step::restOk, {}, P::reconnecting},
                            {Step::wait, 30s, P::reconnecting},
                            {Step::restOk, {}, P::reconnecting}},
                           0ms},
                      Case{"AnswersWithoutPricesDoNotEndAStall",
                           {{Step::connect},
                            {Step::event},
                            {Step::wait, 7s, P::stale},
                            {Step::restOk, {}, P::stale},
                            {Step::wait, 60s, P::stale}},
                           0ms},
                      // Offline ends with any answer: the backend is there, the prices still old.
                      Case{"AnAnswerEndsOfflineIntoWhatTheStreamSays",
                           {{Step::connect},
                            {Step::event},
                            {Step::drop, {}, P::reconnecting},
                            {Step::restDown, {}, P::offline},
                            {Step::wait, 20s, P::offline},
                            {Step::restOk, {}, P::reconnecting},
                            {Step::restDown, {}, P::offline},
                            {Step::connect, {}, P::offline},
                            {Step::open, {}, P::offline},
                            {Step::event, {}, P::live},
                            {Step::wait, 7s, P::stale},
                            {Step::restDown, {}, P::offline},
                            {Step::restOk, {}, P::stale},
                            {Step::restDown, {}, P::offline},
                            {Step::closed, {}, P::offline},
                            {Step::restOk, {}, P::live}},
                           20s},
                      Case{"ReadPricesWhileTheStreamIsDownMoveTheTime",
                           {{Step::connect},
                            {Step::event},
                            {Step::drop, {}, P::reconnecting},
                            {Step::wait, 5s, P::reconnecting},
                            {Step::restPrices, {}, P::reconnecting},
                            {Step::wait, 5s, P::reconnecting},
                            {Step::restOk, {}, P::reconnecting}},
                           5s},
                      Case{"ACallThatFailsBesideALiveStreamChangesNothing",
                           {{Step::connect}, {Step::event}, {Step::restDown}, {Step::wait, 1s}}},
                      Case{"WithoutAStreamNothingIsDueSoNothingGoesStale",
                           {{Step::restOk}, {Step::wait, 10min}, {Step::restDown}}},
                      Case{"APausedStreamGoesStaleOnlyAfterTheAllowance",
                           {{Step::connect},
                            {Step::event},
                            {Step::pause},
                            {Step::wait, 5s},
                            {Step::wait, 1s, P::stale},
                            {Step::connect, {}, P::stale},
                            {Step::event, {}, P::live}},
                           0ms},
                      Case{"WithTheMarketClosedAQuietStreamIsNotStale",
                           {{Step::connect},
                            {Step::event},
                            {Step::closed},
                            {Step::wait, 10min},
                            {Step::restOk},
                            {Step::wait, 10min},
                            {Step::opened},
                            {Step::wait, 5999ms},
                            {Step::wait, 1ms, P::stale},
                            {Step::closed, {}, P::live}}},
                      Case{"AStreamMadeAfterADisposedOneCountsItsOwnSilence",
                           {{Step::connect},
                            {Step::event},
                            {Step::dispose},
                            {Step::wait, 10s},
                            {Step::connect},
                            {Step::open},
                            {Step::wait, 5999ms},
                            {Step::wait, 1ms, P::stale}},
                           0ms}),
    [](const auto& info) { return info.param.name; });

TEST(ConnectionMonitorTest, PushesWhileLiveTellNobody) {
  MonitorFixture f;
  f.monitor.streamState(StreamState::connecting);
  for (int i = 0; i < 50; ++i) {
    f.monitor.streamEvent();
    f.clock->advance(2s);
  }
  EXPECT_EQ(f.changes, 0);
  // The last push was 2 s ago, so the phase turns stale 4 s into this advance, and the remaining 2
  // s add no second call.
  f.clock->advance(6s);
  EXPECT_EQ(f.changes, 1);  // stale
  f.monitor.streamEvent();
  EXPECT_EQ(f.changes, 2);  // live again
}

TEST(ConnectionCueTest, SaysWhatIsWrongAndSinceWhen) {
  const Moment now = kStart;
  const Moment earlier = kStart - 4min;
  // Same time of day but another date, so the label must name the day.
  const Moment yesterday = kStart - 24h;
  struct Row {
    ConnectionStatus status;
    std::string text;
  };
  // Without a time the "Last update" part is left out. Stale has no other words of its own, so it
  // says "Waiting for data" instead.
  const std::vector<Row> rows = {
      {{P::live, earlier}, ""},
      {{P::reconnecting, earlier}, "Reconnecting\u2026 \u00b7 Last update 6:27 PM"},
      {{P::reconnecting, std::nullopt}, "Reconnecting\u2026"},
      {{P::stale, earlier}, "Last update 6:27 PM"},
      {{P::stale, std::nullopt}, "Waiting for data"},
      {{P::offline, earlier}, "Offline \u00b7 Last update 6:27 PM"},
      {{P::offline, std::nullopt}, "Offline"},
      {{P::stale, yesterday}, "Last update Jan 4, 6:31 PM"},
  };
  for (const Row& r : rows) EXPECT_EQ(connectionCueText(r.status, now), r.text);
  // 18:31 less 18 h 31 min is midnight of the same day, so no date appears and hour 0 is written
  // as 12. The next line checks noon, where 12 must stay 12 and turn to PM.
  EXPECT_EQ(connectionTimeLabel(kStart - 18h - 31min, now), "12:00 AM");
  EXPECT_EQ(connectionTimeLabel(kStart - 6h - 31min, now), "12:00 PM");
}

}  // namespace
}  // namespace veltaro
