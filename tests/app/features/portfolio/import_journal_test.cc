#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/portfolio/notifiers/import_recovery_notifier.h"
#include "app/features/portfolio/repositories/import_journal.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio_import/services/file_import_service.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/portfolio/imported_buy.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The store as one run of the app sees it. At commit `killAt` the process dies: that commit
// never answers (with `lands` it still reached the store) and nothing after it runs. From
// commit `refuseFrom` on, every commit is refused with `refuseCode` (a full disk); `refuseOnly`
// refuses just that one commit.
class DyingDocuments : public CloudDocuments {
 public:
  explicit DyingDocuments(std::shared_ptr<CloudDocuments> inner) : inner_(std::move(inner)) {}
  int commits = 0;
  int killAt = 0;
  bool lands = false;
  bool landed = false;
  int refuseFrom = 0;
  bool refuseOnly = false;
  std::string refuseCode = "resource-exhausted";
  bool dead = false;

  std::string newDocumentId() const override { return inner_->newDocumentId(); }
  void get(const std::string& p, CloudCallback<DocumentSnapshot> d) override {
    if (!dead) inner_->get(p, d);
  }
  void set(const std::string& p, CloudJson data, bool merge, CloudStatusCallback d) override {
    if (!dead) inner_->set(p, data, merge, d);
  }
  void update(const std::string& p, CloudJson f, CloudStatusCallback d) override {
    if (!dead) inner_->update(p, f, d);
  }
  void remove(const std::string& p, CloudStatusCallback d) override {
    if (!dead) inner_->remove(p, d);
  }
  void add(const std::string& c, CloudJson data, CloudCallback<std::string> d) override {
    if (!dead) inner_->add(c, data, d);
  }
  void query(const Query& q, CloudCallback<QuerySnapshot> d) override {
    if (!dead) inner_->query(q, d);
  }
  void count(const Query& q, CloudCallback<std::int64_t> d) override {
    if (!dead) inner_->count(q, d);
  }
  void commit(const WriteBatch& b, CloudStatusCallback d) override {
    if (dead) return;
    ++commits;
    if (commits == killAt) {
      dead = true;
      if (lands) inner_->commit(b, [this](CloudStatus) { landed = true; });
      return;
    }
    if (refuseFrom > 0 && (refuseOnly ? commits == refuseFrom : commits >= refuseFrom)) {
      CloudError error{refuseCode,
                       refuseCode == "resource-exhausted" ? kDocumentStoreDiskFull : "refused"};
      return postToMainLoop([d, error] { d(error); });
    }
    inner_->commit(b, d);
  }
  void runTransaction(TransactionBody b, CloudCallback<CloudJson> d) override {
    if (!dead) inner_->runTransaction(b, d);
  }
  ListenerRegistration listen(const Query& q,
                              std::function<void(CloudResult<QuerySnapshot>)> f) override {
    return inner_->listen(q, f);
  }

 private:
  std::shared_ptr<CloudDocuments> inner_;
};

constexpr const char* kNotice = "Your last import of 500 rows was interrupted and has been undone.";

// One user's store, and the runs of the app over it: `run()` is a fresh start (the journal's
// memory of running imports forgotten, a new store view and new repositories).
class ImportJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImportJournal::forgetRunningImportsForTesting();
    env.emplace(dir.path());
    auto user = env->signUp("journal@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    restart();
  }
  void TearDown() override { ImportJournal::forgetRunningImportsForTesting(); }

  void restart() {
    ImportJournal::forgetRunningImportsForTesting();
    docs = std::make_shared<DyingDocuments>(env->services.documents);
    services = env->services;
    services.documents = docs;
    classic = std::make_shared<PortfolioRepository>(services);
    v3 = std::make_shared<PortfolioV3Repository>(services);
  }
  // Starts `start`, pumping until it answers or the store view died.
  template <typename T>
  std::optional<Outcome<T>> attempt(
      const std::function<void(std::function<void(Outcome<T>)>)>& start) {
    std::optional<Outcome<T>> out;
    start([&](Outcome<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil(
        [&] { return out.has_value() || (docs->dead && (!docs->lands || docs->landed)); }, 60000));
    return out;
  }
  std::vector<InterruptedImport> recover() {
    auto r = attempt<std::vector<InterruptedImport>>(
        [&](auto d) { ImportJournal::recover(docs, uid, 400, d); });
    EXPECT_TRUE(r && r->ok());
    return r && r->ok() ? r->value() : std::vector<InterruptedImport>{};
  }
  std::size_t count(const std::string& collection) {
    auto q = env->query(Query::collection("users/" + uid + "/" + collection));
    return q.ok() ? q.value().size() : 9999;
  }
  // Every holding and transaction of the user, as text.
  std::string snapshot() {
    std::string out;
    for (const char* c : {"holdings", "transactions"}) {
      auto q = env->query(Query::collection("users/" + uid + "/" + c));
      std::map<std::string, std::string> byId;
      for (const auto& d : q.value().docs) byId[d.id] = d.data.dump();
      for (const auto& [id, data] : byId) out += std::string(c) + "/" + id + "=" + data + "\n";
    }
    return out;
  }
  // Every holding and transaction document of the user.
  std::vector<DocumentSnapshot> documents() {
    std::vector<DocumentSnapshot> out;
    for (const char* c : {"holdings", "transactions"}) {
      auto q = env->query(Query::collection("users/" + uid + "/" + c));
      out.insert(out.end(), q.value().docs.begin(), q.value().docs.end());
    }
    return out;
  }
  // Puts the user's holdings and transactions back to `docsBefore`.
  void restore(const std::vector<DocumentSnapshot>& docsBefore) {
    std::vector<DocumentWrite> writes;
    for (const DocumentSnapshot& d : documents()) {
      writes.push_back(DocumentWrite{WriteKind::remove, d.path, CloudJson::object()});
    }
    for (const DocumentSnapshot& d : docsBefore) {
      writes.push_back(DocumentWrite{WriteKind::set, d.path, d.data});
    }
    for (std::size_t from = 0; from < writes.size(); from += 400) {
      WriteBatch batch;
      for (std::size_t i = from; i < std::min(from + 400, writes.size()); ++i) {
        ImportJournal::addToBatch(batch, writes[i]);
      }
      ASSERT_TRUE(
          test::awaitStatus([&](CloudStatusCallback cb) { env->docs().commit(batch, cb); }));
    }
  }
  static StockTransaction buy(const std::string& symbol, double units, double price) {
    return test::importedBuy(symbol, units, price);
  }
  static std::vector<StockTransaction> rows(int n) {
    std::vector<StockTransaction> list;
    for (int i = 0; i < n; ++i) list.push_back(buy("S" + std::to_string(1000 + i), 1, 10 + i));
    return list;
  }

  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  CloudServices services;
  std::shared_ptr<DyingDocuments> docs;
  std::shared_ptr<PortfolioRepository> classic;
  std::shared_ptr<PortfolioV3Repository> v3;
};

// The new-style import of 500 rows, killed at each of its commits (the journal, two data
// batches, the journal's removal), before and after the commit reached the store: after the
// restart the portfolio holds all 500 rows or none, the user is told when it is none, and no
// journal is left.
TEST_F(ImportJournalTest, NewStyleImportKilledAtEachCommitIsWholeOrAbsentAfterRestart) {
  // Commits of the run: 1 the journal, 2 and 3 the rows (399 + 101), 4 the journal's removal.
  for (int killAt = 1; killAt <= 4; ++killAt) {
    for (bool lands : {false, true}) {
      SCOPED_TRACE("kill at commit " + std::to_string(killAt) + (lands ? ", landed" : ""));
      restart();
      docs->killAt = killAt;
      docs->lands = lands;
      auto cut = attempt<int>([&](auto d) { v3->importTransactions(rows(500), d); });
      EXPECT_FALSE(cut.has_value()) << "the import answered although its process died";

      restart();
      const std::vector<InterruptedImport> undone = recover();
      const std::size_t after = count("transactions");
      const bool finished = killAt >= 4 || (killAt == 3 && lands);
      EXPECT_EQ(after, finished ? 500u : 0u);
      const bool journalWritten = killAt > 1 || lands;
      if (finished || !journalWritten) {
        EXPECT_TRUE(undone.empty());
      } else {
        ASSERT_EQ(undone.size(), 1u);
        EXPECT_EQ(undone[0].rows, 500u);
        EXPECT_EQ(undone[0].portfolioId, "p1");
        EXPECT_EQ(ImportJournal::noticeOf(undone), kNotice);
      }
      EXPECT_EQ(count(ImportJournal::kCollection), 0u);
      // Clean slate for the next case.
      auto all = env->query(Query::collection("users/" + uid + "/transactions"));
      std::vector<std::string> ids;
      for (const auto& doc : all.value().docs) ids.push_back(doc.id);
      ASSERT_TRUE(attempt<void>([&](auto d) { v3->deleteTransactions(ids, d); }));
    }
  }
}

// The classic import of 500 rows replaces a held stock and adds 19 new ones, 25 buys each (550
// writes in two batches of whole stocks); killed at any commit, the restart leaves the portfolio
// exactly as it was or fully imported.
TEST_F(ImportJournalTest, ClassicImportKilledAtEachCommitIsWholeOrAbsentAfterRestart) {
  std::vector<StockTransaction> old;
  for (int i = 0; i < 30; ++i) old.push_back(buy("NABIL", 1, 100 + i));
  old.push_back(buy("ADBL", 3, 300));
  ASSERT_TRUE(attempt<void>([&](auto d) { classic->addTransactions(old, d); })->ok());
  const std::string before = snapshot();
  const std::vector<DocumentSnapshot> beforeDocs = documents();
  std::vector<StockTransaction> fresh;
  for (int s = 0; s < 20; ++s) {
    for (int i = 0; i < 25; ++i) {
      fresh.push_back(
          buy(s == 0 ? std::string("NABIL") : "S" + std::to_string(1000 + s), 1, 450 + i));
    }
  }

  // Commits: 1 the journal, 2 and 3 the data, 4 the journal's removal.
  for (int killAt = 1; killAt <= 4; ++killAt) {
    SCOPED_TRACE("kill at commit " + std::to_string(killAt));
    restart();
    docs->killAt = killAt;
    docs->lands = true;
    EXPECT_FALSE(attempt<void>([&](auto d) {
                   classic->importTransactions("p1", {"NABIL"}, fresh, d);
                 }).has_value());

    restart();
    const std::vector<InterruptedImport> undone = recover();
    EXPECT_EQ(count(ImportJournal::kCollection), 0u);
    if (killAt >= 3) {
      EXPECT_TRUE(undone.empty());
      EXPECT_EQ(count("transactions"), 1u + 500u);  // ADBL's, and the import's
      EXPECT_EQ(count("holdings"), 21u);
      auto nabil = env->get("users/" + uid + "/holdings/p1_NABIL");
      EXPECT_DOUBLE_EQ(PortfolioItem::fromJson(nabil.value().data).currentUnits, 25);
      // Back to the start for the next case.
      restore(beforeDocs);
      EXPECT_EQ(snapshot(), before);
    } else {
      ASSERT_EQ(undone.size(), 1u);
      EXPECT_EQ(ImportJournal::noticeOf(undone), kNotice);
      EXPECT_EQ(snapshot(), before);
    }
  }
}

// A full disk refuses the journal, a data batch, and then the undo as well: the import fails
// saying so in plain words and never a count of rows saved; whatever went in is taken back at
// the next start, which does not report the failed import again. A write refused once (the
// undo goes through) leaves nothing at once.
TEST_F(ImportJournalTest, RefusedWritesLeaveNothingAndSayTheImportFailed) {
  struct Case {
    int refuseFrom;
    bool once;
    bool undoLeftForRestart;  // rows went in and could not be taken back at once
    bool journalLeft;         // the journal could not be removed either
  };
  // Commits: 1 the journal, 2 and 3 the rows, then the undo and the journal's removal.
  for (const Case c : {Case{1, false, false, false}, Case{2, false, false, true},
                       Case{3, false, true, true}, Case{3, true, false, false}}) {
    SCOPED_TRACE("refused from commit " + std::to_string(c.refuseFrom) + (c.once ? " once" : ""));
    restart();
    docs->refuseFrom = c.refuseFrom;
    docs->refuseOnly = c.once;
    docs->refuseCode = c.once ? "permission-denied" : "resource-exhausted";
    auto r = attempt<int>([&](auto d) { v3->importTransactions(rows(500), d); });
    ASSERT_TRUE(r.has_value());
    ASSERT_FALSE(r->ok());
    const std::string text = describeError(r->error());
    EXPECT_EQ(text.find("Saved"), std::string::npos) << text;
    if (c.once) {
      EXPECT_NE(text.find("[permission-denied]"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, c.undoLeftForRestart ? std::string(ImportJournal::kDiskFullUndoLater) + " " +
                                                 ImportJournal::kUndoLater
                                           : std::string(ImportJournal::kDiskFull));
    }
    EXPECT_EQ(text.find(ImportJournal::kUndoLater) != std::string::npos, c.undoLeftForRestart)
        << text;
    if (!c.undoLeftForRestart) {
      EXPECT_EQ(count("transactions"), 0u);
    }
    EXPECT_EQ(count(ImportJournal::kCollection), c.journalLeft ? 1u : 0u);
    // The disk has room again: the next start leaves nothing of it and says nothing more.
    restart();
    EXPECT_TRUE(recover().empty());
    EXPECT_EQ(count("transactions"), 0u);
    EXPECT_EQ(count(ImportJournal::kCollection), 0u);
  }
}

// The classic import under a full disk: the journal stays, the message names the failure, and a
// later import first takes the earlier one back, so it never builds on its rows.
TEST_F(ImportJournalTest, ClassicImportAfterAFullDiskStartsFromTheOldPortfolio) {
  ASSERT_TRUE(
      attempt<void>([&](auto d) { classic->addTransactions({buy("NABIL", 5, 100)}, d); })->ok());
  const std::string before = snapshot();
  // 14 new stocks of 30 buys and 2 more of NABIL: 437 writes, two batches.
  std::vector<StockTransaction> fresh;
  for (int i = 0; i < 420; ++i) fresh.push_back(buy("S" + std::to_string(1000 + i / 30), 1, 10));
  fresh.push_back(buy("NABIL", 1, 200));
  fresh.push_back(buy("NABIL", 1, 200));
  docs->commits = 0;
  docs->refuseFrom = 3;  // the journal and the first data batch go in; then the disk is full
  auto r = attempt<void>([&](auto d) { classic->importTransactions("p1", {}, fresh, d); });
  ASSERT_TRUE(r && !r->ok());
  const std::string text = describeError(r->error());
  EXPECT_EQ(text.find(std::string("Failed to import: ") + ImportJournal::kDiskFullUndoLater), 0u)
      << text;
  EXPECT_NE(text.find(ImportJournal::kUndoLater), std::string::npos);
  EXPECT_NE(snapshot(), before);  // the first batch could not be taken back yet
  docs->refuseFrom = 0;
  // The same run imports again once the disk has room: the earlier rows go first.
  ASSERT_TRUE(
      attempt<void>([&](auto d) { classic->importTransactions("p1", {}, fresh, d); })->ok());
  EXPECT_EQ(count("transactions"), 1u + 422u);
  auto nabil = env->get("users/" + uid + "/holdings/p1_NABIL");
  EXPECT_DOUBLE_EQ(PortfolioItem::fromJson(nabil.value().data).currentUnits, 7);
  EXPECT_EQ(count(ImportJournal::kCollection), 0u);
}

// The next start's notice reaches the portfolio screens through the provider, once.
TEST_F(ImportJournalTest, TheNextStartTellsTheUserOnce) {
  docs->killAt = 3;  // the first 399 rows are in when the process dies
  EXPECT_FALSE(attempt<int>([&](auto d) { v3->importTransactions(rows(500), d); }).has_value());
  EXPECT_EQ(count("transactions"), 399u);

  restart();
  ProviderContainer container({cloudServicesProvider.overrideWithValue(services)});
  auto sub = container.listen(importRecoveryProvider, [](const std::optional<std::string>&) {});
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(importRecoveryProvider).has_value(); }, 60000));
  EXPECT_EQ(count("transactions"), 0u);
  EXPECT_EQ(container.notifier(importRecoveryProvider).take(), kNotice);
  EXPECT_EQ(container.read(importRecoveryProvider), std::nullopt);
  // Another screen's check finds nothing more to say (a recovery queued behind it answers
  // once it is over).
  container.notifier(importRecoveryProvider).check();
  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(container.read(importRecoveryProvider), std::nullopt);
}

// The file import after a killed one: the earlier rows are taken back before the portfolio is
// read, so the file's rows are not taken as already imported and all of them go in.
TEST_F(ImportJournalTest, AFileImportAfterAKilledOneBringsInEveryRow) {
  std::string csv = "Symbol,TMS Balance,LTP\n";
  for (int i = 0; i < 500; ++i) csv += "S" + std::to_string(1000 + i) + ",10,100\n";
  const PortfolioImportPreview preview = PortfolioImportService::parseCsv(csv, {}, "p1");
  docs->killAt = 3;  // 399 rows in when the process dies
  EXPECT_FALSE(attempt<FileImportPlan>([&](auto d) {
                 FileImportService(v3).import(preview, d);
               }).has_value());
  ASSERT_EQ(count("transactions"), 399u);

  restart();
  auto again = attempt<FileImportPlan>([&](auto d) { FileImportService(v3).import(preview, d); });
  ASSERT_TRUE(again && again->ok());
  EXPECT_TRUE(again->value().alreadyImported.empty());
  EXPECT_EQ(count("transactions"), 500u);
}

// Two instances of the app over one data folder: the import another process is writing (it
// holds its journal's lock) is left alone by this one's recovery; once that process is gone,
// however it ended, the next recovery takes the import back.
TEST_F(ImportJournalTest, AnImportWhoseWriterStillRunsIsLeftAloneUntilItEnds) {
  docs->killAt = 3;  // the journal and 399 rows in; this run's own writer stops here
  EXPECT_FALSE(attempt<int>([&](auto d) { v3->importTransactions(rows(500), d); }).has_value());
  restart();
  auto heads = env->query(Query::collection("users/" + uid + "/" + ImportJournal::kCollection));
  ASSERT_TRUE(heads.ok());
  ASSERT_EQ(heads.value().size(), 1u);
  const std::string lockFile = ImportJournal::lockFileOf(heads.value().docs[0].path);

  // The other instance: a process that takes the journal's lock and holds it until told.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
    const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);  // until the test closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char held = 'n';
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(held, 'y');

  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(count("transactions"), 399u);
  EXPECT_EQ(count(ImportJournal::kCollection), 1u);

  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  const std::vector<InterruptedImport> undone = recover();
  ASSERT_EQ(undone.size(), 1u);
  EXPECT_EQ(undone[0].rows, 500u);
  EXPECT_EQ(count("transactions"), 0u);
  EXPECT_EQ(count(ImportJournal::kCollection), 0u);
  EXPECT_NE(::access(lockFile.c_str(), F_OK), 0) << "the lock file is left behind";
}

// A journal that cannot be read is left alone: it never holds back the next import.
TEST_F(ImportJournalTest, AnUnreadableJournalDoesNotBlockImports) {
  ASSERT_TRUE(env->set("users/" + uid + "/pending_imports/bad", {{"committed", "many"}}).ok());
  EXPECT_TRUE(recover().empty());
  auto r = attempt<int>([&](auto d) { v3->importTransactions(rows(3), d); });
  ASSERT_TRUE(r && r->ok());
  EXPECT_EQ(count("transactions"), 3u);
  EXPECT_EQ(count(ImportJournal::kCollection), 1u);
}

TEST(ImportJournalNotice, CountsRowsAndImports) {
  EXPECT_EQ(ImportJournal::noticeOf({}), std::nullopt);
  EXPECT_EQ(ImportJournal::noticeOf({{"p", 1}}),
            "Your last import of 1 row was interrupted and has been undone.");
  EXPECT_EQ(ImportJournal::noticeOf({{"p", 3}, {"q", 4}}),
            "Your last 2 imports were interrupted and have been undone.");
}

}  // namespace
}  // namespace veltaro
