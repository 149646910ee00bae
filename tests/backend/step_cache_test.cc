// Whole-market replies made once per market step: the swing scan through the cache the
// backend keeps its replies in.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "market.h"
#include "step_cache.h"
#include "swing_routes.h"

namespace veltaro::backend {
namespace {

class SwingScanCache : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { market = new Market(MarketData::load(VELTARO_SAMPLE_DATA_DIR)); }
  static void TearDownTestSuite() {
    delete market;
    market = nullptr;
  }
  // The forced-open market, `elapsed` real seconds into its replay of the session.
  static MarketView openAt(double elapsed) {
    const MarketClock clock(MarketMode::kOpen, 60);
    return market->view(clock.at(1'800'000'000, elapsed));
  }
  static Market* market;
};
Market* SwingScanCache::market = nullptr;

TEST_F(SwingScanCache, AStepServesTheSameBytesAndTheNextStepANewAnswer) {
  StepCache cache(4);
  SwingScanQuery query;
  query.sector = "commercial-banks";  // a part of the market, to keep the test quick
  int made = 0;
  auto serve = [&](const MarketView& view) {
    return cache.get(stepOf(view.session()), swingScanKey(query), [&] {
      ++made;
      return swingScanReply(view, query);
    });
  };
  const MarketView first = openAt(60);  // an hour into the session
  const StepCache::Bytes a = serve(first);
  const StepCache::Bytes again = serve(openAt(60));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(again, a);  // the very bytes, not made again
  EXPECT_EQ(*a, swingScanReply(first, query));

  // Two hours later the session's last bars have moved: a new answer, as the scan gives it.
  const MarketView later = openAt(180);
  ASSERT_NE(stepOf(later.session()), stepOf(first.session()));
  const StepCache::Bytes b = serve(later);
  EXPECT_EQ(made, 2);
  EXPECT_NE(*b, *a);
  EXPECT_EQ(*b, swingScanReply(later, query));
}

TEST_F(SwingScanCache, QueriesAreKeptApartAndEqualSettingsShareTheirKey) {
  SwingScanQuery wide;
  wide.sector = "commercial-banks";
  SwingScanQuery narrow = wide;
  narrow.params.thresholdPct = 12;
  narrow.limit = 5;
  EXPECT_NE(swingScanKey(wide), swingScanKey(narrow));
  EXPECT_NE(swingScanKey(wide), swingScanKey(SwingScanQuery{}));
  EXPECT_EQ(swingScanKey(narrow),
            swingScanKey(SwingScanQuery{"commercial-banks", {12.0, 10, 2.0, 3.0}, 5}));

  StepCache cache(4);
  const MarketView view = openAt(60);
  const MarketStep step = stepOf(view.session());
  const auto w = cache.get(step, swingScanKey(wide), [&] { return swingScanReply(view, wide); });
  const auto n =
      cache.get(step, swingScanKey(narrow), [&] { return swingScanReply(view, narrow); });
  EXPECT_NE(*w, *n);
  EXPECT_EQ(*n, swingScanReply(view, narrow));
}

// The rows shared between queries and steps give the reply the scan gives alone: for a sector
// and the whole market, at two settings, as the session moves on (and back, after other rows were
// kept).
TEST_F(SwingScanCache, SharedRowsGiveTheScansOwnReply) {
  SwingScanShare share;
  SwingScanQuery banks;
  banks.sector = "commercial-banks";
  SwingScanQuery hydro;
  hydro.sector = "hydro-power";
  hydro.params.thresholdPct = 12;
  hydro.limit = 5;
  for (double elapsed : {60.0, 61.0, 180.0, 60.0}) {
    SCOPED_TRACE(elapsed);
    const MarketView view = openAt(elapsed);
    const MarketStep step = stepOf(view.session());
    for (const SwingScanQuery& q : {banks, hydro}) {
      EXPECT_EQ(swingScanReply(view, step, q, share), swingScanReply(view, q)) << q.sector;
    }
  }
}

TEST(StepCache, MakesOnceForCallersOfOneStepAndAgainAfterAFailure) {
  StepCache cache(2);
  const MarketStep step{20804, true, 3600, 1'800'000'000};
  std::atomic<int> made{0};
  std::atomic<bool> started{false}, release{false};
  // The first caller makes the bytes slowly; a second caller of the step meanwhile waits for
  // them (or, arriving late, finds them made).
  std::thread slow([&] {
    cache.get(step, "k", [&] {
      ++made;
      started = true;
      while (!release.load()) std::this_thread::yield();
      return std::string("bytes");
    });
  });
  while (!started.load()) std::this_thread::yield();
  std::thread other([&] {
    EXPECT_EQ(*cache.get(step, "k",
                         [&] {
                           ++made;
                           return std::string("again");
                         }),
              "bytes");
  });
  release = true;
  slow.join();
  other.join();
  EXPECT_EQ(made.load(), 1);

  // A failure reaches its caller and is not kept.
  const MarketStep next{20804, true, 3601, 1'800'000'001};
  EXPECT_THROW(cache.get(next, "k", []() -> std::string { throw std::runtime_error("no"); }),
               std::runtime_error);
  EXPECT_EQ(*cache.get(next, "k", [] { return std::string("made"); }), "made");

  // The least recently asked key leaves first.
  cache.get(next, "other", [] { return std::string("o"); });
  cache.get(next, "k", [] { return std::string("kept"); });
  cache.get(next, "third", [] { return std::string("t"); });
  EXPECT_EQ(*cache.get(next, "k", [] { return std::string("made anew"); }), "made");
  EXPECT_EQ(*cache.get(next, "other", [] { return std::string("made anew"); }), "made anew");
}

}  // namespace
}  // namespace veltaro::backend
