/*
 * Runs BoxStore against real SQLite files in a temporary folder and checks what a box holds in
 * memory, what reaches the disk and what becomes of a file that cannot be used. Boxes open and
 * writes answer through callbacks, so the tests pump the main loop until the result is there.
 * Persistence tests flush, let the store go out of scope and open a second one on the same folder,
 * so what they then read came from the file. Failure tests damage the bytes or choose a VFS that
 * refuses writes, then look at the folder and the captured log. The BoxCacheTest fixture puts the
 * static BoxCacheService on top of such a store.
 */
#include "app/core/platform/box_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/failing_sqlite_vfs.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Turns the callback into a return value by pumping the main loop. A failed open gives null
// without a test failure of its own, so callers that need the box assert on the pointer; an open
// that never answers is recorded as a failure here.
std::shared_ptr<Box> openBox(BoxStore& store, const std::string& name) {
  std::optional<Outcome<std::shared_ptr<Box>>> result;
  store.openBox(name, [&](Outcome<std::shared_ptr<Box>> r) { result = std::move(r); });
  EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  return result && result->ok() ? result->value() : nullptr;
}

TEST(BoxStore, WritesSurviveAReopenInOrder) {
  test::TempDir dir;
  {
    // Scoped so that the store is gone before a second one opens the same folder.
    BoxStore store(dir.path() + "/boxes");
    auto box = openBox(store, "cache_metadata");
    ASSERT_TRUE(box);
    box->put("a", 1);
    box->put("a", 2);  // the later write wins on disk too
    box->put("list", nlohmann::json::array({{{"symbol", "NABIL"}}, {{"symbol", "HDL"}}}));
    // The removal follows the put at once. If the two reached the file in the other order, the key
    // would be back after the reopen.
    box->put("gone", "x");
    box->remove("gone");
    EXPECT_EQ(box->get("a"), nlohmann::json(2));  // in memory at once
    store.flush();
  }
  BoxStore store(dir.path() + "/boxes");
  auto box = openBox(store, "cache_metadata");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->get("a"), nlohmann::json(2));
  EXPECT_EQ((*box->get("list"))[1]["symbol"], "HDL");
  EXPECT_FALSE(box->containsKey("gone"));
  box->clear();
  store.flush();
  EXPECT_EQ(box->size(), 0u);
}

// A box is read whole when it opens; its file keeps no page cache of what was read.
TEST(BoxStore, AnOpenBoxKeepsNoCacheOfItsFile) {
  test::TempDir dir;
  const std::string value(8192, 'x');
  {
    BoxStore store(dir.path());
    auto box = openBox(store, "cache_metadata");
    ASSERT_TRUE(box);
    for (int i = 0; i < 400; ++i) box->put("entry" + std::to_string(i), value);  // ~3.3 MB
    store.flush();
  }
  // SQLite counts the bytes it holds for the whole process, so the baseline is taken after the
  // first store has closed. The values come to 400 * 8192 = 3,276,800 bytes and the growth allowed
  // is 256 * 1024 = 262,144, less than a tenth, so keeping the pages that were read would show.
  const sqlite3_int64 before = sqlite3_memory_used();
  BoxStore store(dir.path());
  auto box = openBox(store, "cache_metadata");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), 400u);
  EXPECT_LT(sqlite3_memory_used() - before, 256 * 1024);
  box->put("entry0", "short");  // still written
  // 2 << 20 is 2,097,152 characters, eight times the limit, so the second check also catches pages
  // kept after a write.
  box->put("big", std::string(2 << 20, 'y'));
  store.flush();
  EXPECT_LT(sqlite3_memory_used() - before, 256 * 1024);
  EXPECT_EQ(box->get("entry0"), nlohmann::json("short"));
}

// The warnings and errors the app logger writes while it is in place.
struct BoxLogCapture : LogSink {
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  // Plain and info lines are dropped, so the counts the tests make are of warnings and errors
  // alone.
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string& text) override { warnings.push_back(text); }
  void error(const std::string& text, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    errors.push_back(text);
  }
};

// A write nobody waits for posts nothing back when it lands; one that fails is still logged and
// told to whoever asked to hear of a failure.
TEST(BoxStore, AWriteNobodyWaitsForWakesTheMainLoopOnlyWhenItFails) {
  test::TempDir dir;
  // The test keeps its own pointer and can read the captured lines after the sink has been taken
  // out again.
  auto log = std::make_shared<BoxLogCapture>();
  AppLogger::setSinkForTesting(log);
  {
    BoxStore store(dir.path());
    auto box = openBox(store, "cache_v2_market");
    ASSERT_TRUE(box);
    // Posts already waiting are no concern of the test, so the count is taken as a baseline. The
    // test does not pump the loop before comparing, so a post made by a landing write would still
    // be in the queue.
    const long long waiting = mainLoopPostsWaiting();
    auto unwaited = [&](const char* key, int value) {
      box->putUnwaited(key, std::make_shared<const nlohmann::json>(value));
    };
    box->put("a", 1);
    // Values that come faster than the disk takes them: the newest lands, after any write
    // queued between them.
    unwaited("b", 1);
    unwaited("b", 2);
    unwaited("c", 1);
    box->put("c", 2);
    // If this 3 took the place of the pending 1 in the queue, the put of 2 would land after it and
    // the reopened box would answer 2.
    unwaited("c", 3);
    EXPECT_EQ(box->get("b"), nlohmann::json(2));
    // The writes must have landed before the counts are compared, or a post still to come would be
    // missed.
    store.flush();
    EXPECT_EQ(mainLoopPostsWaiting(), waiting);

    // Text that is not UTF-8 cannot be written as JSON.
    std::optional<std::exception_ptr> failed;
    // The byte 0xFF never occurs in UTF-8. A json value holds it without complaint and nlohmann
    // throws only when dumping it to text, so the failure appears at the write and not at this
    // call.
    box->putUnwaited("bad", std::make_shared<const nlohmann::json>(std::string("\xFF")),
                     [&](std::exception_ptr e) { failed = e; });
    ASSERT_TRUE(test::pumpUntil([&] { return failed.has_value(); }));
    EXPECT_TRUE(*failed);
    box->put("c", std::string("\xFF"));
    // One error from each failing write: the first is logged although it had a failure callback,
    // the second had no callback at all.
    ASSERT_TRUE(test::pumpUntil([&] { return log->errors.size() == 2; }));
    EXPECT_NE(log->errors[0].find("BoxStore: write to cache_v2_market failed"), std::string::npos)
        << log->errors[0];
  }
  AppLogger::setSinkForTesting(nullptr);
  BoxStore store(dir.path());
  auto box = openBox(store, "cache_v2_market");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->get("a"), nlohmann::json(1));
  EXPECT_EQ(box->get("b"), nlohmann::json(2));
  // Still 3 and not the bad text: a write that fails leaves the last stored value in the file.
  EXPECT_EQ(box->get("c"), nlohmann::json(3));
}

TEST(BoxStore, ACorruptFileIsSetAsideAndTheBoxStartsEmpty) {
  test::TempDir dir;
  const std::string boxes = dir.path() + "/boxes";
  std::filesystem::create_directories(boxes);
  // A SQLite file begins with a fixed header string, so 4096 bytes of Z are rejected as not being
  // a database. The temporary stream closes at the end of the statement, before the store looks at
  // the file.
  std::ofstream(boxes + "/stocks_cache.box.sqlite") << std::string(4096, 'Z');
  BoxStore store(boxes);
  auto box = openBox(store, "stocks_cache");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), 0u);
  bool written = false;
  // An empty box alone could also mean one that lives in memory, so a write is sent through as
  // well. A failed one leaves the flag false and the pump runs out.
  box->put("data", nlohmann::json::array(), [&](Outcome<void> r) { written = r.ok(); });
  ASSERT_TRUE(test::pumpUntil([&] { return written; }));
  int setAside = 0;
  for (const auto& e : std::filesystem::directory_iterator(boxes)) {
    if (e.path().filename().string().starts_with("stocks_cache.box.sqlite.corrupt-")) ++setAside;
  }
  // Zero would mean that the damaged bytes were deleted or left in place, two that the file was
  // moved more than once.
  EXPECT_EQ(setAside, 1);
}

// The names in `dir`, without SQLite's passing companions (WAL and index).
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(name);
  }
  // Directory iteration has no fixed order, and a test compares two of these lists as a whole.
  std::sort(names.begin(), names.end());
  return names;
}

// A disk that refuses writes is not a damaged file: healthy boxes are kept and read, nothing is
// set aside, the store says so once and the boxes work in memory.
TEST(BoxStore, ADiskThatCannotWriteKeepsTheFilesAndRunsInMemory) {
  // SQLite finds a VFS by its registered name, so the install comes before a store is given one of
  // the names.
  test::FailingSqliteVfs::install();
  for (const char* vfs : {test::FailingSqliteVfs::kFullDisk, test::FailingSqliteVfs::kReadOnly}) {
    SCOPED_TRACE(vfs);
    test::TempDir dir;
    const std::string healthy = dir.path() + "/healthy";
    {
      BoxStore store(healthy);
      for (const char* name : {"cache_v2_market", "cache_v2_stocks", "stocks_cache"}) {
        // Each box stores its own name, so the reads below also show that no box was given
        // another's file.
        openBox(store, name)->put("data", name);
      }
      store.flush();
    }
    // Listed once the writing store has closed, as the state the folder must still be in after the
    // refusing disk was used.
    const auto before = filesIn(healthy);
    const std::string empty = dir.path() + "/empty";
    std::filesystem::create_directories(empty);

    auto log = std::make_shared<BoxLogCapture>();
    AppLogger::setSinkForTesting(log);
    {
      BoxStore store(healthy, vfs);
      for (const char* name : {"cache_v2_market", "cache_v2_stocks", "stocks_cache"}) {
        auto box = openBox(store, name);
        ASSERT_TRUE(box) << name;
        EXPECT_EQ(box->get("data"), nlohmann::json(name));
      }
      auto box = store.box("stocks_cache");
      std::optional<Outcome<void>> written;
      box->put("data", "newer", [&](Outcome<void> r) { written = std::move(r); });
      ASSERT_TRUE(test::pumpUntil([&] { return written.has_value(); }));
      // The write answers ok although the disk takes nothing: once a box runs in memory, holding
      // the value is enough.
      EXPECT_TRUE(written->ok());
      EXPECT_EQ(box->get("data"), nlohmann::json("newer"));

      BoxStore emptyStore(empty, vfs);
      for (int i = 0; i < 3; ++i) {
        auto fresh = openBox(emptyStore, "cache_v2_stocks");
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->size(), 0u);
      }
      emptyStore.flush();
      store.flush();
    }
    AppLogger::setSinkForTesting(nullptr);
    EXPECT_EQ(filesIn(healthy), before);
    // Other names may turn up in this folder; a set-aside one would mean that the refusal was
    // taken for damage.
    for (const auto& name : filesIn(empty)) EXPECT_EQ(name.find(".corrupt-"), std::string::npos);
    // Each store opened boxes three times, so a warning for each open would give six. Asserted
    // rather than expected, because the next line indexes the list.
    ASSERT_EQ(log->warnings.size(), 2u);  // once per store
    EXPECT_NE(log->warnings[0].find("running without a disk cache"), std::string::npos)
        << log->warnings[0];
    // The kept files still hold what was written before.
    BoxStore store(healthy);
    // Opened through the ordinary disk. The answer is the old value and not "newer", because that
    // put stayed in memory.
    EXPECT_EQ(openBox(store, "stocks_cache")->get("data"), nlohmann::json("stocks_cache"));
  }
}

// Damage and refusal at once. On this same VFS a healthy file stays where it is, but a damaged one
// is still moved aside, and the box opens empty instead of failing.
TEST(BoxStore, ADamagedFileOnAFullDiskIsSetAsideAndTheBoxRunsInMemory) {
  test::FailingSqliteVfs::install();
  test::TempDir dir;
  std::ofstream(dir.path() + "/stocks_cache.box.sqlite") << std::string(4096, 'Z');
  BoxStore store(dir.path(), test::FailingSqliteVfs::kFullDisk);
  auto box = openBox(store, "stocks_cache");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), 0u);
  auto names = filesIn(dir.path());
  // filesIn leaves out names ending in -wal and -shm, so such companions cannot raise the count.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.find(".corrupt-") != n.npos; }),
            1);
}

// Binary mode keeps the bytes as they are. A path that cannot be opened gives an empty string, not
// an error.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks for the mark anywhere in the name, so the count covers all boxes in the folder, including
// those that should have been left alone.
std::size_t setAsideIn(const std::string& dir) {
  auto names = filesIn(dir);
  return static_cast<std::size_t>(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.find(".corrupt-") != n.npos; }));
}

// Files that SQLite opens but that are no valid box, from a cut header to damage that only a
// write runs into: each is set aside, a fresh file takes its place and keeps what is written to
// it, the user's other boxes are left as they were, and none is taken for a refusing disk.
TEST(BoxStore, ADamagedFileIsSetAsideAndAFreshOneWorks) {
  std::string healthy;
  {
    test::TempDir dir;
    {
      BoxStore store(dir.path());
      auto box = openBox(store, "stocks_cache");
      // 40 values of 200 characters make 8,000 bytes, more than one page of 4096, so there is a
      // page after the first to damage.
      for (int i = 0; i < 40; ++i) box->put("key" + std::to_string(i), std::string(200, 'v'));
      store.flush();
    }
    // Read after the store has closed: the last connection to close folds the WAL into the main
    // file, and a copy taken earlier could lack pages.
    healthy = bytesOf(dir.path() + "/stocks_cache.box.sqlite");
  }
  ASSERT_GE(healthy.size(), 8192u);  // at least two pages of 4096
  const std::string seeds = test::sourceDir() + "/fuzz/corpus/box_file_fuzz/";
  std::string garbagePage = healthy;
  // Fills the second page, bytes 4096 to 8191, with a pattern that is the same on each run; at i =
  // 4096 it is 536583 % 251 = 196. The first page and its header stay intact, so SQLite still
  // accepts the file when opening it.
  for (std::size_t i = 4096; i < 8192; ++i) garbagePage[i] = static_cast<char>((i * 131 + 7) % 251);
  std::string unknownVersion = healthy;
  // Byte 18 of a SQLite header is the write version, 1 for a rollback journal and 2 for WAL. At
  // 0x81, or 129, SQLite can still read the file but treats it as read-only, which looks much like
  // a disk that refuses writes and must be told apart from one.
  unknownVersion[18] = static_cast<char>(0x81);
  // The cut at 60 bytes falls inside SQLite's 100-byte header. Two of the cases are read from the
  // fuzzing corpus, so they depend on those seed files being there.
  const std::pair<const char*, std::string> cases[] = {
      {"a truncated header", healthy.substr(0, 60)},
      {"a page of garbage", garbagePage},
      {"a valid header with a malformed key page", bytesOf(seeds + "index_page_damage")},
      {"a header version this app cannot write", unknownVersion},
      {"a schema that reads as out of memory", bytesOf(seeds + "schema_out_of_memory")},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // Catches a seed file that could not be read. SQLite takes an empty file for a new database,
    // so the case would otherwise test no damage.
    ASSERT_FALSE(bytes.empty());
    test::TempDir dir;
    {
      BoxStore store(dir.path());
      openBox(store, "cache_metadata")->put("theme", "dark");
      openBox(store, "stocks_cache");
      store.flush();
    }
    // The store above has closed by now, so no connection or WAL of its own gets mixed with the
    // bytes put in.
    std::ofstream(dir.path() + "/stocks_cache.box.sqlite", std::ios::binary | std::ios::trunc)
        << bytes;
    auto log = std::make_shared<BoxLogCapture>();
    AppLogger::setSinkForTesting(log);
    {
      BoxStore store(dir.path());
      auto box = openBox(store, "stocks_cache");
      ASSERT_TRUE(box);
      // Nothing is salvaged: the garbage case damages a single page, and the box starts empty all
      // the same.
      EXPECT_EQ(box->size(), 0u);
      std::optional<Outcome<void>> written;
      box->put("data", "fresh", [&](Outcome<void> r) { written = std::move(r); });
      // Waits for the answer because some of the damage comes to light during the write, and the
      // file has to be replaced by then.
      ASSERT_TRUE(test::pumpUntil([&] { return written.has_value(); }));
      EXPECT_TRUE(written->ok());
      EXPECT_EQ(openBox(store, "cache_metadata")->get("theme"), nlohmann::json("dark"));
      store.flush();
    }
    AppLogger::setSinkForTesting(nullptr);
    EXPECT_EQ(setAsideIn(dir.path()), 1u);
    // Other warnings may appear here; what is ruled out is the line for a disk that refuses
    // writes.
    for (const std::string& w : log->warnings) {
      EXPECT_EQ(w.find("running without a disk cache"), std::string::npos) << w;
    }
    // The fresh file holds the write; opening it again sets nothing more aside.
    BoxStore store(dir.path());
    EXPECT_EQ(openBox(store, "stocks_cache")->get("data"), nlohmann::json("fresh"));
    EXPECT_EQ(openBox(store, "cache_metadata")->get("theme"), nlohmann::json("dark"));
    EXPECT_EQ(setAsideIn(dir.path()), 1u);
  }
}

// A folder the disk will not let us write is still a refusal: the file is kept and read, nothing
// is set aside, and the store says so.
TEST(BoxStore, AReadOnlyFolderIsStillReportedAsOne) {
  test::FailingSqliteVfs::install();
  test::TempDir dir;
  {
    BoxStore store(dir.path());
    openBox(store, "cache_metadata")->put("theme", "dark");
    store.flush();
  }
  const bool realRights = ::geteuid() != 0;  // the superuser writes whatever the rights say
  if (realRights) {
    std::filesystem::permissions(dir.path() + "/cache_metadata.box.sqlite",
                                 std::filesystem::perms::owner_read);
    // The folder keeps its exec right, without which the files in it could not be reached. Without
    // the write right no WAL or journal can be created beside the database.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  auto log = std::make_shared<BoxLogCapture>();
  AppLogger::setSinkForTesting(log);
  {
    // For the superuser the rights above were left alone, so the read-only VFS does the refusing
    // and the test means the same for either user.
    BoxStore store(dir.path(), realRights ? std::string() : test::FailingSqliteVfs::kReadOnly);
    auto box = openBox(store, "cache_metadata");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->get("theme"), nlohmann::json("dark"));
    store.flush();
  }
  AppLogger::setSinkForTesting(nullptr);
  if (realRights) {
    // The folder needs its write right back before anything in it can be deleted.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(
        dir.path() + "/cache_metadata.box.sqlite",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  EXPECT_EQ(setAsideIn(dir.path()), 0u);
  ASSERT_EQ(log->warnings.size(), 1u);
  EXPECT_NE(log->warnings[0].find("running without a disk cache"), std::string::npos);
}

TEST(BoxStore, AnUnreadableValueLosesOnlyThatEntry) {
  test::TempDir dir;
  {
    BoxStore store(dir.path());
    auto box = openBox(store, "cache_metadata");
    box->put("good", "yes");
    box->put("bad", "soon broken");
    store.flush();
  }
  sqlite3* db = nullptr;
  // Opened directly with SQLite once the store has closed, because a put writes valid JSON and
  // could not produce this row.
  ASSERT_EQ(sqlite3_open((dir.path() + "/cache_metadata.box.sqlite").c_str(), &db), SQLITE_OK);
  // To SQLite the new value is ordinary text; it fails only as JSON. The damage is thus in one row
  // and not in the file, and the other entry must survive it.
  sqlite3_exec(db, "UPDATE entries SET value = '{not json' WHERE key = 'bad'", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  BoxStore store(dir.path());
  auto box = openBox(store, "cache_metadata");
  EXPECT_EQ(box->get("good"), nlohmann::json("yes"));
  EXPECT_FALSE(box->containsKey("bad"));
}

TEST(BoxStore, BoxNamesFromOutsideCannotLeaveTheFolder) {
  test::TempDir dir;
  BoxStore store(dir.path());
  // A parent path, a slash, an empty name and capitals. The names that open in the other tests are
  // made of lowercase letters, digits and underscores.
  for (const char* name : {"../escape", "a/b", "", "UPPER"}) {
    std::optional<Outcome<std::shared_ptr<Box>>> result;
    // Called without the helper so that the outcome itself can be checked: a bad name is reported
    // through the callback as a failure, not thrown.
    store.openBox(name, [&](Outcome<std::shared_ptr<Box>> r) { result = std::move(r); });
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok()) << name;
  }
}

class BoxCacheTest : public ::testing::Test {
 protected:
  // The service's state is static and would carry over into the next test. It also holds a plain
  // pointer to the store, and TearDown runs before the fixture's members are destroyed.
  void TearDown() override { BoxCacheService::resetForTesting(); }
  // Waits for init to answer, which it does even when the boxes cannot be opened, so a test has to
  // check ready() for itself.
  void initIn(const std::string& path) {
    store = std::make_unique<BoxStore>(path);
    bool done = false;
    BoxCacheService::init([&] { done = true; }, store.get());
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
  // Declared first and so destroyed last, after the store that has files open in it.
  test::TempDir dir;
  std::unique_ptr<BoxStore> store;
  BoxCacheService cache;
};

TEST_F(BoxCacheTest, WithoutBoxesEverythingAnswersAsEmpty) {
  // A regular file cannot hold a folder whoever runs the test, whereas missing rights would not
  // stop the superuser.
  std::ofstream(dir.path() + "/file") << "x";
  initIn(dir.path() + "/file/boxes");  // a file in the way: the boxes cannot open
  EXPECT_FALSE(BoxCacheService::ready());
  EXPECT_TRUE(cache.hasNoCache());
  EXPECT_FALSE(cache.getCachedStockMaps());
  EXPECT_FALSE(cache.getCachedAsOf());
  EXPECT_FALSE(cache.isCacheFreshFor("2026-01-05 15:00"));
  // Caching without boxes does nothing and does not throw, so callers need not ask ready() first.
  cache.cacheStocks({{{"symbol", "NABIL"}}}, "x");
  EXPECT_TRUE(cache.hasNoCache());
}

TEST_F(BoxCacheTest, StoresTheListWithItsStampAndMatchesStampsExactly) {
  initIn(dir.path());
  ASSERT_TRUE(BoxCacheService::ready());
  bool done = false;
  // The second row has no ltp and is stored all the same: this path keeps plain maps and does not
  // decode them into models.
  cache.cacheStocks({{{"symbol", "NABIL"}, {"ltp", 512.5}}, {{"symbol", "HDL"}}},
                    "2026-01-05 15:00:00", [&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  auto maps = cache.getCachedStockMaps();
  ASSERT_TRUE(maps);
  ASSERT_EQ(maps->size(), 2u);
  EXPECT_EQ((*maps)[0]["symbol"], "NABIL");
  EXPECT_FALSE(cache.hasNoCache());
  EXPECT_TRUE(cache.isCacheFreshFor("2026-01-05 15:00:00"));
  // One trailing space is enough to miss, since stamps are compared as text and not as times.
  EXPECT_FALSE(cache.isCacheFreshFor("2026-01-05 15:00:00 "));
  EXPECT_FALSE(cache.isCacheFreshFor(""));
  EXPECT_FALSE(cache.isCacheFreshFor(std::nullopt));
}

TEST_F(BoxCacheTest, ADamagedListIsDroppedWithItsStamp) {
  initIn(dir.path());
  bool done = false;
  BoxCacheService::metadataBox()->put("stocks_asOf", "t");
  // Goes around cacheStocks to plant a list of bare numbers. It is valid JSON and is stored
  // without complaint, but its elements are not maps.
  store->box("stocks_cache")->put("data", nlohmann::json::array({1, 2}), [&](Outcome<void>) {
    done = true;
  });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  // This read does the dropping, so it has to come before the two checks that follow.
  EXPECT_FALSE(cache.getCachedStockMaps());
  EXPECT_TRUE(cache.hasNoCache());
  EXPECT_FALSE(cache.getCachedAsOf());
}

TEST_F(BoxCacheTest, AListThatDoesNotDecodeIsDroppedAtTheFirstRead) {
  initIn(dir.path());
  // The first row is a default model and decodes; the second has text where a number belongs. One
  // bad row is enough to lose the whole list.
  const auto damaged = nlohmann::json::array({nlohmann::json::parse(StockModel{}.toJson().dump()),
                                              {{"symbol", "NABIL"}, {"ltp", "not a number"}}});
  // Hides the fixture's member of the same name. The checks at its end show that the damaged list
  // counts as present and fresh until something decodes it. A failed ASSERT in here leaves the
  // lambda, not the test.
  auto store = [&] {
    bool done = false;
    cache.cacheStocks(std::vector<nlohmann::json>(damaged.begin(), damaged.end()), "t",
                      [&] { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    ASSERT_FALSE(cache.hasNoCache());
    ASSERT_TRUE(cache.isCacheFreshFor("t"));
  };

  // Through the cache service's own decoding: no throw, and the list and its stamp are gone.
  store();
  std::optional<std::vector<StockModel>> stocks;
  EXPECT_NO_THROW(stocks = cache.getCachedStocks<StockModel>());
  EXPECT_FALSE(stocks);
  EXPECT_TRUE(cache.hasNoCache());
  EXPECT_FALSE(cache.isCacheFreshFor("t"));

  // Through the stock list's cache, which decodes on a worker: the same.
  store();
  ProviderContainer container;
  auto listCache = container.read(stockListCacheProvider);
  // The outer optional says whether the callback came, the inner one whether it brought a list.
  // With a single one, an empty answer would look like no answer.
  std::optional<std::optional<std::vector<StockModel>>> read;
  listCache->getCachedStocks([&](std::optional<std::vector<StockModel>> r) { read = r; });
  ASSERT_TRUE(test::pumpUntil([&] { return read.has_value(); }));
  EXPECT_FALSE(*read);
  EXPECT_TRUE(listCache->hasNoCache());
  EXPECT_FALSE(listCache->isCacheFreshFor("t"));
}

// A live list's snapshot is stored as handed over, and the one it replaces is freed on the store's
// worker: keeping the newest snapshot costs the main loop neither a copy nor a free of a list.
TEST(BoxStore, ASharedValueIsKeptAsGivenAndTheReplacedOneFreedOnTheWorker) {
  test::TempDir dir;
  BoxStore store(dir.path() + "/boxes");
  auto box = openBox(store, "cache_v2_stocks");
  ASSERT_TRUE(box);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::optional<std::thread::id> freedOn;
  // The deleter notes which thread lets go of the last reference. make_shared takes no deleter,
  // hence the plain new.
  auto first = std::shared_ptr<const nlohmann::json>(new nlohmann::json{{"data", {1, 2, 3}}},
                                                     [&freedOn](const nlohmann::json* value) {
                                                       freedOn = std::this_thread::get_id();
                                                       delete value;
                                                     });
  // Watches the list without owning it. A strong pointer kept here would hold it alive past the
  // replacement.
  std::weak_ptr<const nlohmann::json> firstAlive = first;
  box->putShared("live_stocks", std::move(first));
  EXPECT_EQ((*box->get("live_stocks"))["data"][2], 3);

  bool written = false;
  box->putShared("live_stocks",
                 std::make_shared<const nlohmann::json>(nlohmann::json{{"data", {4}}}),
                 [&](Outcome<void> r) { written = r.ok(); });
  EXPECT_EQ((*box->get("live_stocks"))["data"][0], 4);  // in memory at once
  ASSERT_TRUE(test::pumpUntil([&] { return written; }));
  // Checked with no further wait: by the time the second write is answered, the first list must
  // already have been released.
  ASSERT_TRUE(firstAlive.expired());
  ASSERT_TRUE(freedOn.has_value());
  EXPECT_NE(*freedOn, mainThread);
}

}  // namespace
}  // namespace veltaro
