/*
 * Checks the alert value type and the notifier calls that change stored alerts. The first tests
 * work on plain values: replacing prices, comparing, hashing, printing and formatting. The last
 * two run a ProviderContainer against a server, one on the sample backend and one on scripted
 * replies. Each notifier call there reports through a callback, so the test pumps until the
 * Outcome has arrived and only then reads the provider.
 */
#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/features/target_alerts/models/target_alert.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(TargetAlertLevelsTest, NewPricesKeepMatchingLevelsAndTheirMarks) {
  TargetAlert alert;
  alert.id = "a1";
  // One level is hit and has a time, the other has neither, so a level that was kept can be told
  // from one made anew.
  alert.priceLevels = {{100, true, DateTime::fromMicros(5, true)}, {110, false, {}}};
  // The new prices decide both which levels exist and their order. From 100 and 110, asking for
  // {100, 120} keeps 100 with its mark and time, drops 110 and adds 120 as not hit; {120, 110}
  // puts the new level first; an empty list leaves no levels.
  struct Case {
    std::vector<double> prices;
    std::vector<PriceLevel> levels;
  } cases[] = {
      {{100, 120}, {{100, true, DateTime::fromMicros(5, true)}, {120, false, {}}}},
      {{120, 110}, {{120, false, {}}, {110, false, {}}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const TargetAlert next = withPriceLevels(alert, c.prices);
    EXPECT_EQ(next.priceLevels, c.levels);
    EXPECT_EQ(next.id, "a1");
  }
}

TEST(TargetAlertLevelsTest, ValuesCompareHashAndPrintByTheirFields) {
  TargetAlert a{.id = "a1",
                .symbol = "NABIL",
                .stockName = "Nabil Bank",
                .alertType = TargetAlertType::stoploss,
                .priceLevels = {{95, true, std::nullopt}, {100000, false, std::nullopt}}};
  // Unset optional fields print as null, and whole prices keep one decimal, so 100000 reads
  // "100000.0" and not an exponent form.
  EXPECT_EQ(a.toString(),
            "TargetAlert(id: a1, symbol: NABIL, stockName: Nabil Bank, "
            "alertType: TargetAlertType.stoploss, priceLevels: [PriceLevel(price: 95.0, "
            "triggered: true, triggeredAt: null), PriceLevel(price: 100000.0, triggered: false, "
            "triggeredAt: null)], enabled: true, createdAt: null, updatedAt: null)");
  TargetAlert same = a;
  EXPECT_EQ(same, a);
  // Equal values must hash alike, or hashed containers would lose them.
  EXPECT_EQ(same.hash(), a.hash());
  // The levels count by their contents and their order.
  TargetAlert swapped = a;
  std::swap(swapped.priceLevels[0], swapped.priceLevels[1]);
  EXPECT_NE(swapped, a);
  // Unequal values may share a hash in general; this pins that the order of the levels enters into
  // it.
  EXPECT_NE(swapped.hash(), a.hash());
  EXPECT_EQ((PriceLevel{95, true, std::nullopt}).hash(), a.priceLevels[0].hash());
}

TEST(TargetAlertLevelsTest, OrdinalsAndPrices) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3; from 21 on the last digit decides
  // again.
  const std::pair<int, const char*> ordinals[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
      {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(levelOrdinal(n), text);
  // Digits are grouped by threes throughout, so 1234567.891 reads "1,234,567.89" and not
  // "12,34,567.89".
  EXPECT_EQ(targetLevelPriceText(1234.5), "Rs 1,234.50");
  EXPECT_EQ(targetLevelPriceText(100), "Rs 100.00");
  EXPECT_EQ(targetLevelPriceText(1234567.891), "Rs 1,234,567.89");
  EXPECT_EQ(targetLevelPriceText(502.125), "Rs 502.13");  // a half goes up
}

// On the sample backend: edit levels, switch off, delete (twice: a missing alert is deleted).
TEST(TargetAlertLevelsTest, UpdateToggleAndDeleteOnTheSampleBackend) {
  // Declared before the container so that it is destroyed after it: the container's client talks
  // to this backend.
  test::SampleBackend backend;
  ProviderContainer c(
      {veltaroApiClientProvider.overrideWithValue(std::make_shared<VeltaroApiClient>(
          ApiClientSettings{.baseUrl = backend.baseUrl()},
          std::make_shared<test::FakeUserTokens>("levels", backend.idTokenKey())))});
  auto sub = c.listen(targetAlertProvider, [](const TargetAlertState&) {});
  // Starts one notifier call with a callback and pumps until that has run. The result is true only
  // for an Outcome that is ok; running out of time gives false, as a failure does.
  auto run = [&](auto call) {
    std::optional<Outcome<void>> r;
    call([&](Outcome<void> o) { r.emplace(o); });
    EXPECT_TRUE(test::pumpUntil([&] { return r.has_value(); }, 10000));
    return r && r->ok();
  };
  auto& n = c.notifier(targetAlertProvider);
  ASSERT_TRUE(
      run([&](auto d) { n.addAlert(TargetAlertType::target, {100}, "Nabil", "NABIL", d); }));
  // A copy, because the later calls change the list and the id is still needed once the alert is
  // gone.
  const TargetAlert added = c.read(targetAlertProvider).value()->at(0);
  ASSERT_TRUE(run([&](auto d) { n.updatePriceLevels(added, {100, 105}, d); }));
  EXPECT_EQ(c.read(targetAlertProvider).value()->at(0).totalLevels(), 2);
  // Takes the alert from the current list: added still has the single level 100, and sending that
  // would undo the levels just saved.
  ASSERT_TRUE(
      run([&](auto d) { n.toggleAlert(c.read(targetAlertProvider).value()->at(0), false, d); }));
  EXPECT_FALSE(c.read(targetAlertProvider).value()->at(0).enabled);
  // Changing levels and switching off both act on the same alert, so no second entry appears.
  EXPECT_EQ(c.read(targetAlertProvider).value()->size(), 1u);
  ASSERT_TRUE(run([&](auto d) { n.deleteAlert(added.id, d); }));
  EXPECT_TRUE(c.read(targetAlertProvider).value()->empty());
  EXPECT_TRUE(run([&](auto d) { n.deleteAlert(added.id, d); }));
}

TEST(TargetAlertLevelsTest, AFailedDeleteIsReportedAndReloadsNothing) {
  test::ScriptedServer server;
  ProviderContainer c({veltaroApiClientProvider.overrideWithValue(server.client())});
  // Both replies are in place before the provider is listened to, since the first load needs the
  // GET reply.
  server.set("GET /api/alerts/target", {200, R"({"items": [{"id": "a1", "symbol": "NICA"}]})"});
  server.set("DELETE /api/alerts/target/a1", {422, R"({"message": "no"})"});
  auto sub = c.listen(targetAlertProvider, [](const TargetAlertState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return c.read(targetAlertProvider).hasData(); }));
  std::optional<Outcome<void>> r;
  c.notifier(targetAlertProvider).deleteAlert("a1", [&](Outcome<void> o) { r.emplace(o); });
  ASSERT_TRUE(test::pumpUntil([&] { return r.has_value(); }));
  EXPECT_FALSE(r->ok());
  // The one GET is the first load; the refused delete asked for no other, and the alert stays in
  // the list.
  EXPECT_EQ(server.count("GET", "/api/alerts/target"), 1u);
  EXPECT_EQ(c.read(targetAlertProvider).value()->size(), 1u);
}

}  // namespace
}  // namespace veltaro
