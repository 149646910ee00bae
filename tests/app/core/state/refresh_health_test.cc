/*
 * Checks the value that says how old shown data is and whether its last refresh failed. Landing,
 * failure and retry each take a RefreshHealth and return the next one, so the tests feed one
 * result into the following call. combinedHealth folds several sources into one value, and
 * healthOf derives the same value from an AsyncValue.
 */
#include "app/core/state/refresh_health.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// Fixed offsets from a default moment, so no case depends on the wall clock.
const ReplyMoment kTwo = ReplyMoment{} + 14h;
const ReplyMoment kThree = ReplyMoment{} + 15h;

TEST(RefreshHealth, AFailureKeepsTheStampARetryMarksItAGoodReplyClearsIt) {
  RefreshHealth h = landedAt({}, kTwo);
  EXPECT_FALSE(h.stale());
  EXPECT_EQ(retried(h), h);  // a current source asked again stays as it is
  h = refreshFailed(h);
  EXPECT_TRUE(h.stale());
  EXPECT_EQ(h.asOf, kTwo);
  h = retried(h);
  EXPECT_TRUE(h.stale());
  EXPECT_TRUE(h.retrying);
  h = refreshFailed(h);
  EXPECT_FALSE(h.retrying);
  EXPECT_EQ(h.asOf, kTwo);
  // Comparing the whole struct means a landing must clear both flags as well as move the stamp.
  EXPECT_EQ(landedAt(retried(h), kThree), (RefreshHealth{.asOf = kThree}));
}

TEST(RefreshHealth, APageIsStaleWhileAnyOfItsSourcesIsDatedFromTheOldest) {
  const RefreshHealth current{.asOf = kThree};
  const RefreshHealth staleAtTwo{.asOf = kTwo, .failed = true};
  const RefreshHealth staleAtThree{.asOf = kThree, .failed = true};
  struct Case {
    RefreshHealth a, b, want;
  } cases[] = {
      {current, current, {}},
      {current, staleAtThree, staleAtThree},
      {staleAtThree, staleAtTwo, staleAtTwo},
      {staleAtTwo, {.failed = true}, {.asOf = kTwo, .failed = true}},
      {retried(staleAtTwo), staleAtThree, staleAtTwo},  // one still waits: not retrying
      {retried(staleAtTwo), retried(staleAtThree), retried(staleAtTwo)},
  };
  for (const Case& c : cases) {
    // Both orders are tried because the fold must not depend on which source comes first. A failed
    // source without a stamp does not hide the other's: paired with kTwo, the result stays kTwo.
    EXPECT_EQ(combinedHealth({c.a, c.b}), c.want);
    EXPECT_EQ(combinedHealth({c.b, c.a}), c.want);
  }
}

TEST(RefreshHealth, AnAsyncValueIsStaleWhenAReloadFailedOverData) {
  const auto error = std::make_exception_ptr(std::runtime_error("503"));
  const auto shown = AsyncValue<int>::data(7, kTwo);
  EXPECT_FALSE(healthOf(shown).stale());
  EXPECT_FALSE(healthOf(AsyncValue<int>::loading().failedWith(error)).stale());  // first load
  const auto stale = shown.reloading().failedWith(error);
  EXPECT_EQ(healthOf(stale), (RefreshHealth{.asOf = kTwo, .failed = true}));
  EXPECT_TRUE(healthOf(stale.reloading()).retrying);
}

}  // namespace
}  // namespace veltaro
