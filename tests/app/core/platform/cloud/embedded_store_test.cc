#include "app/core/platform/cloud/embedded_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/support/test_paths.h"

namespace veltaro::test {
namespace {

// A job whose captures hold the last reference to the store ends the store on its own worker:
// the jobs already posted still run and nothing waits on itself.
TEST(EmbeddedStoreTest, AJobHoldingTheLastReferenceEndsTheStoreOnItsWorker) {
  TempDir dir;
  auto store = std::make_shared<EmbeddedStore>(dir.path() + "/cloud.sqlite");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<bool> laterRan;
  store->post([keep = store, released](SqliteConnection* db, const CloudError&) {
    EXPECT_NE(db, nullptr);
    released.wait();
  });
  store->post(
      [&laterRan](SqliteConnection* db, const CloudError&) { laterRan.set_value(db != nullptr); });
  std::weak_ptr<EmbeddedStore> weak = store;
  store.reset();
  release.set_value();
  auto later = laterRan.get_future();
  ASSERT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(later.get());
  // The first job let its captures go before the next one was taken.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace veltaro::test
