#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

#include <gtest/gtest.h>

#include "app/features/auth/utils/logout_flow.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

std::vector<std::string> symbolsOf(const WatchlistItemsState& s) {
  std::vector<std::string> out;
  if (s.value()) {
    for (const auto& item : *s.value()) out.push_back(item.symbol);
  }
  return out;
}

std::string itemsBody(const std::string& list, std::initializer_list<const char*> symbols) {
  nlohmann::json items = nlohmann::json::array();
  for (const char* s : symbols) items.push_back({{"watchlistId", list}, {"symbol", s}});
  return nlohmann::json{{"items", items}}.dump();
}

class WatchlistNotifiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(
        std::vector<Override>{veltaroApiClientProvider.overrideWithValue(server_.client())});
  }
  void TearDown() override {
    subs_.clear();
    container_.reset();
  }
  // Watches the selected list's items, recording every state they pass through.
  void watchItems() {
    subs_.push_back(container_->listen(
        watchlistProvider, [this](const WatchlistItemsState& s) { history_.push_back(s); }));
    subs_.push_back(container_->listen(selectedWatchlistProvider, [](const auto&) {}));
  }
  const WatchlistItemsState& items() { return container_->read(watchlistProvider); }
  void settle(int ms = 300) {
    test::pumpUntil([] { return false; }, ms);
  }

  test::ScriptedServer server_;
  std::unique_ptr<ProviderContainer> container_;
  std::vector<ProviderSubscription> subs_;
  std::vector<WatchlistItemsState> history_;
};

TEST_F(WatchlistNotifiersTest, FirstEntrySelectsTheFirstListNotTheDefault) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"},
                                          {"id": "B", "name": "Main", "isDefault": true}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "NICA"})});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));
  EXPECT_EQ(container_->read(selectedWatchlistIdProvider), "A");
  EXPECT_EQ(container_->read(selectedWatchlistProvider)->name, "Mine");
  EXPECT_EQ(server_.count("GET", "/api/watchlists/B/items"), 0u);

  // A change of selection reads the newly selected list; a deleted list selects nothing.
  server_.set("GET /api/watchlists/B/items", {200, itemsBody("B", {"HIDCL"})});
  container_->notifier(selectedWatchlistIdProvider).set("B");
  ASSERT_TRUE(
      test::pumpUntil([&] { return symbolsOf(items()) == std::vector<std::string>{"HIDCL"}; }));
  container_->notifier(selectedWatchlistIdProvider).set("gone");
  EXPECT_EQ(container_->read(selectedWatchlistProvider), std::nullopt);
}

TEST_F(WatchlistNotifiersTest, WithoutListsNothingIsReadOrAdded) {
  server_.set("GET /api/watchlists", {200, R"({"items": []})"});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return container_->read(watchlistsProvider).hasData(); }));
  EXPECT_TRUE(items().hasData());
  EXPECT_TRUE(items().value()->empty());
  std::optional<Outcome<void>> added;
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.symbol = "NABIL"}, [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(added && added->ok());
  settle();
  for (const auto& seen : server_.seen()) EXPECT_EQ(seen.method, "GET") << seen.path;
  EXPECT_EQ(container_->read(selectedWatchlistProvider), std::nullopt);
}

TEST_F(WatchlistNotifiersTest, ChangesReloadOnlyAfterTheBackendAccepted) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "NICA"})});
  watchItems();
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));

  // A removal keeps the old items shown (not loading) until the new ones arrive.
  server_.set("DELETE /api/watchlists/A/items/NICA", {200, "{}"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL"}), 100});
  history_.clear();
  std::optional<Outcome<void>> removed;
  container_->notifier(watchlistProvider).deleteWatchlistItem("A", "NICA", [&](Outcome<void> r) {
    removed.emplace(r);
  });
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 1; }));
  ASSERT_TRUE(removed && removed->ok());
  for (const auto& s : history_) EXPECT_FALSE(s.isLoading());

  // An addition that the backend refuses is reported and nothing is reloaded.
  const auto reads = server_.count("GET", "/api/watchlists/A/items");
  server_.set("POST /api/watchlists/A/items", {422, R"({"message":"full"})"});
  std::optional<Outcome<void>> added;
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.symbol = "HIDCL"}, [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }));
  EXPECT_FALSE(added->ok());
  settle();
  EXPECT_EQ(server_.count("GET", "/api/watchlists/A/items"), reads);

  // An accepted one shows loading (the last items still readable), then the new items.
  server_.set("POST /api/watchlists/A/items",
              {201, R"({"item": {"watchlistId": "A", "symbol": "HIDCL"}})"});
  server_.set("GET /api/watchlists/A/items", {200, itemsBody("A", {"NABIL", "HIDCL"}), 100});
  history_.clear();
  added.reset();
  container_->notifier(watchlistProvider)
      .addWatchlistItem({.watchlistId = "ignored", .symbol = "HIDCL"},
                        [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return symbolsOf(items()).size() == 2; }));
  ASSERT_FALSE(history_.empty());
  EXPECT_TRUE(history_.front().isLoading());
  EXPECT_EQ(symbolsOf(history_.front()), std::vector<std::string>{"NABIL"});
  nlohmann::json posted;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") posted = nlohmann::json::parse(seen.body);
  }
  EXPECT_EQ(posted["symbol"], "HIDCL");
}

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
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "Z", "name": "Theirs"}]})"});
  server_.set("GET /api/watchlists/Z/items", {200, itemsBody("Z", {"UPPER"})});
  std::optional<Outcome<void>> step;
  container_->read(logoutStepsProvider)
      .invalidatePerUserProviders(*container_, [&](Outcome<void> r) { step.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return step.has_value(); }));
  ASSERT_TRUE(
      test::pumpUntil([&] { return symbolsOf(items()) == std::vector<std::string>{"UPPER"}; }));
  EXPECT_EQ(container_->read(selectedWatchlistIdProvider), "Z");
}

}  // namespace
}  // namespace veltaro
