/*
 * Runs work off the main thread and checks how its result comes back to the main loop and when it
 * is dropped. Each test body runs on the main thread and pumps the loop, and the continuations run
 * during that pumping, so the captured locals are checked after it. A late reply is ignored in two
 * ways: a lifetime token that ends with its owner, and a ticket overtaken by a newer request. The
 * last test uses no worker; it answers a held read by hand to look at the states between request
 * and reply.
 */
#include "app/core/state/async.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/core/state/reloading_notifier.h"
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
        // Written on the worker; the main thread reads it after the continuation has set result,
        // so the write comes first.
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
  // The return type is spelled out because a lambda that just throws would deduce void. unique_ptr
  // is move-only, so the result must travel without a copy.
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
  // Shared, so copies of the continuation hold one Witness and its destructor runs once, when the
  // last copy goes.
  std::shared_ptr<Witness> witness(new Witness{&ran, &destroyedOn});
  {
    Lifetime owner;
    runAsync(
        owner.token(),
        [&workDone] {
          // Keeps the work going past the end of the scope below, so the owner ends first.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          workDone = true;
        },
        [witness](Outcome<void>) { *witness->ran = true; });
    // Without this the test's own reference would keep the Witness alive and the pump would never
    // see destroyedOn set.
    witness.reset();
  }  // the owner (a page) is gone before the work ends
  ASSERT_TRUE(test::pumpUntil([&] { return destroyedOn != std::thread::id(); }));
  EXPECT_TRUE(workDone);
  EXPECT_FALSE(ran);
  EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST(PostToMainLoop, GuardedPostIsDroppedWhenTheOwnerEnds) {
  Lifetime owner;
  // The posts add different amounts, so the sum tells which ran: 1 the guarded one, 10 the other,
  // 11 both.
  int ran = 0;
  postToMainLoop(owner.token(), [&] { ++ran; });
  owner.end();
  postToMainLoop(LifetimeToken::always(), [&] { ran += 10; });
  ASSERT_TRUE(test::pumpUntil([&] { return ran != 0; }));
  // The condition is never true, so this pumps to its limit and gives a wrongly kept post time to
  // run.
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
    // Taken before the work starts, so the order of the calls decides which reply counts, not the
    // order of arrival.
    RequestGeneration::Ticket ticket = generation.next();
    runAsync(
        LifetimeToken::always(),
        [filter, delayMs] {
          std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
          return "rows for " + filter;
        },
        [&, ticket](Outcome<std::string> r) {
          // Counted before the ticket check, so the pump waits for the overtaken reply too.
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

// A read the test answers by hand.
class HeldRead : public ReloadingNotifier<int> {
 public:
  std::vector<std::function<void(Outcome<int>)>> waiting;
  // Answers the oldest read; waiting must not be empty. The callback is taken out before it runs,
  // so a fetch it starts can add to the vector.
  void answer(Outcome<int> r) {
    auto done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    done(std::move(r));
  }

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<int>)> done) override {
    waiting.push_back(std::move(done));
  }
};
const NotifierProvider<HeldRead> heldReadProvider("heldReadProvider");

std::exception_ptr failure(const char* what) {
  return std::make_exception_ptr(std::runtime_error(what));
}
std::string textOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// A reload after a failure keeps the failure, marked as retrying, until the new result; a reload
// of data keeps the data and is not a retry.
TEST(ReloadingNotifier, ARetryKeepsTheFailureUntilTheNewResult) {
  for (const bool retryFails : {false, true}) {
    SCOPED_TRACE(retryFails ? "fails again" : "succeeds");
    ProviderContainer container;
    auto sub = container.listen(heldReadProvider, [](const AsyncValue<int>&) {});
    HeldRead& read = container.notifier(heldReadProvider);
    ASSERT_TRUE(test::pumpUntil([&] { return !read.waiting.empty(); }));
    read.answer(Outcome<int>::failure(failure("first")));
    read.refresh();
    const AsyncValue<int>& retrying = container.read(heldReadProvider);
    EXPECT_TRUE(retrying.hasError());
    EXPECT_TRUE(retrying.isRetrying());
    EXPECT_TRUE(retrying.isLoading());
    EXPECT_EQ(textOf(retrying.error()), "first");

    // Nothing is pumped after refresh(), so it must have called fetch() already.
    read.answer(retryFails ? Outcome<int>::failure(failure("second")) : Outcome<int>::success(7));
    const AsyncValue<int>& after = container.read(heldReadProvider);
    EXPECT_FALSE(after.isRetrying());
    EXPECT_FALSE(after.isLoading());
    if (retryFails) {
      EXPECT_EQ(textOf(after.error()), "second");
    } else {
      ASSERT_TRUE(after.hasData());
      EXPECT_EQ(*after.value(), 7);
      read.refresh();
      const AsyncValue<int>& reloading = container.read(heldReadProvider);
      EXPECT_FALSE(reloading.isRetrying());
      EXPECT_FALSE(reloading.hasError());
      EXPECT_TRUE(reloading.isLoading());
      EXPECT_EQ(*reloading.value(), 7);
    }
  }
}

}  // namespace
}  // namespace veltaro
