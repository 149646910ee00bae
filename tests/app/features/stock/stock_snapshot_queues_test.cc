/*
 * Plays the worker by hand for the decode queue and the write queue: the fake jobs store their
 * completion callbacks, and a test ends a job by calling one, which makes the order of events
 * exact without threads. Both queues run one job at a time and keep at most the newest waiting
 * item. They differ in how they answer: a replaced decode is told at once that it has no list,
 * while callers of the write queue are told together once it has drained. The last test covers the
 * guard that turns results arriving after disposal into no list.
 */
#include "app/features/stock/repositories/stock_snapshot_queues.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A one-stock list whose symbol names the payload it stands for, so a result can be traced to its
// decode call.
StockList listOf(const std::string& symbol) {
  StockModel s;
  s.symbol = symbol;
  return {s};
}

TEST(StockSnapshotDecodeQueueTest, BurstKeepsTheFirstAndTheLast) {
  std::vector<std::pair<std::string, DecodeCallback>> started;
  // Nothing is decoded here; a job counts as running until the test calls its stored callback.
  StockSnapshotDecodeQueue queue([&](std::string payload, DecodeCallback done) {
    started.emplace_back(std::move(payload), std::move(done));
  });
  // An entry in the map means that the caller was answered; the inner optional says whether the
  // answer held a list.
  std::map<std::string, std::optional<std::optional<StockList>>> results;
  auto recordInto = [&](const std::string& name) {
    return [&results, name](DecodeResult r) { results[name] = std::move(r).value(); };
  };
  queue.decode("A", recordInto("A"));
  queue.decode("B", recordInto("B"));
  EXPECT_FALSE(results.count("B"));  // waiting
  queue.decode("C", recordInto("C"));
  ASSERT_TRUE(results.count("B"));
  EXPECT_FALSE(results["B"]->has_value());  // superseded as soon as C arrives
  ASSERT_EQ(started.size(), 1u);            // C waits for A
  // Ending A does two things in this one call: it answers A's caller and starts the waiting C.
  started[0].second(DecodeResult::success(listOf("A")));
  EXPECT_EQ((*results["A"])->at(0).symbol, "A");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].first, "C");
  started[1].second(DecodeResult::success(listOf("C")));
  EXPECT_EQ((*results["C"])->at(0).symbol, "C");
  EXPECT_FALSE(queue.running());
}

// Closing answers the waiting caller immediately with no list, so nobody is left hanging, and lets
// the decode in progress deliver its result.
TEST(StockSnapshotDecodeQueueTest, CloseDropsTheWaitingPayloadButFinishesTheRunningOne) {
  std::vector<DecodeCallback> started;
  StockSnapshotDecodeQueue queue(
      [&](std::string, DecodeCallback done) { started.push_back(std::move(done)); });
  std::optional<StockList> first;
  bool waitingDone = false;
  bool afterCloseDone = false;
  queue.decode("A", [&](DecodeResult r) { first = std::move(r).value(); });
  queue.decode("B", [&](DecodeResult r) { waitingDone = !r.value().has_value(); });
  queue.close();
  EXPECT_TRUE(waitingDone);
  queue.decode("C", [&](DecodeResult r) { afterCloseDone = !r.value().has_value(); });
  EXPECT_FALSE(afterCloseDone);  // answered asynchronously
  // The answer to a call made after close comes through the main loop, so the loop has to be
  // pumped before it can be seen.
  ASSERT_TRUE(test::pumpUntil([&] { return afterCloseDone; }));
  started[0](DecodeResult::success(listOf("A")));
  ASSERT_TRUE(first.has_value());
  // Neither B nor C got as far as the decoder.
  EXPECT_EQ(started.size(), 1u);
  EXPECT_FALSE(queue.running());
}

// The error goes to the caller of the failed payload alone, and the next one starts as after a
// success.
TEST(StockSnapshotDecodeQueueTest, ADecoderFailureReachesItsCallerAndTheQueueGoesOn) {
  std::vector<DecodeCallback> started;
  StockSnapshotDecodeQueue queue(
      [&](std::string, DecodeCallback done) { started.push_back(std::move(done)); });
  bool failed = false;
  bool secondOk = false;
  queue.decode("bad", [&](DecodeResult r) { failed = !r.ok(); });
  queue.decode("good", [&](DecodeResult r) { secondOk = r.ok() && r.value().has_value(); });
  started[0](DecodeResult::failure(std::make_exception_ptr(std::runtime_error("bad json"))));
  EXPECT_TRUE(failed);
  ASSERT_EQ(started.size(), 2u);
  started[1](DecodeResult::success(listOf("G")));
  EXPECT_TRUE(secondOk);
}

// While 1 is being written, 3 takes the place of 2, so 2 never reaches the writer, yet its caller
// is still told when the queue is done.
TEST(LatestSnapshotWriteQueueTest, WritesTheFirstThenOnlyTheNewest) {
  std::vector<int> written;
  std::function<void(std::exception_ptr)> finishWrite;
  LatestSnapshotWriteQueue<int> queue([&](int v, std::function<void(std::exception_ptr)> done) {
    written.push_back(v);
    finishWrite = std::move(done);
  });
  int drained = 0;
  queue.add(1, [&](std::exception_ptr) { ++drained; });
  queue.add(2, [&](std::exception_ptr) { ++drained; });
  queue.add(3, [&](std::exception_ptr) { ++drained; });
  EXPECT_EQ(written, std::vector<int>({1}));
  // finishWrite is emptied before the call because the call itself starts the next write, which
  // stores a new callback in the same variable. Clearing it afterwards would lose that callback.
  std::exchange(finishWrite, nullptr)(std::make_exception_ptr(std::runtime_error("disk full")));
  EXPECT_EQ(written, std::vector<int>({1, 3}));  // a failed write does not stop the queue
  EXPECT_EQ(drained, 0);
  std::exchange(finishWrite, nullptr)(nullptr);
  EXPECT_EQ(drained, 3);  // all three complete together when the last write ends
  EXPECT_FALSE(queue.draining());
}

TEST(LatestSnapshotWriteQueueTest, CloseLetsTheRunningWriteFinishAndDropsTheRest) {
  std::vector<int> written;
  std::function<void(std::exception_ptr)> finishWrite;
  LatestSnapshotWriteQueue<int> queue([&](int v, std::function<void(std::exception_ptr)> done) {
    written.push_back(v);
    finishWrite = std::move(done);
  });
  queue.add(1);
  queue.add(2);
  bool closed = false;
  // The close callback waits for the write of 1 to end; the waiting 2 is dropped, and 3, added
  // after the close, is ignored.
  queue.close([&] { closed = true; });
  queue.add(3);
  EXPECT_FALSE(closed);
  std::exchange(finishWrite, nullptr)(nullptr);
  EXPECT_TRUE(closed);
  EXPECT_EQ(written, std::vector<int>({1}));
}

TEST(SnapshotLifecycleGuardTest, ResultsAfterDisposalBecomeNoList) {
  SnapshotLifecycleGuard guard;
  std::optional<std::optional<int>> seen;
  // The outer optional shows that the callback ran at all; the inner one is the value it was
  // given.
  auto wrapped = guard.guard<int>([&](Outcome<std::optional<int>> r) { seen = r.value(); });
  guard.dispose();
  wrapped(Outcome<std::optional<int>>::success(7));
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->has_value());
  bool failurePassed = false;
  // A failure is not turned into "no list": it reaches the callback even when the guard is already
  // disposed.
  guard.guard<int>([&](Outcome<std::optional<int>> r) { failurePassed = !r.ok(); })(
      Outcome<std::optional<int>>::failure(std::make_exception_ptr(std::runtime_error("x"))));
  EXPECT_TRUE(failurePassed);
}

}  // namespace
}  // namespace veltaro
