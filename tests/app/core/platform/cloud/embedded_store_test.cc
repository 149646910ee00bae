#include "app/core/platform/cloud/embedded_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "app/core/platform/cloud/document_engine.h"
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

// A disk with no room (here the database's page limit) refuses a write in plain words, whole:
// none of it went in, and the store is not taken for broken.
TEST(EmbeddedStoreTest, AFullDiskRefusesAWriteSayingSoAndKeepsWhatWasThere) {
  TempDir dir;
  SqliteConnection db(dir.path() + "/cloud.sqlite");
  EmbeddedStore::createSchema(db);
  const AuthContext who{"u1", false};
  DocumentEngine engine(db, who, 1'000'000);
  ASSERT_TRUE(engine.apply({{WriteKind::set, "users/u1/notes/a", {{"text", "kept"}}}}).ok());
  db.exec("PRAGMA max_page_count = 1");  // no page more than the file has
  std::vector<DocumentWrite> big;
  for (int i = 0; i < 50; ++i) {
    big.push_back({WriteKind::set,
                   "users/u1/notes/n" + std::to_string(i),
                   {{"text", std::string(4000, 'x')}}});
  }
  const CloudStatus refused = engine.apply(big);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "resource-exhausted");
  EXPECT_EQ(refused.error().message, kDocumentStoreDiskFull);
  auto kept = engine.query(Query::collection("users/u1/notes"));
  ASSERT_TRUE(kept.ok());
  ASSERT_EQ(kept.value().size(), 1u);
  EXPECT_EQ(kept.value().docs[0].data, (CloudJson{{"text", "kept"}}));
}

}  // namespace
}  // namespace veltaro::test
