// The phone AI watchlist on the sample backend: the scored picks, each with its score gauge, and
// a pick's detail sheet with the factor radar, the score scale and the factor bars, in both
// themes at 900 px. Then the motion on the test's animation time: the rows' gauges count up one
// after another and stay at rest when the list is built again; the sheet's score counts up, its
// chart draws itself once the series is there, and the series is read once for a sheet reopened
// within 180 s.
#include "app/features/desk_discovery/pages/ai_watchlist_page.h"

#include <gtest/gtest.h>

#include <cairomm/surface.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::clientFor;

constexpr int kSlow = 60000;

TEST(AiWatchlistPageTest, PicksWithGaugesAndAPicksScoreExplained) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 900, .height = 900});
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  auto named = [&](const std::string& name) {
    return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
  };
  ASSERT_TRUE(t.pumpUntil([&] { return !named("wl-score-gauge").empty(); }, kSlow));
  ASSERT_TRUE(t.hasText("TOP 5"));
  EXPECT_EQ(named("wl-score-gauge").size(), 5u);
  t.settle();
  for (bool dark : {false, true}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("ai_watchlist_900_") + (dark ? "dark" : "light"));
  }
  ASSERT_TRUE(t.tap("#1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Why this score"); }, kSlow));
  EXPECT_EQ(named("wl-radar").size(), 1u);
  EXPECT_TRUE(t.hasText("weak \u2192 strong"));
  EXPECT_TRUE(t.hasText("A dot marks the things this preset cares about most."));
  t.settle();
  t.screenshot("ai_watchlist_detail_900_dark");
}

// The backend's charts, counting the requests.
class CountedCharts : public PriceChartRepository {
 public:
  using PriceChartRepository::PriceChartRepository;
  void fetchSeries(const std::string& symbol, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point> from,
                   std::optional<int> limit, LifetimeToken owner,
                   std::function<void(Outcome<OhlcSeries>)> done) override {
    ++requests;
    PriceChartRepository::fetchSeries(symbol, timeframe, from, limit, std::move(owner),
                                      std::move(done));
  }
  int requests = 0;
};

TEST(AiWatchlistPageTest, GaugesAndTheSheetCountUpOnTheAnimationTime) {
  test::SampleBackend backend{{"--market", "closed"}};
  auto client = clientFor(backend);
  auto charts = std::make_shared<CountedCharts>(client);
  test::UiTester t({.width = 900, .height = 900});
  test::ManualAnimations time(t);
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               priceChartRepositoryProvider.overrideWithValue(
                   std::static_pointer_cast<PriceChartRepository>(charts))});
  auto texts = [&](const std::string& name) {
    std::vector<std::string> out;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; })) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w)) out.push_back(l->get_text());
    }
    return out;
  };
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const AiWatchlistState& s = t.container().read(aiWatchlistProvider);
        return !s.isLoadingDiscovery && !s.isScanning && texts("wl-score-number").size() == 5;
      },
      kSlow));
  std::vector<std::string> scores;
  for (const WatchlistRow& r : t.container().read(aiWatchlistProvider).response->results) {
    scores.push_back(std::to_string(std::clamp(r.score, 0, 100)));
  }
  ASSERT_EQ(scores.size(), 5u);
  ASSERT_NE(scores[0], "0");
  EXPECT_EQ(texts("wl-score-number"), std::vector<std::string>(5, "0"));
  // 200 ms in: the first gauge (after 120 ms) counts, the fifth (after 300 ms) waits.
  t.pump();  // the runs' first frame
  time.advance(200);
  auto shown = texts("wl-score-number");
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_NE(shown[0], "0");
  EXPECT_NE(shown[0], scores[0]);
  EXPECT_EQ(shown[4], "0");
  time.advance(1300);
  EXPECT_EQ(texts("wl-score-number"), scores);
  // The same list built again (a theme change) shows the scores at rest.
  t.setDark(true);
  t.pump();
  EXPECT_EQ(texts("wl-score-number"), scores);

  // The sheet: the score counts up over 900 ms to the backend's fresh reading of the stock; the
  // chart's series is read once.
  const AiWatchlistState& state = t.container().read(aiWatchlistProvider);
  std::optional<int> fresh;
  t.container()
      .read(aiWatchlistRepositoryProvider)
      ->fetchSymbol(state.response->results[0].symbol, state.query.preset, LifetimeToken::always(),
                    [&](Outcome<std::optional<WatchlistRow>> r) {
                      fresh = r.ok() && r.value() ? r.value()->score : std::stoi(scores[0]);
                    });
  ASSERT_TRUE(t.pumpUntil([&] { return fresh.has_value(); }, kSlow));
  // How tall the chart's tallest mark is, off its grid lines.
  auto tallestMark = [&] {
    Gtk::Widget* chart = t.find("wl-price-chart");
    const int w = chart->get_allocated_width(), h = chart->get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    gtk_widget_draw(chart->gobj(), Cairo::Context::create(surface)->cobj());
    surface->flush();
    auto onGrid = [h](int y) {
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        if (std::abs(y + 0.5 - f * h) < 1.5) return true;
      }
      return false;
    };
    int tallest = 0;
    for (int x = 0; x < w; ++x) {
      int painted = 0;
      for (int y = 0; y < h; ++y) {
        if (!onGrid(y) && surface->get_data()[y * surface->get_stride() + x * 4 + 3] > 0) ++painted;
      }
      tallest = std::max(tallest, painted);
    }
    return tallest;
  };
  ASSERT_TRUE(t.tap("#1"));
  ASSERT_TRUE(t.pumpUntil([&] { return texts("wl-score-count").size() == 1; }, kSlow));
  EXPECT_EQ(texts("wl-score-count").front(), "0");
  // The chart's run starts with the series: every candle a sliver at its body's middle, no wick
  // and no average line yet; all of it once the run is over.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-price-chart") != nullptr; }, kSlow));
  EXPECT_LE(tallestMark(), 3);
  t.pump();
  time.advance(450);
  const int midway = std::stoi(texts("wl-score-count").front());
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, *fresh);
  time.advance(1000);
  EXPECT_EQ(texts("wl-score-count").front(), std::to_string(*fresh));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-price-chart") != nullptr; }, kSlow));
  EXPECT_EQ(charts->requests, 1);
  EXPECT_GT(tallestMark(), 20);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return texts("wl-score-count").empty(); }));
  // Reopened two minutes later: the chart at once, without asking again.
  t.advance(std::chrono::seconds(120));
  ASSERT_TRUE(t.tap("#1"));
  ASSERT_TRUE(t.pumpUntil([&] { return texts("wl-score-count").size() == 1; }, kSlow));
  EXPECT_NE(t.find("wl-price-chart"), nullptr);
  EXPECT_EQ(charts->requests, 1);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return texts("wl-score-count").empty(); }));
  // After the 180 s the series is gone: the next sheet asks again.
  t.advance(std::chrono::seconds(61));
  t.pump();
  ASSERT_TRUE(t.tap("#1"));
  ASSERT_TRUE(t.pumpUntil([&] { return charts->requests == 2; }, kSlow));
}

}  // namespace
}  // namespace veltaro
