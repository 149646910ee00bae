/*
 * Posts three tasks from a worker thread and checks that they wait for the main loop, then run
 * there in posting order.
 */
#include "app/core/state/main_loop.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(MainLoop, PostedWorkRunsOnTheMainLoopInOrder) {
  std::vector<int> order;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      postToMainLoop([&, i] {
        order.push_back(i);
        onMain = onMain && std::this_thread::get_id() == mainThread;
      });
    }
  });
  worker.join();
  // The worker has posted everything, yet nothing runs until the loop is pumped.
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(test::pumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace veltaro
