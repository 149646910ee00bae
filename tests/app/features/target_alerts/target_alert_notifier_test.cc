/*
 * Checks adding, resending and reloading alerts through the notifier, and what the provider's
 * state holds afterwards. One test gives each user a container on a shared sample backend; the
 * others script replies by method and path, which lets them count requests and read posted bodies.
 * The order is the same throughout: listen, pump until the first list is there, act, then pump
 * until the callback has run. Results are read only after that.
 */
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// On the sample backend: an added alert is in the reloaded list, for its own user only.
TEST(TargetAlertNotifierTest, AddedAlertsComeBackInTheOwnersListOnly) {
  test::SampleBackend backend;
  // Builds a container whose client sends uid's tokens, made with the backend's own key.
  // Containers for different users have separate clients and meet only in the data the backend
  // stores.
  auto containerFor = [&](const std::string& uid) {
    return std::make_unique<ProviderContainer>(std::vector<Override>{
        veltaroApiClientProvider.overrideWithValue(std::make_shared<VeltaroApiClient>(
            ApiClientSettings{.baseUrl = backend.baseUrl()},
            std::make_shared<test::FakeUserTokens>(uid, backend.idTokenKey())))});
  };
  auto ana = containerFor("ana");
  auto sub = ana->listen(targetAlertProvider, [](const TargetAlertState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return ana->read(targetAlertProvider).hasData(); }, 10000));
  // The list starts empty, so the single alert found further down has to be the one added here.
  EXPECT_TRUE(ana->read(targetAlertProvider).value()->empty());

  // Empty means that no answer has come yet, which keeps a pending call apart from a failed one.
  std::optional<Outcome<void>> added;
  ana->notifier(targetAlertProvider)
      .addAlert(TargetAlertType::stoploss, {480, 450.5}, "Nabil Bank", "nabil",
                [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }, 10000));
  ASSERT_TRUE(added->ok());
  // The callback comes after the reload, so the new list can be read without another wait.
  const auto& alerts = *ana->read(targetAlertProvider).value();
  ASSERT_EQ(alerts.size(), 1u);
  // addAlert was given no id, so this one was assigned on the way.
  EXPECT_FALSE(alerts[0].id.empty());
  // The symbol was passed as "nabil" and comes back in capitals.
  EXPECT_EQ(alerts[0].symbol, "NABIL");
  EXPECT_EQ(alerts[0].alertType, TargetAlertType::stoploss);
  EXPECT_TRUE(alerts[0].enabled);
  ASSERT_EQ(alerts[0].priceLevels.size(), 2u);
  EXPECT_EQ(alerts[0].sortedLevels()[0].price, 480);
  EXPECT_EQ(alerts[0].triggeredCount(), 0);

  // A refused alert is reported and the list is not reloaded.
  added.reset();
  // added had to be emptied first: the earlier success left in it would end the next wait at once.
  ana->notifier(targetAlertProvider)
      .addAlert(TargetAlertType::target, {}, "", "NABIL",
                [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }, 10000));
  EXPECT_FALSE(added->ok());
  EXPECT_TRUE(ana->read(targetAlertProvider).hasData());

  // The second user looks while the first user's alert is stored, so an empty list shows that the
  // lists are kept apart.
  auto bo = containerFor("bo");
  auto boSub = bo->listen(targetAlertProvider, [](const TargetAlertState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return bo->read(targetAlertProvider).hasData(); }, 10000));
  EXPECT_TRUE(bo->read(targetAlertProvider).value()->empty());
}

TEST(TargetAlertNotifierTest, AReplyWithoutTheNewIdIsAFailureAndAFailedReloadKeepsTheList) {
  test::ScriptedServer server;
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  // The level is marked as hit but has no time; triggeredCount() at the end still counts it, so
  // the mark alone is enough.
  server.set("GET /api/alerts/target",
             {200, R"({"items": [{"id": "a1", "symbol": "NICA", "alertType": "target",
                                  "priceLevels": [{"price": 900, "triggered": true}]}]})"});
  auto sub = container.listen(targetAlertProvider, [](const TargetAlertState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(targetAlertProvider).hasData(); }));

  // A 201 status is not enough by itself. The item carries no id, so the add ends as a failure,
  // and the GET count below stays at the one from the first load.
  server.set("POST /api/alerts/target", {201, R"({"item": {}})"});
  std::optional<Outcome<void>> added;
  container.notifier(targetAlertProvider)
      .addAlert(TargetAlertType::target, {1}, "", "NICA",
                [&](Outcome<void> r) { added.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return added.has_value(); }));
  EXPECT_FALSE(added->ok());
  EXPECT_EQ(server.count("GET", "/api/alerts/target"), 1u);

  // Replaces the earlier reply for the same request, so the next load fails.
  server.set("GET /api/alerts/target", {503, "{}"});
  bool reloaded = false;
  // The callback takes no Outcome and runs after a failed reload too; whether it worked has to be
  // read from the state.
  container.notifier(targetAlertProvider).refresh([&] { reloaded = true; });
  // The state turns to loading inside refresh itself, before anything is pumped.
  EXPECT_TRUE(container.read(targetAlertProvider).isLoading());
  ASSERT_TRUE(test::pumpUntil([&] { return reloaded; }, 10000));
  // The error and the earlier list are held side by side: value() still points to the alert from
  // the first load.
  const auto& state = container.read(targetAlertProvider);
  EXPECT_TRUE(state.hasError());
  ASSERT_NE(state.value(), nullptr);
  EXPECT_EQ(state.value()->at(0).triggeredCount(), 1);
}

// An alert sent again (switched off, or its levels changed with a hit level kept) keeps when each
// of its levels was hit: the backend stores what it is sent.
TEST(TargetAlertNotifierTest, AnAlertSentAgainKeepsWhenItsLevelsWereHit) {
  test::ScriptedServer server;
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  server.set("GET /api/alerts/target",
             {200, R"({"items": [{"id": "a1", "symbol": "NICA", "alertType": "target",
                                  "priceLevels": [{"price": 900, "triggered": true,
                                                   "triggeredAt": "2026-11-02T05:15:00.000Z"},
                                                  {"price": 950}]}]})"});
  // This reply has an id, without which the resend would count as failed.
  server.set("POST /api/alerts/target", {201, R"({"item": {"id": "a1"}})"});
  auto sub = container.listen(targetAlertProvider, [](const TargetAlertState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(targetAlertProvider).hasData(); }));
  // A copy of the alert as first loaded. Both resends start from it, so the second does not depend
  // on what the first one did.
  const TargetAlert alert = container.read(targetAlertProvider).value()->at(0);
  // Without a parsed time here, the comparison further down would also pass with the time missing
  // on both sides.
  ASSERT_TRUE(alert.priceLevels[0].triggeredAt.has_value());

  auto& alerts = container.notifier(targetAlertProvider);
  // Each entry starts one resend and hands on the callback. The first sends 900 and 950, the
  // second 900 and 1000, so in both the level at index 0 was hit and the one at index 1 was not.
  const std::vector<std::function<void(std::function<void(Outcome<void>)>)>> resends = {
      [&](auto done) { alerts.toggleAlert(alert, false, done); },
      [&](auto done) {
        alerts.updatePriceLevels(alert, {900, 1000}, done);
      },
  };
  for (const auto& resend : resends) {
    std::optional<Outcome<void>> sent;
    resend([&](Outcome<void> r) { sent.emplace(r); });
    ASSERT_TRUE(test::pumpUntil([&] { return sent.has_value(); }));
    ASSERT_TRUE(sent->ok());
    // The loop keeps the last POST body, so in the second round the first round's request does not
    // count.
    nlohmann::json body;
    for (const auto& seen : server.seen()) {
      if (seen.method == "POST") body = nlohmann::json::parse(seen.body);
    }
    // Changing an alert uses the same POST as adding one; the id in the body tells which alert is
    // meant.
    EXPECT_EQ(body["id"], "a1");
    // Compares parsed levels, which covers price, mark and time without depending on how the time
    // is written.
    EXPECT_EQ(PriceLevel::fromJson(body["priceLevels"][0]), alert.priceLevels[0]);
    // A level that was not hit leaves the key out altogether; it is not sent as null.
    EXPECT_FALSE(body["priceLevels"][1].contains("triggeredAt"));
  }
}

}  // namespace
}  // namespace veltaro
