// The home page against the sample backend: the live NEPSE index and its updates.
#include "app/features/market/pages/dashboard_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::string labelText(test::UiTester& t, const std::string& name) {
  auto* label = dynamic_cast<Gtk::Label*>(t.find(name));
  return label ? std::string(label->get_text()) : std::string();
}

TEST(DashboardScreen, ShowsTheLiveNepseIndexAndFollowsItsUpdates) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "1000"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());

  test::UiTester t({.width = 400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  // The header names the index and shows its value from the backend.
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("NEPSE Index") && labelText(t, "Index value") != "--"; }, 20000));
  const std::string first = labelText(t, "Index value");
  EXPECT_GT(std::stod(first), 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market Open"); }, 10000));
  EXPECT_TRUE(t.hasText("Top Gainers"));
  EXPECT_TRUE(t.hasText("Market Summary"));
  // A live index event moves the value on screen.
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        const std::string now = labelText(t, "Index value");
        return !now.empty() && now != first;
      },
      20000))
      << "still " << first;
  t.screenshot("home-400-light");
  t.setDark(true);
  t.screenshot("home-400-dark");
  t.resize(1280, 900);
  t.screenshot("home-1280-dark");
  t.setDark(false);
  t.screenshot("home-1280-light");
}

TEST(DashboardScreen, CandleStyleAndSharingTheIndexCard) {
  test::SampleBackend backend({"--market", "closed"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());

  test::UiTester t({.width = 400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  ASSERT_TRUE(t.pumpUntil([&] { return labelText(t, "Index value") != "--"; }, 20000));
  // The chart's first load is over (on a busy machine it can come after the figures).
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("loading") == nullptr; }, 20000));

  // Back from the background: the chart and the list refresh behind the figures on screen.
  ASSERT_TRUE(AppLifecycleHooks::instance().contains(AppLifecyclePhase::resumed, "home_page"));
  AppLifecycleHooks::instance().notify(
      AppLifecyclePhase::resumed, t.container(),
      [](const std::string& name, std::exception_ptr) { ADD_FAILURE() << name << " failed"; });
  t.pump();
  EXPECT_EQ(t.find("loading"), nullptr);
  EXPECT_NE(labelText(t, "Index value"), "--");

  // The candle style shows the index's bars from the backend and follows the timeframe.
  ASSERT_TRUE(t.tap("Candles"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("candle_NEPSE_1D") != nullptr; }, 20000));
  EXPECT_EQ(t.container().read(chartStyleProvider), ChartStyle::candle);
  t.screenshot("home-candles-400-light");
  t.container().notifier(chartDataNotifierProvider).selectTimeframe(ChartTimeframe::oneMonth);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("candle_NEPSE_1M") != nullptr; }, 20000));
  EXPECT_GT(t.container().read(candleChartProvider("NEPSE")).series.candles.size(), 15u);
  ASSERT_TRUE(t.tap("Line"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("NEPSE_1M") != nullptr; }, 20000));

  // Sharing renders the index card and offers it with the index in the subject.
  int presented = 0;
  std::string subject, text;
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string&,
                                                const std::string& s, const std::string& shareText,
                                                std::function<void()> finished) {
    ++presented;
    subject = s;
    text = shareText;
    finished();
  });
  // The header's share button (the leader cards below have their own).
  auto* indexScope = BrandedShareScope::maybeOf(t.find("Index value"));
  auto shares = t.findAll([&](Gtk::Widget* w) {
    return w->get_name() == "Share" && BrandedShareScope::maybeOf(w) == indexScope;
  });
  ASSERT_EQ(shares.size(), 1u);
  t.click(shares.front());
  ASSERT_TRUE(t.pumpUntil([&] { return presented == 1; }, 10000));
  EXPECT_EQ(subject, "NEPSE Index \xE2\x80\x94 Veltaro");
  EXPECT_EQ(text.rfind("NEPSE Index index\n", 0), 0u) << text;
  EXPECT_NE(text.find("Live NEPSE on Veltaro"), std::string::npos) << text;
  BrandedShareScope::setPresenterForTesting({});
}

}  // namespace
}  // namespace veltaro
