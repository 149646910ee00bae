/*
 * Exercises the embedded document store through CloudEnv, which signs in an account and sends its
 * calls to a database in a temporary folder. The tests cover queries and paging, merged and
 * computed writes, batches and transactions that must apply whole or not at all, and live queries
 * fed by this or another connection. The later tests cover access rules for documents and files,
 * using further accounts and operator claims set in the database file. The fixture's owner must be
 * signed in first, because the rules refuse a caller who is signed out.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/embedded_documents.h"
#include "app/core/utils/probe_counters.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro::test {
namespace {

// Reduces a query result to its ids, in result order. A failed result is reported as a test
// failure and gives an empty list, so it cannot pass for an expected empty result.
std::vector<std::string> ids(const CloudResult<QuerySnapshot>& r) {
  std::vector<std::string> out;
  if (!r) {
    ADD_FAILURE() << r.error().toString();
    return out;
  }
  for (const auto& d : r.value().docs) out.push_back(d.id);
  return out;
}

class EmbeddedDocumentsTest : public ::testing::Test {
 protected:
  // Creates the owner and leaves it signed in. If the sign-up fails, the fatal assertion makes
  // GoogleTest skip the test body, so uid and home are not used empty.
  void SetUp() override {
    env = std::make_unique<CloudEnv>(data);
    auto user = env->signUp("owner@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    // The owner's own document path. Collections are formed by adding one segment, and documents
    // by adding two.
    home = "users/" + uid;
  }

  // Declared before env so that it is destroyed after it: the store is closed before its folder
  // object goes away.
  TempDir dir;
  std::string data = dir.path() + "/cloud";
  std::unique_ptr<CloudEnv> env;
  std::string uid;
  std::string home;
};

TEST_F(EmbeddedDocumentsTest, EveryQueryFeatureOnAFixtureCollection) {
  const std::string col = home + "/holdings";
  // The prices are mixed on purpose: an integer, a double, two equal values written as 300 and
  // 300.0, one missing and one string. Only a and b have the nested meta map.
  const std::vector<std::pair<std::string, CloudJson>> fixture = {
      {"a", {{"symbol", "NABIL"}, {"sector", "bank"}, {"price", 500}, {"meta", {{"rank", 2}}}}},
      {"b", {{"symbol", "NICA"}, {"sector", "bank"}, {"price", 800.5}, {"meta", {{"rank", 1}}}}},
      {"c", {{"symbol", "UPPER"}, {"sector", "hydro"}, {"price", 300}}},
      {"d", {{"symbol", "API"}, {"sector", "hydro"}, {"price", 300.0}}},
      {"e", {{"symbol", "SHL"}, {"sector", "hotel"}}},
      {"f", {{"symbol", "ODD"}, {"sector", "hotel"}, {"price", "900"}}},
  };
  for (const auto& [id, doc] : fixture) ASSERT_TRUE(env->set(col + "/" + id, doc).ok());
  // A document in a neighbouring collection that matches the sector filter; it must not turn up in
  // any result below.
  ASSERT_TRUE(env->set(home + "/other/x", {{"sector", "bank"}}).ok());

  // The base for every case. The builder calls leave it unchanged and give a new query, so cases
  // cannot affect one another.
  const Query all = Query::collection(col);
  struct Case {
    const char* name;
    Query query;
    std::vector<std::string> expected;
  };
  // Numbers sort before strings, and equal values fall back to the id. So price not equal to 500
  // gives c and d at 300, then b at 800.5, then f with its string, while e has no price and is
  // left out. A range above 300 compares numbers only, giving a and b. Descending order puts the
  // string first: f, b, a.
  const Case cases[] = {
      {"everything, by id", all, {"a", "b", "c", "d", "e", "f"}},
      {"equality", all.whereEqualTo("sector", "bank"), {"a", "b"}},
      {"integer equals double", all.whereEqualTo("price", 300), {"c", "d"}},
      {"not equal orders by its field",
       all.where("sector", FilterOp::notEqual, "bank"),
       {"e", "f", "c", "d"}},
      {"not equal skips documents without the field",
       all.where("price", FilterOp::notEqual, 500),
       {"c", "d", "b", "f"}},
      {"range orders by its field; other types never match",
       all.where("price", FilterOp::greaterThan, 300),
       {"a", "b"}},
      {"range inclusive",
       all.where("price", FilterOp::greaterThanOrEqual, 300),
       {"c", "d", "a", "b"}},
      {"two-sided range",
       all.where("price", FilterOp::greaterThan, 299).where("price", FilterOp::lessThan, 800),
       {"c", "d", "a"}},
      {"string range", all.where("symbol", FilterOp::lessThanOrEqual, "NABIL"), {"d", "a"}},
      {"order descending with limit", all.orderBy("price", true).limit(3), {"f", "b", "a"}},
      {"order drops documents without the field", all.orderBy("price"), {"c", "d", "a", "b", "f"}},
      {"second order breaks ties",
       all.orderBy("price").orderBy("symbol", true),
       {"c", "d", "a", "b", "f"}},
      {"equality plus order", all.whereEqualTo("sector", "hydro").orderBy("symbol"), {"d", "c"}},
      {"nested field", all.orderBy("meta.rank"), {"b", "a"}},
      {"limit zero", all.limit(0), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ids(env->query(c.query)), c.expected) << c.name;

  // Paging with startAfter cursors through the whole ordered result.
  const Query paged = all.orderBy("price").limit(2);
  // c and d tie at 300, so the page ends on a tie. The cursor is the whole last document, and the
  // next page must go on with a rather than repeat either one.
  auto page1 = env->query(paged);
  EXPECT_EQ(ids(page1), (std::vector<std::string>{"c", "d"}));
  auto page2 = env->query(paged.startAfter(page1.value().docs.back()));
  EXPECT_EQ(ids(page2), (std::vector<std::string>{"a", "b"}));
  auto page3 = env->query(paged.startAfter(page2.value().docs.back()));
  EXPECT_EQ(ids(page3), (std::vector<std::string>{"f"}));
  // A cursor placed after the last document gives an empty page and no error.
  EXPECT_TRUE(env->query(paged.startAfter(page3.value().docs.back())).value().empty());

  // Turns the callback form of count into a result the checks can read directly.
  auto count = [&](const Query& q) {
    return await<std::int64_t>([&](CloudCallback<std::int64_t> cb) { env->docs().count(q, cb); });
  };
  EXPECT_EQ(count(all).value(), 6);
  EXPECT_EQ(count(all.whereEqualTo("sector", "hotel")).value(), 2);
  // The limit applies to counting too: 4 out of 6 documents. The collection that was never written
  // counts 0 instead of failing.
  EXPECT_EQ(count(all.limit(4)).value(), 4);
  EXPECT_EQ(count(Query::collection(home + "/empty")).value(), 0);

  // Snapshots carry the path, id and data.
  auto one = env->query(all.whereEqualTo("symbol", "NICA"));
  ASSERT_EQ(one.value().size(), 1u);
  EXPECT_EQ(one.value().docs[0].path, col + "/b");
  EXPECT_EQ(one.value().docs[0].data["price"], 800.5);
}

TEST_F(EmbeddedDocumentsTest, WritesMergeUpdateDeleteAndServerValues) {
  const std::string path = home + "/portfolios/p1";
  ASSERT_TRUE(env->set(path, {{"name", "Main"},
                              {"settings", {{"currency", "NPR"}, {"fees", true}}},
                              {"balance", 1000},
                              {"createdAt", FieldValue::serverTimestamp()}})
                  .ok());
  auto doc = env->get(path);
  ASSERT_TRUE(doc.ok() && doc.value().exists);
  // The server value has been replaced by a real time stamp by the time the document is read back.
  auto created = Timestamp::fromJson(doc.value().data["createdAt"]);
  ASSERT_TRUE(created);
  EXPECT_GT(created->micros, 0);

  // Merge keeps other fields and merges maps deeply; deleteField removes one.
  ASSERT_TRUE(env->set(path,
                       {{"settings", {{"fees", false}}},
                        {"name", FieldValue::deleteField()},
                        {"balance", FieldValue::increment(std::int64_t{250})}},
                       true)
                  .ok());
  doc = env->get(path);
  EXPECT_EQ(doc.value().data["settings"], (CloudJson{{"currency", "NPR"}, {"fees", false}}));
  EXPECT_FALSE(doc.value().data.contains("name"));
  EXPECT_EQ(doc.value().data["balance"], 1250);

  // Update reaches into maps with dotted names; a decimal increment makes a decimal.
  ASSERT_TRUE(env->update(path, {{"settings.currency", "USD"},
                                 {"balance", FieldValue::increment(-0.5)},
                                 {"stats.trades", FieldValue::increment(std::int64_t{1})}})
                  .ok());
  doc = env->get(path);
  EXPECT_EQ(doc.value().data["settings"]["currency"], "USD");
  EXPECT_EQ(doc.value().data["settings"]["fees"], false);
  EXPECT_DOUBLE_EQ(doc.value().data["balance"].get<double>(), 1249.5);
  EXPECT_EQ(doc.value().data["stats"]["trades"], 1);

  // A full set replaces the document.
  ASSERT_TRUE(env->set(path, {{"name", "Only"}}).ok());
  EXPECT_EQ(env->get(path).value().data, (CloudJson{{"name", "Only"}}));

  // Unlike set, update needs the document to exist already.
  EXPECT_EQ(env->update(home + "/portfolios/missing", {{"a", 1}}).error().code, "not-found");
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env->docs().remove(path, cb); }).ok());
  // Reading a removed document succeeds and says so through exists; it is not an error.
  EXPECT_FALSE(env->get(path).value().exists);

  auto added = await<std::string>([&](CloudCallback<std::string> cb) {
    env->docs().add(home + "/notes", {{"text", "hello"}}, cb);
  });
  ASSERT_TRUE(added.ok());
  // add chooses the id itself, 20 characters long, and hands it back so that the caller can find
  // the document.
  EXPECT_EQ(added.value().size(), 20u);
  EXPECT_EQ(env->get(home + "/notes/" + added.value()).value().data["text"], "hello");
}

TEST_F(EmbeddedDocumentsTest, RefusesBadPathsAndReservedData) {
  // One write attempt. All cases share a single expected error, except the first, which must
  // succeed.
  struct Case {
    std::string path;
    CloudJson data;
  };
  // A document path has an even number of segments, so users with one and home/notes with three
  // are refused. Other rows have an empty segment, a reserved name or a control character in the
  // path. The data rows use reserved dollar names, a server value inside an array, a delete marker
  // in a write that is not a merge, and an empty field name.
  const Case cases[] = {
      {home, {{"a", 1}}},  // fine: a document path
      {"users", {{"a", 1}}},
      {home + "/notes", {{"a", 1}}},
      {home + "//x", {{"a", 1}}},
      {home + "/notes/..", {{"a", 1}}},
      {home + "/notes/__id__", {{"a", 1}}},
      {home + "/notes/a\nb", {{"a", 1}}},
      {home + "/notes/n1", {{"$timestamp", 5}}},
      {home + "/notes/n1", {{"x", {{"$where", 1}}}}},
      {home + "/notes/n1", {{"x", CloudJson::array({FieldValue::serverTimestamp()})}}},
      {home + "/notes/n1", {{"x", FieldValue::deleteField()}}},
      {home + "/notes/n1", {{"", 1}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto r = env->set(cases[i].path, cases[i].data);
    // The first row is the control: it shows that a path of this shape works, so the refusals come
    // from what the other rows change.
    if (i == 0) {
      EXPECT_TRUE(r.ok()) << r.error().toString();
    } else {
      ASSERT_FALSE(r.ok()) << cases[i].path;
      EXPECT_EQ(r.error().code, "invalid-argument") << cases[i].path;
    }
  }
  // Reads keep the same parity rule: get refuses a collection path, and query refuses a document
  // path.
  EXPECT_EQ(env->get(home + "/notes").error().code, "invalid-argument");
  EXPECT_EQ(env->query(Query::collection(home)).error().code, "invalid-argument");
  // A time stamp written by the caller is kept as one.
  ASSERT_TRUE(env->set(home + "/notes/t", {{"at", Timestamp{42}.toJson()}}).ok());
  EXPECT_EQ(Timestamp::fromJson(env->get(home + "/notes/t").value().data["at"]), Timestamp{42});
  // Whichever form is written, reads give the one cloud form; a time stamp merged over a map
  // replaces the map rather than mixing into it.
  ASSERT_TRUE(env->set(home + "/notes/t", {{"at", {{"$timestamp", 1500000}}},
                                           {"when", {{"day", 1}}},
                                           {"server", FieldValue::serverTimestamp()}})
                  .ok());
  // Were the two maps merged key by key, day would remain beside the seconds and the value would
  // no longer be a time stamp.
  ASSERT_TRUE(env->set(home + "/notes/t", {{"when", Timestamp{7}.toJson()}}, true).ok());
  const CloudJson data = env->get(home + "/notes/t").value().data;
  // 1500000 microseconds is second 1 and 500000 microseconds, or 500000000 nanoseconds.
  EXPECT_EQ(data["at"], CloudJson::parse(R"({"_seconds":1,"_nanoseconds":500000000})"));
  EXPECT_EQ(data["when"], Timestamp{7}.toJson());
  EXPECT_TRUE(data["server"].contains("_seconds") && data["server"].contains("_nanoseconds"));
  // INT64_MAX microseconds is about 9223372036854 seconds, far beyond the last accepted second,
  // 253402300799.
  EXPECT_EQ(env->set(home + "/notes/t", {{"at", {{"$timestamp", INT64_MAX}}}}).error().code,
            "invalid-argument");
}

TEST_F(EmbeddedDocumentsTest, ABatchThatFailsHalfWayWritesNothing) {
  ASSERT_TRUE(env->set(home + "/transactions/t0", {{"qty", 1}}).ok());
  // Waits for the outcome of a whole batch, so the state can be checked right after.
  auto commit = [&](const WriteBatch& b) {
    return awaitStatus([&](CloudStatusCallback cb) { env->docs().commit(b, cb); });
  };
  WriteBatch missing;
  // The third write fails because its document does not exist. Two valid writes come before it and
  // one after, so both undoing and stopping are tested.
  missing.set(home + "/transactions/t1", {{"qty", 10}})
      .update(home + "/transactions/t0", {{"qty", 2}})
      .update(home + "/transactions/nope", {{"qty", 3}})
      .set(home + "/transactions/t2", {{"qty", 20}});
  EXPECT_EQ(commit(missing).error().code, "not-found");

  WriteBatch refused;
  // Here the last write is refused by the access rules, after a set and a removal that would be
  // allowed on their own.
  refused.set(home + "/transactions/t1", {{"qty", 10}})
      .remove(home + "/transactions/t0")
      .set("premium_content/weekly/items/x", {{"title", "no"}});
  EXPECT_EQ(commit(refused).error().code, "permission-denied");

  EXPECT_EQ(ids(env->query(Query::collection(home + "/transactions"))),
            std::vector<std::string>{"t0"});
  // The first batch would have left 2 here, and the second would have removed the document.
  EXPECT_EQ(env->get(home + "/transactions/t0").value().data["qty"], 1);

  WriteBatch good;
  good.set(home + "/transactions/t1", {{"qty", 10}}).remove(home + "/transactions/t0");
  ASSERT_TRUE(commit(good).ok());
  EXPECT_EQ(ids(env->query(Query::collection(home + "/transactions"))),
            std::vector<std::string>{"t1"});
}

TEST_F(EmbeddedDocumentsTest, TransactionsApplyAllOrNothing) {
  const std::string wallet = home + "/portfolios/paper";
  ASSERT_TRUE(env->set(wallet, {{"virtualBalance", 1000}}).ok());
  // Runs one purchase as a transaction and waits for its result. The function captures its values
  // by copy, so it does not lean on the caller's locals while it runs.
  auto buy = [&](std::int64_t cost) {
    return await<CloudJson>([&](CloudCallback<CloudJson> cb) {
      env->docs().runTransaction(
          [wallet, cost, order = home + "/transactions/" + std::to_string(cost)](
              Transaction& tx) -> CloudResult<CloudJson> {
            auto snap = tx.get(wallet);
            // Returning an error from the function ends the transaction without writing anything,
            // and that error is what the caller receives.
            if (!snap) return snap.error();
            std::int64_t balance = snap.value().data["virtualBalance"].get<std::int64_t>();
            if (balance < cost) return CloudError{"failed-precondition", "Insufficient balance"};
            // The new balance is worked out from the one read in this same transaction, which is
            // what keeps two purchases from spending the same money.
            tx.update(wallet, {{"virtualBalance", balance - cost}});
            tx.set(order, {{"cost", cost}});
            return CloudJson(balance - cost);
          },
          cb);
    });
  };
  EXPECT_EQ(buy(400).value(), 600);
  // After the first purchase 600 is left, which is less than 700. The attempt ends before either
  // write, so the only order is the one named 400.
  EXPECT_EQ(buy(700).error().code, "failed-precondition");
  EXPECT_EQ(env->get(wallet).value().data["virtualBalance"], 600);
  EXPECT_EQ(ids(env->query(Query::collection(home + "/transactions"))),
            std::vector<std::string>{"400"});

  // A refused write inside the transaction leaves the earlier ones unwritten too.
  auto refused = await<CloudJson>([&](CloudCallback<CloudJson> cb) {
    env->docs().runTransaction(
        [wallet](Transaction& tx) -> CloudResult<CloudJson> {
          // This update is allowed by itself; it is the write to stocks that the rules refuse, and
          // the balance must then stay at 600.
          tx.update(wallet, {{"virtualBalance", 0}});
          tx.set("stocks/NABIL", {{"ltp", 1}});
          return CloudJson();
        },
        cb);
  });
  EXPECT_EQ(refused.error().code, "permission-denied");
  EXPECT_EQ(env->get(wallet).value().data["virtualBalance"], 600);
}

TEST_F(EmbeddedDocumentsTest, ConcurrentIncrementsLoseNothing) {
  const std::string counter = home + "/meta/counter";
  ASSERT_TRUE(env->set(counter, {{"n", 0}, {"m", 0}}).ok());
  // A second app on the same file, signed in to the same account: its own connection and worker.
  CloudEnv other(data);
  ASSERT_TRUE(other.signIn("owner@example.com").ok());

  constexpr int kEach = 40;
  int answered = 0;
  int failed = 0;
  // Shared by all the calls as their callback. Failures are tallied apart from answers, so the
  // wait below ends even when some calls fail.
  auto count = [&](CloudStatus s) {
    ++answered;
    if (!s) ++failed;
  };
  // Adds one to m by reading and writing it in a transaction, while n is raised by the store's own
  // increment. The two counters test two separate ways of not losing an update.
  auto readModifyWrite = [&](CloudDocuments& docs) {
    docs.runTransaction(
        [counter](Transaction& tx) -> CloudResult<CloudJson> {
          auto snap = tx.get(counter);
          if (!snap) return snap.error();
          tx.update(counter, {{"m", snap.value().data["m"].get<std::int64_t>() + 1}});
          return CloudJson();
        },
        [&](CloudResult<CloudJson> r) { count(r.ok() ? CloudStatus(CloudDone{}) : r.error()); });
  };
  for (int i = 0; i < kEach; ++i) {
    for (CloudEnv* e : {env.get(), &other}) {
      // The calls are queued without waiting for each other, so work from both connections
      // overlaps on the same document.
      e->docs().update(counter, {{"n", FieldValue::increment(std::int64_t{1})}}, count);
      readModifyWrite(e->docs());
    }
  }
  // Each of the 40 rounds makes two calls in each of two apps, so 160 answers are due. The local
  // variables the callbacks refer to must live until then.
  ASSERT_TRUE(pumpUntil([&] { return answered == 4 * kEach; }, 60000));
  EXPECT_EQ(failed, 0);
  auto doc = env->get(counter);
  // Two apps with 40 additions each make 80; a lost update would show as a lower number.
  EXPECT_EQ(doc.value().data["n"], 2 * kEach);
  EXPECT_EQ(doc.value().data["m"], 2 * kEach);
}

TEST_F(EmbeddedDocumentsTest, ALiveQueryNoticesWritesOnTheMainLoop) {
  const std::string col = home + "/watchlist";
  // One entry per notification, holding the ids in the order delivered.
  std::vector<std::vector<std::string>> seen;
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offThread = false;
  auto reg =
      env->docs().listen(Query::collection(col).whereEqualTo("alert", true).orderBy("symbol"),
                         [&](CloudResult<QuerySnapshot> r) {
                           // Once set, the flag stays set, so a single callback on the wrong
                           // thread is enough to fail the check at the end.
                           offThread = offThread || std::this_thread::get_id() != mainThread;
                           seen.push_back(ids(r));
                         });
  // A listener first reports the current result, here an empty one. Waiting for it keeps that
  // report from being mixed up with the next write.
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
  EXPECT_TRUE(seen[0].empty());

  ASSERT_TRUE(env->set(col + "/w1", {{"symbol", "NABIL"}, {"alert", true}}).ok());
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], std::vector<std::string>{"w1"});

  // A write that does not change the result, and a write elsewhere, notify nobody.
  ASSERT_TRUE(env->set(col + "/w2", {{"symbol", "ADBL"}, {"alert", false}}).ok());
  ASSERT_TRUE(env->set(home + "/notes/n", {{"alert", true}}).ok());
  WriteBatch batch;
  // The batch brings w2 into the result by changing its alert field and adds w3. Sorted by symbol
  // the order is ADBL, NABIL, ZZZ, so w2, w1, w3.
  batch.update(col + "/w2", {{"alert", true}})
      .set(col + "/w3", {{"symbol", "ZZZ"}, {"alert", true}});
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env->docs().commit(batch, cb); }).ok());
  // The wait looks at the content of the latest report, so it does not depend on how many reports
  // led up to it.
  ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 3 && seen.back().size() == 3; }));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"w2", "w1", "w3"}));
  EXPECT_FALSE(offThread);

  const std::size_t before = seen.size();
  reg.remove();
  ASSERT_TRUE(env->set(col + "/w4", {{"symbol", "X"}, {"alert", true}}).ok());
  // The condition is never true, so this simply runs the main loop for 100 ms and gives a stray
  // notification time to arrive.
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(seen.size(), before);
}

TEST_F(EmbeddedDocumentsTest, ALiveQuerySeesWritesMadeThroughAnotherConnection) {
  // A second app over the same file, signed in as the same account.
  CloudEnv other(data);
  ASSERT_TRUE(other.signIn("owner@example.com").ok());
  const std::string col = home + "/watchlist";
  std::vector<std::vector<std::string>> seen;
  auto reg = env->docs().listen(Query::collection(col).orderBy("symbol"),
                                [&](CloudResult<QuerySnapshot> r) { seen.push_back(ids(r)); });
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));

  ASSERT_TRUE(other.set(col + "/w1", {{"symbol", "NABIL"}}).ok());
  // The write came through another connection and is noticed by polling the file, so the wait is
  // given up to 10 seconds.
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }, 10000));
  EXPECT_EQ(seen[1], std::vector<std::string>{"w1"});

  // A write elsewhere in the file runs the query again but does not notify.
  ASSERT_TRUE(other.set(home + "/notes/n1", {{"text", "x"}}).ok());
  ASSERT_TRUE(other.set(col + "/w0", {{"symbol", "ADBL"}}).ok());
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }, 10000));
  // If the write to notes had notified, the third entry would still be w1 alone, and this
  // comparison would fail.
  EXPECT_EQ(seen[2], (std::vector<std::string>{"w0", "w1"}));
  // While nobody writes, the file is not checked: nothing comes back to the main loop (once the
  // last writes' reports, coalesced for up to a poll interval, are in).
  pumpUntil([] { return false; }, 2 * EmbeddedDocuments::kExternalChangePoll.count());
  // Counting starts only after the loop has been left to settle, so reports from the earlier
  // writes are not included.
  enableProbeCounts();
  // A counter that has never been raised has no entry in the map, so a missing name reads as zero.
  const auto posts = [] {
    const auto it = probeCounts().find("ui-us:posts:n");
    return it == probeCounts().end() ? 0LL : it->second;
  };
  const long long postsBefore = posts();
  // Three poll intervals pass without a write. An unchanged count shows that nothing was posted,
  // which is stricter than finding no new notification.
  pumpUntil([] { return false; }, 3 * EmbeddedDocuments::kExternalChangePoll.count());
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(posts(), postsBefore);

  // After the listener is removed, nothing more arrives.
  reg.remove();
  ASSERT_TRUE(other.update(col + "/w1", {{"symbol", "ZZZ"}}).ok());
  // Three intervals again, long enough for polling to have picked up the write if the listener
  // were still active.
  pumpUntil([] { return false; }, 3 * EmbeddedDocuments::kExternalChangePoll.count());
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EmbeddedDocumentsTest, AccessRulesAreEnforcedByTheStore) {
  ASSERT_TRUE(env->set(home + "/transactions/t1", {{"qty", 1}}).ok());
  ASSERT_TRUE(env->set(home, {{"email", "owner@example.com"}, {"uid", uid}}).ok());
  ASSERT_TRUE(env->set(home + "/portfolios/p1",
                       {{"type", "paper"}, {"virtualCapital", 100}, {"virtualBalance", 105}})
                  .ok());
  // The figures agree with the portfolio written just before: 105 - 100 is a profit of 5, which is
  // 5 percent of the starting 100.
  ASSERT_TRUE(env->set("paper_leaderboard/" + uid, {{"totalProfit", 5},
                                                    {"profitPercentage", 5},
                                                    {"totalTrades", 0},
                                                    {"initialCapital", 100}})
                  .ok());
  ASSERT_TRUE(env->set("feedback/f1", {{"userId", uid}, {"title", "Hi"}}).ok());
  const std::string denied = "permission-denied";
  // The owner cannot read the feedback queue, nor write reference data or broadcasts.
  EXPECT_EQ(env->get("feedback/f1").error().code, denied);
  EXPECT_EQ(env->set("premium_content/weekly/items/i1", {{"title", "x"}}).error().code, denied);
  EXPECT_EQ(env->set("broadcast_notifications/b1", {{"title", "x"}}).error().code, denied);
  // Feedback must carry the sender's own uid.
  EXPECT_EQ(env->set("feedback/f2", {{"userId", "someone-else"}}).error().code, denied);
  // A collection that the rules do not name is closed, not open, to a signed-in account.
  EXPECT_EQ(env->set("unlisted/doc", {{"a", 1}}).error().code, denied);

  // A second account.
  CloudEnv second(data);
  auto other = second.signUp("second@example.com");
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(second.get(home + "/transactions/t1").error().code, denied);
  EXPECT_EQ(second.get(home).error().code, denied);
  EXPECT_EQ(second.query(Query::collection(home + "/transactions")).error().code, denied);
  EXPECT_EQ(second.set(home + "/transactions/t2", {{"qty", 9}}).error().code, denied);
  // The query is refused as a whole; it does not come back empty, even though it filters on a
  // single address.
  EXPECT_EQ(second.query(Query::collection("users").whereEqualTo("email", "owner@example.com"))
                .error()
                .code,
            denied);
  EXPECT_EQ(second.set("paper_leaderboard/" + uid, {{"totalProfit", 1e9}}).error().code, denied);
  // The leaderboard is open to other accounts for reading, while the line above shows that writing
  // another user's entry is not.
  EXPECT_TRUE(second.get("paper_leaderboard/" + uid).ok());
  EXPECT_TRUE(second.get("app_config/settings").ok());
  EXPECT_EQ(env->get(home + "/transactions/t1").value().data["qty"], 1);

  // Made an operator, the second account reads users and the feedback queue and writes
  // reference data, but still cannot write another user's documents.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "second@example.com", true).ok());
  // The forced refresh puts the new claim into the token that the second account holds.
  ASSERT_TRUE(second.token(true).value().isAdmin());
  EXPECT_EQ(
      ids(second.query(Query::collection("users").whereEqualTo("email", "owner@example.com"))),
      std::vector<std::string>{uid});
  EXPECT_TRUE(second.get(home + "/transactions/t1").ok());
  // Operator rights give read access to another user's documents but no write access.
  EXPECT_EQ(second.set(home + "/transactions/t1", {{"qty", 9}}).error().code, denied);
  EXPECT_TRUE(second.update("feedback/f1", {{"status", "done"}}).ok());
  EXPECT_TRUE(
      second.set("premium_content/weekly/items/i1", {{"title", "ok"}, {"isPublished", true}}).ok());
  // A broadcast must name its sender, so sentBy carries the operator's own uid.
  EXPECT_TRUE(
      second.set("broadcast_notifications/b1", {{"title", "ok"}, {"sentBy", other.value().uid}})
          .ok());
  EXPECT_TRUE(env->get("premium_content/weekly/items/i1").ok());

  // Signed out, nothing is allowed.
  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  // The same settings document that a signed-in account could read above is refused after
  // sign-out.
  EXPECT_EQ(env->get("app_config/settings").error().code, denied);
}

// A research record outside its bounds is refused by the store itself, with the field named.
TEST_F(EmbeddedDocumentsTest, TheStoreRefusesAResearchRecordOutsideItsBounds) {
  CloudEnv ops(data);
  ASSERT_TRUE(ops.signUp("ops@example.com").ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "ops@example.com", true).ok());
  ASSERT_TRUE(ops.token(true).value().isAdmin());
  const std::string item = "premium_content/nepse_news/items/n1";
  // 1 << 20 is 1048576 characters, far over the 200 allowed, while the other field is valid, so
  // the message must name title.
  auto refused = ops.set(item, {{"title", std::string(1 << 20, 'a')}, {"isPublished", true}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "invalid-argument");
  EXPECT_EQ(refused.error().message, "Research field \"title\": at most 200 characters");
  // The refused set must leave no document behind, not even one with the valid field alone.
  EXPECT_FALSE(ops.get(item).value().exists);
  // Exactly 200 characters and exactly 1000000 are accepted, so both upper bounds are inclusive.
  ASSERT_TRUE(ops.set(item, {{"title", std::string(200, 'a')}, {"buyLevel", 1e6}}).ok());
  // An update is held to the same bounds as a set, and the stored level has to survive the
  // refusal.
  auto far = ops.update(item, {{"buyLevel", -1e308}});
  ASSERT_FALSE(far.ok());
  EXPECT_EQ(far.error().message, "Research field \"buyLevel\": enter a value from 0 to 1,000,000");
  EXPECT_EQ(ops.get(item).value().data["buyLevel"], 1e6);
  // The rule is the store's own: other documents are not held to it.
  EXPECT_TRUE(env->set(home + "/notes/n1", {{"title", std::string(5000, 'a')}}).ok());
}

// The console's reads and writes: only an operator counts the accounts, reads unpublished
// articles or sends a broadcast, and a broadcast names its own sender.
TEST_F(EmbeddedDocumentsTest, TheConsolesDataIsForOperatorsOnly) {
  const std::string denied = "permission-denied";
  // This is the only user document written in the test, which is why the operator counts 1 account
  // below although two have signed up.
  ASSERT_TRUE(env->set(home, {{"email", "owner@example.com"}, {"uid", uid}}).ok());
  CloudEnv ops(data);
  auto op = ops.signUp("ops@example.com");
  ASSERT_TRUE(op.ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "ops@example.com", true).ok());
  ASSERT_TRUE(ops.token(true).value().isAdmin());
  ASSERT_TRUE(ops.set("education/live", {{"title", "Live"}, {"isPublished", true}}).ok());
  ASSERT_TRUE(ops.set("education/draft", {{"title", "Draft"}, {"isPublished", false}}).ok());
  auto count = [](CloudEnv& who, const Query& q) {
    return await<std::int64_t>([&](CloudCallback<std::int64_t> cb) { who.docs().count(q, cb); });
  };
  // The caller passes the whole document, so each check decides what sentBy says, or leaves it
  // out.
  auto add = [](CloudEnv& who, CloudJson doc) {
    return await<std::string>(
        [&](CloudCallback<std::string> cb) { who.docs().add("broadcast_notifications", doc, cb); });
  };
  // For a plain account the query itself has to ask for published articles. Without this filter it
  // is refused outright; the drafts are not silently removed from its result.
  const Query published = Query::collection("education").whereEqualTo("isPublished", true);

  // A plain account: no count of the accounts, only the published articles, no broadcast.
  EXPECT_EQ(count(*env, Query::collection("users")).error().code, denied);
  EXPECT_EQ(env->query(Query::collection("education")).error().code, denied);
  EXPECT_EQ(
      env->query(Query::collection("education").whereEqualTo("isPublished", false)).error().code,
      denied);
  EXPECT_EQ(ids(env->query(published)), std::vector<std::string>{"live"});
  EXPECT_TRUE(env->get("education/live").ok());
  EXPECT_EQ(env->get("education/draft").error().code, denied);
  // A missing article is answered like a draft, so the error does not reveal which drafts exist.
  EXPECT_EQ(env->get("education/missing").error().code, denied);
  EXPECT_EQ(add(*env, {{"title", "x"}, {"sentBy", uid}}).error().code, denied);
  // The research items likewise; what lies above the items is not a draft.
  const std::string items = "premium_content/nepse_news/items";
  ASSERT_TRUE(ops.set(items + "/live", {{"title", "Live"}, {"isPublished", true}}).ok());
  ASSERT_TRUE(ops.set(items + "/draft", {{"title", "Draft"}, {"isPublished", false}}).ok());
  EXPECT_EQ(env->query(Query::collection(items)).error().code, denied);
  EXPECT_EQ(ids(env->query(Query::collection(items).whereEqualTo("isPublished", true))),
            std::vector<std::string>{"live"});
  EXPECT_TRUE(env->get(items + "/live").ok());
  EXPECT_EQ(env->get(items + "/draft").error().code, denied);
  EXPECT_TRUE(env->get("premium_content/nepse_news").ok());
  // Without the filter the operator gets both items, sorted by id.
  EXPECT_EQ(ids(ops.query(Query::collection(items))), (std::vector<std::string>{"draft", "live"}));

  // An operator counts, reads drafts and sends in its own name only.
  EXPECT_EQ(count(ops, Query::collection("users")).value(), 1);
  EXPECT_EQ(ids(ops.query(Query::collection("education"))),
            (std::vector<std::string>{"draft", "live"}));
  EXPECT_TRUE(ops.get("education/draft").ok());
  EXPECT_TRUE(add(ops, {{"title", "ok"}, {"sentBy", op.value().uid}}).ok());
  // Being an operator is not enough: a sender with another uid is refused, and so is a broadcast
  // with no sender.
  EXPECT_EQ(add(ops, {{"title", "forged"}, {"sentBy", uid}}).error().code, denied);
  EXPECT_EQ(add(ops, {{"title", "unsigned"}}).error().code, denied);

  // Its claim withdrawn, the operator is a plain account again at once: the token it holds still
  // carries the claim, the store no longer grants it.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "ops@example.com", false).ok());
  // The token is requested without a refresh, so it still shows the claim. That makes the refusals
  // below the store's own decision.
  ASSERT_TRUE(ops.token().value().isAdmin());
  EXPECT_EQ(ops.set("education/live", {{"title", "Late edit"}, {"isPublished", true}}).error().code,
            denied);
  // Confirms that the refused edit did not reach the article.
  EXPECT_EQ(env->get("education/live").value().data["title"], "Live");
  EXPECT_EQ(count(ops, Query::collection("users")).error().code, denied);
  EXPECT_EQ(ops.get("education/draft").error().code, denied);
  EXPECT_EQ(add(ops, {{"title", "late"}, {"sentBy", op.value().uid}}).error().code, denied);
}

// A file's address is given out under the documents' read rules: its owner and operators only.
TEST_F(EmbeddedDocumentsTest, FileReadsFollowTheDocumentRules) {
  // Uploads three bytes as a small stand-alone file; these tests look at who may reach it and not
  // at its content.
  auto put = [](CloudEnv& e, const std::string& path) {
    return await<CloudFileMetadata>([&](CloudCallback<CloudFileMetadata> cb) {
      e.services.files->putData(path, {1, 2, 3}, "image/jpeg", "", cb);
    });
  };
  auto url = [](CloudEnv& e, const std::string& path) {
    return await<std::string>(
        [&](CloudCallback<std::string> cb) { e.services.files->getDownloadUrl(path, cb); });
  };
  // Feedback files lie under the sender's uid, which lets the sender read the picture back even
  // though the feedback documents are closed to it.
  const std::string shot = "feedback/" + uid + "/shot.jpg";
  const std::string avatar = home + "/profile/avatar.jpg";
  ASSERT_TRUE(put(*env, shot).ok());
  ASSERT_TRUE(put(*env, avatar).ok());
  EXPECT_TRUE(url(*env, shot).ok());
  EXPECT_TRUE(url(*env, avatar).ok());
  // In its own area the owner learns that a file does not exist.
  EXPECT_EQ(url(*env, home + "/none.jpg").error().code, "object-not-found");

  CloudEnv second(data);
  ASSERT_TRUE(second.signUp("second@example.com").ok());
  // The missing file is included on purpose: a stranger gets unauthorized for it as well, so the
  // error does not show which files exist.
  for (const std::string& path : {shot, avatar, home + "/none.jpg"}) {
    EXPECT_EQ(url(second, path).error().code, "unauthorized") << path;
  }
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "second@example.com", true).ok());
  ASSERT_TRUE(second.token(true).value().isAdmin());
  EXPECT_TRUE(url(second, shot).ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "second@example.com", false).ok());
  // No refresh comes between the withdrawal and this call, so file reads also follow the claim in
  // the store and not the one in the held token.
  EXPECT_EQ(url(second, shot).error().code, "unauthorized");

  ASSERT_TRUE(awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  // Ownership counts only while signed in; the owner is refused its own file after signing out.
  EXPECT_EQ(url(*env, shot).error().code, "unauthorized");
}

}  // namespace
}  // namespace veltaro::test
