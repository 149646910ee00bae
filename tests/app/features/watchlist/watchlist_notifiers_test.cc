/*
 * Drives the watchlist and alert notifiers through a provider container and checks both the states
 * they publish and the HTTP requests they send. Most tests script a local server's answers, call a
 * notifier, pump the main loop until a callback or state arrives, then compare the recorded
 * requests. The server picks an answer when a request arrives, so a route must be set before the
 * request that should see it; held or delayed answers open a window for looking at states in
 * between. The last test runs against the sample backend instead, where stored records can be read
 * back.
 */
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

#include <gtest/gtest.h>

#include "app/features/auth/utils/logout_flow.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Gives an empty vector when the state has no value, so a wait for a given size simply stays false
// until the first load lands. It can't tell "not loaded" from "loaded and empty"; tests that care
// check hasData() as well. A loading state that still carries its old items yields those items.
std::vector<std::string> symbolsOf(const WatchlistItemsState& s) {
  std::vector<std::string> out;
  if (s.value()) {
    for (const auto& item : *s.value()) out.push_back(item.symbol);
  }
  return out;
}

// Builds the answer of an items route: itemsBody("A", {"NICA"}) gives one entry with watchlistId
// "A" and symbol "NICA", and no alert fields. Starting from json::array() matters for an empty
// symbol list, which must be sent as [] and not as null.
std::string itemsBody(const std::string& list, std::initializer_list<const char*> symbols) {
  nlohmann::json items = nlohmann::json::array();
  for (const char* s : symbols) items.push_back({{"watchlistId", list}, {"symbol", s}});
  return nlohmann::json{{"items", items}}.dump();
}

// Gives each test its own server and container, so no answers, recorded requests or provider state
// carry over from one test to the next.
class WatchlistNotifiersTest : public ::testing::Test {
 protected:
  // Replacing the API client is enough to send the providers' traffic to the scripted server; the
  // notifiers and whatever lies between them and the client stay real. client() is called without
  // a token source, so it uses the signed-out one.
  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(
        std::vector<Override>{veltaroApiClientProvider.overrideWithValue(server_.client())});
  }
  // Subscriptions go before the container they were taken from. Clearing them first also means
  // that the recording callback can't run while the container is being torn down.
  void TearDown() override {
    subs_.clear();
    container_.reset();
  }
  // Watches the selected list's items, recording every state they pass through.
  void watchItems() {
    // The callback writes to history_, so a test that clears history_ just before an action finds
    // the first state caused by that action at the front.
    subs_.push_back(container_->listen(
        watchlistProvider, [this](const WatchlistItemsState& s) { history_.push_back(s); }));
    // The empty callback keeps a listener on the selected list for the whole test; its value is
    // read directly where needed.
    subs_.push_back(container_->listen(selectedWatchlistProvider, [](const auto&) {}));
  }
  const WatchlistItemsState& items() { return container_->read(watchlistProvider); }
  // The condition never holds, so this pumps for the full time. It is used before checking that
  // something did not happen, to give a late request the chance to show up.
  void settle(int ms = 300) {
    test::pumpUntil([] { return false; }, ms);
  }

  // Declared first and therefore destroyed last, so the server outlives the container whose client
  // talks to it. Its destructor releases held answers, which lets a test that fails early still
  // join the server thread.
  test::ScriptedServer server_;
  std::unique_ptr<ProviderContainer> container_;
  std::vector<ProviderSubscription> subs_;
  std::vector<WatchlistItemsState> history_;
};

// List A comes first but B carries isDefault, so the two possible rules for the initial selection
// give different results here.
TEST_F(WatchlistNotifiersTest, FirstEntrySelectsTheFirstListNotTheDefault) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"},
                                          {"id": "B", "name": "Main", "isDefault": true}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "NICA"})});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));
  EXPECT_EQ(container_->read(selectedWatchlistIdProvider), "A");
  EXPECT_EQ(container_->read(selectedWatchlistProvider)->name, "Mine");
  // This has to be checked before B is selected below. B's items have no answer yet, but a read
  // would still be counted, since the server records requests for unset routes too.
  EXPECT_EQ(server_.count("GET", "/api/watchlists/B/items"), 0u);

  // A change of selection reads the newly selected list; a deleted list selects nothing.
  server_.set("GET /api/watchlists/B/items", {200, itemsBody("B", {"HIDCL"})});
  container_->notifier(selectedWatchlistIdProvider).set("B");
  ASSERT_TRUE(
      test::pumpUntil([&] { return symbolsOf(items()) == std::vector<std::string>{"HIDCL"}; }));
  // No list has this id. The selected list is derived from the id and the loaded lists, so it
  // reads as nullopt at once, with no pumping in between.
  container_->notifier(selectedWatchlistIdProvider).set("gone");
  EXPECT_EQ(container_->read(selectedWatchlistProvider), std::nullopt);
}

// Covers a user with zero lists: both ways of adding, a stock and an alert, must fail through
// their callbacks instead of leaving the caller waiting.
TEST_F(WatchlistNotifiersTest, WithoutListsAdditionsAreRefusedAndNothingIsSent) {
  server_.set("GET /api/watchlists", {200, R"({"items": []})"});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(watchlistsProvider).hasData(); }));
  // With no list to read, the items settle on an empty value, neither loading forever nor ending
  // in an error.
  EXPECT_TRUE(items().hasData());
  EXPECT_TRUE(items().value()->empty());
  std::optional<Outcome<void>> added;
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.symbol = "NABIL"}, [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }));
  ASSERT_FALSE(added->ok());
  EXPECT_EQ(watchlistFailureSentence(added->error()),
            "Create a watchlist first, then add stocks to it.");
  auto alertSub = container_->listen(alertProvider, [](const auto&) {});
  std::optional<Outcome<void>> alerted;
  container_->notifier(alertProvider)
      .addAlert("NABIL", "Nabil Bank", AlertType::priceAbove, 500,
                [&](Outcome<void> r) { alerted.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return alerted.has_value(); }));
  EXPECT_FALSE(alerted->ok());
  // The refusals have already been reported, but a request could still be on its way; pumping on
  // makes the check below meaningful.
  settle();
  for (const auto& seen : server_.seen()) EXPECT_EQ(seen.method, "GET") << seen.path;
  EXPECT_EQ(container_->read(selectedWatchlistProvider), std::nullopt);
}

// Checks the order in which a list change finishes: request, reload of the lists, then the
// caller's callback.
TEST_F(WatchlistNotifiersTest, ListChangesReturnOnceTheListsHaveReloaded) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {})});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(watchlistsProvider).hasData(); }));
  ASSERT_TRUE(
      test::pumpUntil([&] { return container_->read(selectedWatchlistIdProvider).has_value(); }));

  server_.set("POST /api/watchlists", {201, R"({"item": {"id": "B", "name": "Swing"}})"});
  // Set before the create call, because the reload follows the POST without the test getting a
  // turn. The 100 ms delay makes a callback that doesn't wait for the reload run while the old
  // single list is still in place, and the size check inside it would then fail.
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"},
                                           {"id": "B", "name": "Swing"}]})",
                                      100});
  std::optional<Outcome<Watchlist>> created;
  container_->notifier(watchlistsProvider).createWatchlist("Swing", [&](Outcome<Watchlist> r) {
    created.emplace(r);
    // The reload has already landed when the answer comes.
    EXPECT_EQ(container_->read(watchlistsProvider).value()->size(), 2u);
  });
  ASSERT_TRUE(test::pumpUntil([&] { return created.has_value(); }));
  EXPECT_EQ(created->value().id, "B");
  // Creating a list leaves the selection where it was.
  EXPECT_EQ(container_->read(selectedWatchlistIdProvider), "A");

  // Rename, default and delete each send their request, then reload; a refusal reloads nothing.
  server_.set("PATCH /api/watchlists/B", {200, "{}"});
  server_.set("DELETE /api/watchlists/B", {409, "busy"});
  // Baseline taken after the creation's own reload. The two accepted PATCHes add one read each and
  // the refused DELETE adds none, hence reads + 2 below.
  const auto reads = server_.count("GET", "/api/watchlists");
  std::vector<Outcome<void>> results;
  // Each call is pumped to its end before the next one starts, so the index in results matches the
  // order of the calls.
  auto collect = [&](Outcome<void> r) { results.push_back(r); };
  auto& lists = container_->notifier(watchlistsProvider);
  lists.updateWatchlist("B", "Long", collect);
  ASSERT_TRUE(test::pumpUntil([&] { return results.size() == 1; }));
  lists.setDefaultWatchlist("B", collect);
  ASSERT_TRUE(test::pumpUntil([&] { return results.size() == 2; }));
  lists.deleteWatchlist("B", collect);
  ASSERT_TRUE(test::pumpUntil([&] { return results.size() == 3; }));
  EXPECT_TRUE(results[0].ok());
  EXPECT_TRUE(results[1].ok());
  EXPECT_FALSE(results[2].ok());
  EXPECT_EQ(server_.count("GET", "/api/watchlists"), reads + 2);
  std::vector<nlohmann::json> patches;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "PATCH") patches.push_back(nlohmann::json::parse(seen.body));
  }
  // Rename and default go to the same PATCH route, so only the bodies tell them apart. Each body
  // must hold just the field being changed; an extra field would make the comparison fail.
  EXPECT_EQ(patches, (std::vector<nlohmann::json>{{{"name", "Long"}}, {{"isDefault", true}}}));
}

// Follows one alert through adding and removing on the default list, then a change made through
// the watchlist on the selected list.
TEST_F(WatchlistNotifiersTest, AlertOperationsUseTheDefaultListAndReloadTheAlerts) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"},
                                          {"id": "B", "name": "Main", "isDefault": true}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NICA"})});
  server_.set("GET /api/watchlists/B/items", {200, itemsBody("B", {})});
  watchItems();
  auto alertSub = container_->listen(alertProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(alertProvider).hasData(); }));
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 1; }));

  // A new alert goes onto the default list B even though A is selected. The alert is held until
  // the list that the reload reads holds the stock.
  server_.set("POST /api/watchlists/B/items",
              {201, R"({"item": {"watchlistId": "B", "symbol": "NABIL"}})"});
  // The last field marks the answer as held. The server starts with held answers blocked, so this
  // PUT waits for release() without a call to hold().
  server_.set("PUT /api/watchlists/B/items/NABIL/alert", {200, "{}", 0, true});
  std::optional<Outcome<void>> step;
  auto& alerts = container_->notifier(alertProvider);
  alerts.addAlert("NABIL", "Nabil Bank", AlertType::priceAbove, 500,
                  [&](Outcome<void> r) { step.emplace(r); });
  // Once the PUT is recorded, the stock has been posted but the alert is not yet accepted. The
  // items answer is swapped in this gap, so a reload made after the release finds the alert.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return server_.count("PUT", "/api/watchlists/B/items/NABIL/alert") == 1; }));
  server_.set("GET /api/watchlists/B/items",
              {200, R"({"items": [{"watchlistId": "B", "symbol": "NABIL", "alertEnabled": true,
                                   "alertType": "priceAbove", "alertValue": 500}]})"});
  server_.release();
  ASSERT_TRUE(test::pumpUntil([&] { return step.has_value(); }));
  ASSERT_TRUE(step->ok()) << errorTextForm(step->error());
  ASSERT_EQ(container_->read(alertProvider).value()->size(), 1u);
  // The key joins list id and symbol, which shows that the alert belongs to B and not to the
  // selected list A.
  EXPECT_EQ(container_->read(alertProvider).value()->at(0).key(), "B_NABIL");
  // The body carries the stock alone; the alert's type and value travel in the separate PUT. The
  // loop keeps the last POST seen, and this test causes just one.
  nlohmann::json posted;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") posted = nlohmann::json::parse(seen.body);
  }
  EXPECT_EQ(posted, (nlohmann::json{
                        {"symbol", "NABIL"}, {"stockName", "Nabil Bank"}, {"isFavorite", false}}));

  // Removing sends the DELETE of the alert only; the stock stays on its list.
  server_.set("DELETE /api/watchlists/B/items/NABIL/alert", {200, "{}"});
  server_.set("GET /api/watchlists/B/items", {200, itemsBody("B", {"NABIL"})});
  step.reset();
  alerts.removeAlert("B", "NABIL", [&](Outcome<void> r) { step.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return step.has_value(); }));
  EXPECT_TRUE(container_->read(alertProvider).value()->empty());
  // count() compares whole paths, so the DELETE of the longer ".../NABIL/alert" path isn't counted
  // here.
  EXPECT_EQ(server_.count("DELETE", "/api/watchlists/B/items/NABIL"), 0u);

  // The watchlist's own alert change shows loading first, then the reloaded items.
  server_.set("PUT /api/watchlists/A/items/NICA/alert", {200, "{}"});
  history_.clear();
  step.reset();
  container_->notifier(watchlistProvider)
      .updateAlertSettings("A", "NICA", true, AlertType::percentageChange, 5,
                           [&](Outcome<void> r) { step.emplace(r); });
  // Both conditions are needed: the callback tells that the change was accepted, hasData() that
  // there are items to read.
  ASSERT_TRUE(test::pumpUntil([&] { return step.has_value() && items().hasData(); }));
  ASSERT_FALSE(history_.empty());
  EXPECT_TRUE(history_.front().isLoading());
}

TEST_F(WatchlistNotifiersTest, ChangesReloadOnlyAfterTheBackendAccepted) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "NICA"})});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));

  // A removal keeps the old items shown (not loading) until the new ones arrive.
  server_.set("DELETE /api/watchlists/A/items/NICA", {200, "{}"});
  // The delay keeps the reload open for 100 ms, time enough for a loading state to be recorded if
  // the removal caused one.
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL"}), 100});
  history_.clear();
  std::optional<Outcome<void>> removed;
  container_->notifier(watchlistProvider).deleteWatchlistItem("A", "NICA", [&](Outcome<void> r) {
    removed.emplace(r);
  });
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 1; }));
  // By the time the shorter list is visible, the caller must already have its answer; no further
  // pumping is done for it.
  ASSERT_TRUE(removed && removed->ok());
  for (const auto& s : history_) EXPECT_FALSE(s.isLoading());

  // An addition that the backend refuses is reported and nothing is read again after it.
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL"})});
  server_.set("POST /api/watchlists/A/items", {422, R"({"message":"full"})"});
  std::optional<Outcome<void>> added;
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.symbol = "HIDCL"}, [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }));
  EXPECT_FALSE(added->ok());
  settle();
  // The server records requests in order of arrival, so a POST at the end, after settling, proves
  // that no read followed the refusal.
  EXPECT_EQ(server_.seen().back().method, "POST");

  // An accepted one shows loading (the last items still readable), then the new items.
  server_.set("POST /api/watchlists/A/items",
              {201, R"({"item": {"watchlistId": "A", "symbol": "HIDCL"}})", 0, true});
  server_.hold();
  history_.clear();
  added.reset();
  // The refused POST above is already counted, so the wait below looks for one more than this and
  // not for a total of one.
  const auto posts = server_.count("POST", "/api/watchlists/A/items");
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.watchlistId = "ignored", .symbol = "HIDCL"},
                        [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil(
      [&] { return server_.count("POST", "/api/watchlists/A/items") == posts + 1; }));
  // Changed while the POST is held. A read made too early would still get the old answer with
  // NABIL alone, so seeing two items shows that the reload came after the backend accepted.
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "HIDCL"}), 100});
  server_.release();
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));
  ASSERT_FALSE(history_.empty());
  EXPECT_TRUE(history_.front().isLoading());
  // A loading state can carry the previous value, which is what lets a screen keep showing the old
  // items during the reload.
  EXPECT_EQ(symbolsOf(history_.front()), std::vector<std::string>{"NABIL"});
  nlohmann::json posted;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") posted = nlohmann::json::parse(seen.body);
  }
  EXPECT_EQ(posted["symbol"], "HIDCL");
}

// The selected list's items and the alert list hold the same records: an alert set, switched or
// dropped through either shows in the other without a refresh, and the other keeps what it shows
// (never loading) until the new answer lands.
TEST_F(WatchlistNotifiersTest, AnAlertChangedThroughEitherShowsInTheOther) {
  const std::string noAlert = itemsBody("A", {"NABIL", "NICA"});
  const std::string withAlert =
      R"({"items": [{"watchlistId": "A", "symbol": "NABIL", "alertEnabled": true,
                     "alertType": "priceAbove", "alertValue": 500},
                    {"watchlistId": "A", "symbol": "NICA"}]})";
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, noAlert});
  watchItems();
  std::vector<bool> alertsLoading;
  auto alertSub = container_->listen(
      alertProvider, [&](const auto& s) { alertsLoading.push_back(s.isLoading()); });
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(alertProvider).hasData(); }));
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));
  // Returns the alert value as the watchlist shows it, or nullopt when the alert is off. It
  // dereferences the items' value, so callers must first know that there is data; the wait below
  // checks hasData() before calling it.
  auto nabilAlert = [&]() -> std::optional<double> {
    for (const auto& item : *items().value()) {
      if (item.symbol == "NABIL" && item.alertEnabled) return item.alertValue;
    }
    return std::nullopt;
  };

  // One change in the table below. itemsAfter names the answer the server gives from then on:
  // "with" for the body holding the alert, anything else for the one without.
  struct Step {
    const char* what;
    bool throughAlerts;  // else through the watchlist's own notifier
    bool enabled;
    const char* itemsAfter;
  };
  // The order matters, as each step starts from the state the last one left: on, off, on, off.
  // Together they set and drop the alert once through each notifier.
  const Step steps[] = {
      {"set on the alerts page", true, true, "with"},
      {"switched off on the watchlist", false, false, "without"},
      {"set on the watchlist", false, true, "with"},
      {"removed on the alerts page", true, false, "without"},
  };
  server_.set("PUT /api/watchlists/A/items/NABIL/alert", {200, "{}"});
  server_.set("DELETE /api/watchlists/A/items/NABIL/alert", {200, "{}"});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    server_.set("GET /api/watchlists/A/items",
                {200, std::string(step.itemsAfter) == "with" ? withAlert : noAlert});
    // Both records are emptied for each step, so the loading checks at its end see this step's
    // states alone.
    history_.clear();
    alertsLoading.clear();
    std::optional<Outcome<void>> done;
    auto finished = [&](Outcome<void> r) { done.emplace(r); };
    if (step.throughAlerts) {
      auto& alerts = container_->notifier(alertProvider);
      if (step.enabled) {
        alerts.updateAlertSettings("A", "NABIL", true, AlertType::priceAbove, 500, finished);
      } else {
        alerts.removeAlert("A", "NABIL", finished);
      }
    } else {
      // Switching off clears the type and the value along with the flag: none and nullopt are
      // passed, not the old 500.
      container_->notifier(watchlistProvider)
          .updateAlertSettings("A", "NABIL", step.enabled,
                               step.enabled ? AlertType::priceAbove : AlertType::none,
                               step.enabled ? std::optional<double>(500) : std::nullopt, finished);
    }
    // The callback speaks for the notifier that was called. The other view may still be waiting
    // for its own read, hence the second wait, which needs both to agree.
    ASSERT_TRUE(test::pumpUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(done->ok());
    // Both views hold the change, each without a refresh of its own.
    ASSERT_TRUE(test::pumpUntil([&] {
      const auto* alerts = container_->read(alertProvider).value();
      return items().hasData() && !items().isLoading() && alerts != nullptr &&
             !container_->read(alertProvider).isLoading() &&
             nabilAlert().has_value() == step.enabled && alerts->size() == (step.enabled ? 1u : 0u);
    }));
    if (step.enabled) {
      EXPECT_EQ(nabilAlert(), 500);
    }
    // The view that did not make the change never showed loading.
    if (step.throughAlerts) {
      for (const auto& s : history_) EXPECT_FALSE(s.isLoading());
    } else {
      for (bool loading : alertsLoading) EXPECT_FALSE(loading);
    }
  }

  // A stock that leaves its list takes its alert off the alert list too.
  server_.set("GET /api/watchlists/A/items", {200, withAlert});
  // The last step left no alerts, and here the server's answer changed without any notifier being
  // involved, so the alert list must be told to read again.
  container_->notifier(alertProvider).refresh();
  ASSERT_TRUE(
      test::pumpUntil([&] { return container_->read(alertProvider).value()->size() == 1u; }));
  server_.set("DELETE /api/watchlists/A/items/NABIL", {200, "{}"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NICA"})});
  std::optional<Outcome<void>> removed;
  container_->notifier(watchlistProvider).deleteWatchlistItem("A", "NABIL", [&](Outcome<void> r) {
    removed.emplace(r);
  });
  ASSERT_TRUE(test::pumpUntil(
      [&] { return removed.has_value() && container_->read(alertProvider).value()->empty(); }));
}

// Signs out with every part of the per-user state filled, so a part that survives would show up in
// the next user's data.
TEST_F(WatchlistNotifiersTest, AlertsAndSignOut) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items",
              {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL", "alertEnabled": true,
                                   "alertType": "priceAbove", "alertValue": 600}]})"});
  watchItems();
  auto alertSub = container_->listen(alertProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(alertProvider).hasData(); }));
  EXPECT_EQ(container_->read(alertProvider).value()->at(0).alertValue, 600);
  ASSERT_TRUE(test::pumpUntil([&] { return items().hasData(); }));

  // Sign-out drops the lists, the selection, the items and the alerts; the next user's are
  // read afresh.
  container_->notifier(selectedWatchlistIdProvider).set("A");
  // The next user's answers are in place before the invalidation, because the open subscriptions
  // cause the providers to be read again straight after it.
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "Z", "name": "Theirs"}]})"});
  server_.set("GET /api/watchlists/Z/items", {200, itemsBody("Z", {"UPPER"})});
  std::optional<Outcome<void>> step;
  container_->read(logoutStepsProvider)
      .invalidatePerUserProviders(*container_, [&](Outcome<void> r) { step.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return step.has_value(); }));
  ASSERT_TRUE(
      test::pumpUntil([&] { return symbolsOf(items()) == std::vector<std::string>{"UPPER"}; }));
  // "A" was chosen explicitly before the sign-out. Reading "Z" shows that this choice was dropped
  // and the first list of the new user selected.
  EXPECT_EQ(container_->read(selectedWatchlistIdProvider), "Z");
}

// A starred stock on the default list with its own name, sector and place: whichever screen sets
// or changes its alert, or adds it again, only the alert changes (the sample backend takes a post
// for a listed symbol as an update of its star and name).
TEST(WatchlistNotifiersOnTheSampleBackend, AStockKeepsItsStarNameAndSectorAsItsAlertChanges) {
  test::SampleBackend backend;
  // The tokens are signed with the backend's own key, so it accepts them as this user's.
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("star-keeper", backend.idTokenKey()));
  // The repository talks to the backend beside the container, so what it reads back is the stored
  // record and not a notifier's cached state.
  WatchlistRepository repo(client);
  const auto always = LifetimeToken::always();
  std::optional<Outcome<std::vector<Watchlist>>> lists;
  repo.getWatchlists(always, [&](auto r) { lists.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return lists.has_value(); }, 15000));
  ASSERT_EQ(lists->value().size(), 1u);
  const std::string list = lists->value()[0].id;
  // NICA goes in first so that NABIL takes position 1, as checked below; a stock alone on its list
  // would have no place worth keeping.
  for (WatchlistItem item : {WatchlistItem{.symbol = "NICA"}, WatchlistItem{.symbol = "NABIL",
                                                              .stockName = "Nabil Bank Limited",
                                                              .sector = "Commercial Banks",
                                                              .isFavorite = true}}) {
    item.watchlistId = list;
    std::optional<Outcome<WatchlistItem>> added;
    repo.addWatchlistItem(item, always, [&](auto r) { added.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }, 15000));
    ASSERT_TRUE(added->ok()) << errorTextForm(added->error());
  }
  // Reads the list afresh on each call and returns nullopt when the read fails or NABIL is
  // missing. It uses EXPECT because ASSERT returns without a value and so can't be used in a
  // lambda that returns one; the explicit check after it stops a failed read from being
  // dereferenced.
  auto stored = [&]() -> std::optional<WatchlistItem> {
    std::optional<Outcome<std::vector<WatchlistItem>>> items;
    repo.getWatchlistItems(list, always, [&](auto r) { items.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return items.has_value(); }, 15000));
    if (!items || !items->ok()) return std::nullopt;
    for (const WatchlistItem& i : items->value()) {
      if (i.symbol == "NABIL") return i;
    }
    return std::nullopt;
  };
  const std::optional<WatchlistItem> before = stored();
  ASSERT_TRUE(before && before->isFavorite);
  ASSERT_EQ(before->position, 1);

  // Shares the client, and with it the user, so the notifiers change the same list that stored()
  // reads.
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(client)});
  auto itemsSub = container.listen(watchlistProvider, [](const auto&) {});
  auto alertsSub = container.listen(alertProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil(
      [&] { return symbolsOf(container.read(watchlistProvider)).size() == 2; }, 15000));
  // One way of changing the alert, with the type and value that the backend must hold afterwards.
  struct Case {
    const char* what;
    std::function<void(DoneCallback)> run;
    AlertType type;
    double value;
  };
  // The cases run in order on the same stock, and each expects a value different from the one
  // before (900, 700, 4, 950), so a change that never reached the backend can't pass. The first
  // passes the name "Nabil Bank" while "Nabil Bank Limited" is stored, which would expose an
  // overwritten name.
  const std::vector<Case> cases = {
      {"a new alert from the alerts pages",
       [&](DoneCallback done) {
         container.notifier(alertProvider)
             .addAlert("NABIL", "Nabil Bank", AlertType::priceAbove, 900, done);
       },
       AlertType::priceAbove, 900},
      {"the alert changed on the alerts pages",
       [&](DoneCallback done) {
         container.notifier(alertProvider)
             .updateAlertSettings(list, "NABIL", true, AlertType::priceBelow, 700, done);
       },
       AlertType::priceBelow, 700},
      {"the stock added again with an alert (the phone alerts page)",
       [&](DoneCallback done) {
         // Adds the listed stock again under another name and without its star, then sets the
         // alert once that has succeeded. done is captured by copy because the inner callback runs
         // after this function has returned; a failed addition is handed to it directly, so the
         // case still ends.
         container.notifier(watchlistProvider)
             .addWatchlistItem({.symbol = "NABIL", .stockName = "NABIL", .alertEnabled = true},
                               [&, done](Outcome<void> r) {
                                 if (!r.ok()) return done(r);
                                 container.notifier(alertProvider)
                                     .updateAlertSettings(list, "NABIL", true,
                                                          AlertType::percentageChange, 4, done);
                               });
       },
       AlertType::percentageChange, 4},
      {"the alert set from the watchlist",
       [&](DoneCallback done) {
         container.notifier(watchlistProvider)
             .updateAlertSettings(list, "NABIL", true, AlertType::priceAbove, 950, done);
       },
       AlertType::priceAbove, 950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Outcome<void>> done;
    c.run([&](Outcome<void> r) { done.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return done.has_value(); }, 15000));
    ASSERT_TRUE(done->ok()) << errorTextForm(done->error());
    const std::optional<WatchlistItem> after = stored();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->isFavorite);
    EXPECT_EQ(after->stockName, before->stockName);
    EXPECT_EQ(after->sector, before->sector);
    EXPECT_EQ(after->position, before->position);
    // An unchanged creation time shows that the record was updated in place, not removed and added
    // again.
    EXPECT_EQ(after->createdAt, before->createdAt);
    EXPECT_TRUE(after->alertEnabled);
    EXPECT_EQ(after->alertType, c.type);
    EXPECT_EQ(after->alertValue, c.value);
  }
}

}  // namespace
}  // namespace veltaro
