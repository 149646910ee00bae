#include "app/core/state/async.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/core/state/request_generation.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(RunAsync, WorkRunsOffTheMainThreadAndTheContinuationOnIt) {
  Lifetime owner;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id workThread;
  std::optional<int> result;
  bool continuationOnMain = false;
  runAsync(
      owner.token(),
      [&workThread] {
        workThread = std::this_thread::get_id();
        return 6 * 7;
      },
      [&](Outcome<int> r) {
        continuationOnMain = std::this_thread::get_id() == mainThread;
        result = r.value();
      });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 42);
  EXPECT_NE(workThread, mainThread);
  EXPECT_TRUE(continuationOnMain);
}

TEST(RunAsync, AThrownErrorArrivesAsAFailedOutcome) {
  Lifetime owner;
  std::optional<std::string> error;
  runAsync(
      owner.token(), []() -> std::unique_ptr<int> { throw std::runtime_error("disk full"); },
      [&](Outcome<std::unique_ptr<int>> r) {
        EXPECT_FALSE(r.ok());
        EXPECT_THROW(r.value(), std::runtime_error);
        error = describeError(r.error());
      });
  ASSERT_TRUE(test::pumpUntil([&] { return error.has_value(); }));
  EXPECT_EQ(*error, "disk full");
}

// A continuation that records its destruction thread, to show it dies on the main loop.
struct Witness {
  bool* ran;
  std::thread::id* destroyedOn;
  ~Witness() { *destroyedOn = std::this_thread::get_id(); }
};

TEST(RunAsync, ContinuationOfAGoneOwnerIsDroppedOnTheMainLoop) {
  bool ran = false;
  bool workDone = false;
  std::thread::id destroyedOn;
  std::shared_ptr<Witness> witness(new Witness{&ran, &destroyedOn});
  {
    Lifetime owner;
    runAsync(
        owner.token(),
        [&workDone] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          workDone = true;
        },
        [witness](Outcome<void>) { *witness->ran = true; });
    witness.reset();
  }  // the owner (a page) is gone before the work ends
  ASSERT_TRUE(test::pumpUntil([&] { return destroyedOn != std::thread::id(); }));
  EXPECT_TRUE(workDone);
  EXPECT_FALSE(ran);
  EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST(PostToMainLoop, GuardedPostIsDroppedWhenTheOwnerEnds) {
  Lifetime owner;
  int ran = 0;
  postToMainLoop(owner.token(), [&] { ++ran; });
  owner.end();
  postToMainLoop(LifetimeToken::always(), [&] { ran += 10; });
  ASSERT_TRUE(test::pumpUntil([&] { return ran != 0; }));
  test::pumpUntil([] { return false; }, 20);
  EXPECT_EQ(ran, 10);
}

TEST(RequestGeneration, OnlyTheLatestTicketIsCurrent) {
  auto generation = std::make_unique<RequestGeneration>();
  RequestGeneration::Ticket first = generation->next();
  EXPECT_TRUE(first.current());
  RequestGeneration::Ticket second = generation->next();
  EXPECT_FALSE(first.current());
  EXPECT_TRUE(second.current());
  generation->cancelAll();
  EXPECT_FALSE(second.current());
  RequestGeneration::Ticket third = generation->next();
  generation.reset();  // the owner is gone: nothing is current
  EXPECT_FALSE(third.current());
  EXPECT_FALSE(RequestGeneration::Ticket().current());
}

TEST(RequestGeneration, AnOvertakenReplyIsDroppedWhenItArrivesLast) {
  RequestGeneration generation;
  std::string shown;
  int delivered = 0;
  auto load = [&](std::string filter, int delayMs) {
    RequestGeneration::Ticket ticket = generation.next();
    runAsync(
        LifetimeToken::always(),
        [filter, delayMs] {
          std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
          return "rows for " + filter;
        },
        [&, ticket](Outcome<std::string> r) {
          ++delivered;
          if (!ticket.current()) return;
          shown = r.value();
        });
  };
  load("banks", 80);  // slow, started first
  load("hydro", 0);   // fast, the user's latest choice
  ASSERT_TRUE(test::pumpUntil([&] { return delivered == 2; }));
  EXPECT_EQ(shown, "rows for hydro");
}

}  // namespace
}  // namespace veltaro
