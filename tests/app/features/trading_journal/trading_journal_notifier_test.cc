/*
 * Runs the journal notifier against a document store in a temporary directory and a scripted
 * server, and checks that stored plans and backend levels stay in step. A plan with levels to send
 * is stored as pending first; then its PUT goes out, and the answer clears the mark and supplies
 * the directions to store. A plan that is completed, saved as a draft or deleted drops its levels
 * with a DELETE. Results arrive through callbacks, so the tests pump until a callback, a stored
 * document or a request count shows that a step is done.
 */
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/features/trading_journal/notifiers/journal_alert_resend.h"
#include "app/features/trading_journal/repositories/trading_journal_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Signs a user up and puts a provider container on top of the test store and server. A test body
// starts once the first load has delivered data, so a late load can't overwrite what the test
// sees.
class TradingJournalNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.emplace(dir.path());
    auto user = env->signUp("ram@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    docs = std::make_shared<test::FaultyDocuments>(env->services.documents);
    CloudServices services = env->services;
    // Only this copy of the services gets the wrapper that can fail a chosen write. stored() asks
    // the environment instead and reads what was really kept.
    services.documents = docs;
    server.set("PUT /api/alerts/journal/j1",
               {200, R"({"levels": [{"alertKey": "e1", "direction": "below"}]})"});
    server.set("DELETE /api/alerts/journal/j1", {204, ""});
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{cloudServicesProvider.overrideWithValue(services),
                              veltaroApiClientProvider.overrideWithValue(server.client())});
    // The subscription is held as a member, so the provider stays listened to for the whole test.
    sub.emplace(container->listen(tradingJournalProvider, [](const auto&) {}));
    ASSERT_TRUE(test::pumpUntil([&] { return state().hasData(); }, 30000));
  }

  const AsyncValue<std::vector<TradingJournalModel>>& state() {
    return container->read(tradingJournalProvider);
  }
  TradingJournalNotifier& notifier() { return container->notifier(tradingJournalProvider); }
  // Reads a plan straight from the store, past the notifier's state. A missing document and a
  // failed read both come back as null JSON, which is what the deletion tests look for.
  CloudJson stored(const std::string& id) {
    auto doc = test::await<DocumentSnapshot>([&](CloudCallback<DocumentSnapshot> cb) {
      env->docs().get("users/" + uid + "/trading_journals/" + id, cb);
    });
    return doc.ok() && doc.value().exists ? doc.value().data : CloudJson();
  }
  // Turns a call with a callback into one that returns its outcome, by pumping until the callback
  // has run. If that takes too long, the expectation records the failure and the caller gets a
  // failed outcome, so nothing empty is dereferenced.
  template <typename T, typename Start>
  Outcome<T> run(Start start) {
    std::optional<Outcome<T>> out;
    start([&](Outcome<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
    return out ? std::move(*out) : Outcome<T>::failure(nullptr);
  }

  // The entry and the stop loss have their alerts on and the target has not, so an active plan
  // sends two levels. Only the entry has a key, "e1", the one named in the scripted answer; its
  // direction starts out empty.
  static TradingJournalModel plan(JournalStatus status) {
    TradingJournalModel p;
    p.id = "j1";
    p.stockSymbol = "NABIL";
    p.stockName = "Nabil Bank";
    p.buyingEntries = {{100, 500, 50000, 212.5, "", true, "e1", ""}};
    p.sellingTargets = {{100, 600, "", false, ""}};
    p.stopLoss = 450;
    p.stopLossAlert = true;
    p.status = status;
    return p;
  }

  // Members are destroyed in reverse order, and the order here relies on that: the subscription
  // goes before its container, the container before the server and the store, and the directory
  // last.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<test::FaultyDocuments> docs;
  test::ScriptedServer server;
  std::unique_ptr<ProviderContainer> container;
  std::optional<ProviderSubscription> sub;
};

TEST_F(TradingJournalNotifierTest, AnActivatedPlanSendsItsLevelsAndKeepsTheAnsweredDirections) {
  auto synced = run<bool>([&](auto d) { notifier().addJournal(plan(JournalStatus::active), d); });
  ASSERT_TRUE(synced.ok());
  // The outcome says whether the plan was saved, and the value in it whether the levels got
  // through. The next test has a success with the value false.
  EXPECT_TRUE(synced.value());
  ASSERT_EQ(server.count("PUT", "/api/alerts/journal/j1"), 1u);
  const nlohmann::json body = nlohmann::json::parse(server.seen().back().body);
  EXPECT_EQ(body["symbol"], "NABIL");
  ASSERT_EQ(body["levels"].size(), 2u);  // the entry and the stop loss; the target is off
  EXPECT_EQ(body["levels"][0]["alertKey"], "e1");
  EXPECT_EQ(body["levels"][0]["kind"], "entry");
  EXPECT_EQ(body["levels"][1]["kind"], "stopLoss");
  // The plan gives the stop loss no key, so one must have been made before the request went out;
  // the backend needs it to name the level in its answer.
  EXPECT_FALSE(body["levels"][1]["alertKey"].get<std::string>().empty());
  // The target got a key of its own; the answered direction is stored.
  const CloudJson doc = stored("j1");
  EXPECT_EQ(doc["buyingEntries"][0]["alertDirection"], "below");
  EXPECT_FALSE(doc["sellingTargets"][0]["alertKey"].get<std::string>().empty());
  EXPECT_EQ(doc["alertsPending"], false);
  ASSERT_EQ(state().value()->size(), 1u);
  EXPECT_EQ(state().value()->front().status, JournalStatus::active);

  // Completing the plan drops its levels on the backend.
  ASSERT_TRUE(run<void>([&](auto d) {
                notifier().updateJournalStatus("j1", JournalStatus::completed, d);
              }).ok());
  EXPECT_EQ(server.count("DELETE", "/api/alerts/journal/j1"), 1u);
  EXPECT_EQ(stored("j1")["status"], "completed");
  EXPECT_EQ(state().value()->front().status, JournalStatus::completed);

  // An unknown id fails through the callback, and the text joins the failed action to its cause.
  auto missing =
      run<void>([&](auto d) { notifier().updateJournalStatus("nope", JournalStatus::active, d); });
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(describeError(missing.error())
                .find("Failed to update journal status: Journal not "
                      "found with ID: nope"),
            std::string::npos);
}

TEST_F(TradingJournalNotifierTest, AFailedSyncMarksThePlanPendingAndIsRetriedOnce) {
  // The plan itself can still be stored, so adding it succeeds. What failed is kept in the pending
  // mark, both in the document and in the loaded list.
  server.set("PUT /api/alerts/journal/j1", {503, R"({"message": "down"})"});
  auto synced = run<bool>([&](auto d) { notifier().addJournal(plan(JournalStatus::active), d); });
  ASSERT_TRUE(synced.ok());
  EXPECT_FALSE(synced.value());
  EXPECT_EQ(stored("j1")["alertsPending"], true);
  ASSERT_TRUE(state().value()->front().alertsPending);

  // The retry is answered without any directions. A successful answer is enough to clear the mark.
  server.set("PUT /api/alerts/journal/j1", {200, R"({"levels": []})"});
  notifier().retryPendingAlerts(*state().value());
  // The retry takes no callback, so its end shows only in the state.
  ASSERT_TRUE(test::pumpUntil([&] { return !state().value()->front().alertsPending; }, 30000));
  // One request from the failed save and one from the retry.
  EXPECT_EQ(server.count("PUT", "/api/alerts/journal/j1"), 2u);
  // The same plan is not retried twice in the notifier's life.
  TradingJournalModel again = state().value()->front();
  // Marking the plan as pending again leaves the remembered id as the one thing that can hold back
  // another request.
  again.alertsPending = true;
  notifier().retryPendingAlerts({again});
  EXPECT_EQ(server.count("PUT", "/api/alerts/journal/j1"), 2u);
  EXPECT_EQ(notifier().retriedIds().count("j1"), 1u);

  // A draft keeps no levels: saving it as a draft drops them.
  auto draft = run<bool>([&](auto d) { notifier().updateJournal(plan(JournalStatus::draft), d); });
  ASSERT_TRUE(draft.ok());
  EXPECT_TRUE(draft.value());
  EXPECT_EQ(server.count("DELETE", "/api/alerts/journal/j1"), 1u);
}

// The backend never answers and the app stops while the levels are on their way: the plan was
// stored marked pending, and the next start, once the user is there, sends its levels and
// clears the mark. Both ways of sending: saving an active plan and activating a draft.
TEST_F(TradingJournalNotifierTest, LevelsCutOffByAStopAreSentAtTheNextStart) {
  // Both rounds use the id j1. The deletion at the end of a round clears the way for the next.
  for (bool activateDraft : {false, true}) {
    SCOPED_TRACE(activateDraft ? "activating a draft" : "saving an active plan");
    if (activateDraft) {
      ASSERT_TRUE(
          run<bool>([&](auto d) { notifier().addJournal(plan(JournalStatus::draft), d); }).ok());
      EXPECT_EQ(stored("j1")["alertsPending"], false);  // a draft without levels sends nothing
    }
    test::ScriptedServer silent;
    // This server records the request but holds its answer until release() is called, which leaves
    // the sending open for as long as the test needs.
    silent.set("PUT /api/alerts/journal/j1", {503, "", 0, true});
    CloudServices services = env->services;
    // The first app, the next one and the fixture share one store, as restarts on the same account
    // would.
    services.documents = docs;
    auto first = std::make_unique<ProviderContainer>(
        std::vector<Override>{cloudServicesProvider.overrideWithValue(services),
                              veltaroApiClientProvider.overrideWithValue(silent.client())});
    auto firstSub = first->listen(tradingJournalProvider, [](const auto&) {});
    ASSERT_TRUE(test::pumpUntil([&] { return first->read(tradingJournalProvider).hasData(); }));
    // The callback runs after the first container is gone, so it owns its share of the flag
    // instead of pointing into the container.
    auto finished = std::make_shared<bool>(false);
    auto& journal = first->notifier(tradingJournalProvider);
    if (activateDraft) {
      journal.updateJournalStatus("j1", JournalStatus::active,
                                  [finished](Outcome<void>) { *finished = true; });
    } else {
      journal.addJournal(plan(JournalStatus::active),
                         [finished](Outcome<bool>) { *finished = true; });
    }
    ASSERT_TRUE(test::pumpUntil([&] { return silent.count("PUT", "/api/alerts/journal/j1") == 1u; },
                                30000));
    // The request is out and unanswered, and the mark is already stored. If it were written only
    // after a failed answer, a stop at this point would lose the levels without a trace.
    const CloudJson inFlight = stored("j1");
    EXPECT_EQ(inFlight["status"], "active");
    EXPECT_EQ(inFlight["alertsPending"], true);

    // The app stops; the next one starts with the backend answering.
    firstSub.close();
    first.reset();
    // The server's count runs on from round to round, so the check compares with the value at this
    // point and not with a fixed number.
    const std::size_t before = server.count("PUT", "/api/alerts/journal/j1");
    ProviderContainer next({cloudServicesProvider.overrideWithValue(services),
                            veltaroApiClientProvider.overrideWithValue(server.client())});
    // The hook has to be in place before the started phase is announced. At that moment it has no
    // user whose plans it could read, so the sending waits for setUser below.
    installJournalAlertResend();
    AppLifecycleHooks::instance().notify(AppLifecyclePhase::started, next,
                                         [](const std::string&, std::exception_ptr) {});
    EXPECT_EQ(server.count("PUT", "/api/alerts/journal/j1"), before);  // nobody signed in yet
    UserModel user;
    user.uid = uid;
    next.notifier(userProvider).setUser(user);
    // Nothing in this test listens to the journal of the new container, so the stored document is
    // what shows that the resend is complete.
    ASSERT_TRUE(test::pumpUntil([&] { return stored("j1")["alertsPending"] == false; }, 30000));
    EXPECT_EQ(server.count("PUT", "/api/alerts/journal/j1"), before + 1);
    const nlohmann::json body = nlohmann::json::parse(server.seen().back().body);
    EXPECT_EQ(body["levels"].size(), 2u);
    EXPECT_EQ(stored("j1")["buyingEntries"][0]["alertDirection"], "below");

    // The earlier run's answer, when it finally comes, changes nothing.
    silent.release();
    // The late answer is a 503, which would normally leave the plan pending. It arrives after the
    // resend and must not bring the mark back.
    ASSERT_TRUE(test::pumpUntil([&] { return *finished; }, 30000));
    EXPECT_EQ(stored("j1")["alertsPending"], false);
    ASSERT_TRUE(run<void>([&](auto d) { notifier().deleteJournal("j1", d); }).ok());
  }
  // The hooks belong to a shared instance that outlives this test, so the resend is taken out
  // again before other tests use it.
  AppLifecycleHooks::instance().remove(AppLifecyclePhase::started, kJournalAlertResend);
}

TEST_F(TradingJournalNotifierTest, DeletionReportsFailureAndOnlyASuccessReloads) {
  ASSERT_TRUE(
      run<bool>([&](auto d) { notifier().addJournal(plan(JournalStatus::active), d); }).ok());
  // Writes are counted from the start, so one more than the count so far picks the very next
  // write, the deletion itself. Setting 0 further down ends the failing.
  docs->failWrite = docs->writes + 1;
  auto failed = run<void>([&](auto d) { notifier().deleteJournal("j1", d); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(describeError(failed.error()).find("Failed to delete journal: ") != std::string::npos,
            true);
  EXPECT_FALSE(stored("j1").is_null());
  EXPECT_EQ(state().value()->size(), 1u);
  // The backend is told only after the document is gone. Otherwise a failed deletion would leave a
  // plan in the list whose alerts had been dropped.
  EXPECT_EQ(server.count("DELETE", "/api/alerts/journal/j1"), 0u);

  docs->failWrite = 0;
  ASSERT_TRUE(run<void>([&](auto d) { notifier().deleteJournal("j1", d); }).ok());
  // The list is loaded anew after the deletion, so the wait asks for data first and then for the
  // empty list.
  ASSERT_TRUE(test::pumpUntil([&] { return state().hasData() && state().value()->empty(); }));
  EXPECT_TRUE(stored("j1").is_null());
  // The deletion can report success before its DELETE has arrived, so the request is waited for as
  // well.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return server.count("DELETE", "/api/alerts/journal/j1") == 1u; }, 30000));
}

// Stands outside the fixture because that one signs a user up. The load has to end in an error,
// not in an empty list that would look like an account without plans.
TEST(TradingJournalSignedOutTest, LoadingWithoutAUserSaysSo) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.services)});
  auto sub = container.listen(tradingJournalProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(tradingJournalProvider).hasError(); }));
  const std::string text = describeError(container.read(tradingJournalProvider).error());
  EXPECT_NE(text.find("Failed to fetch journals: "), std::string::npos);
  EXPECT_NE(text.find("User not authenticated"), std::string::npos);
}

}  // namespace
}  // namespace veltaro
