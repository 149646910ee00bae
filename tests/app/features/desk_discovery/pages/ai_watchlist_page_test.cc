// The phone AI watchlist on the sample backend: the scored picks, each with its score gauge, and
// a pick's detail sheet with the factor radar, the score scale and the factor bars, in both
// themes at 900 px. Then the motion on the test's animation time: the rows' gauges count up one
// after another and stay at rest when the list is built again; the sheet's score counts up, its
// chart draws itself once the series is there, and the series is read once for a sheet reopened
// within 180 s. The controls stay pinned while the list scrolls under them, and the filter
// sheet's limits are sliders on their steps.
#include "app/features/desk_discovery/pages/ai_watchlist_page.h"

#include <gtest/gtest.h>

#include <cairomm/surface.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/press_scale.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/pointer_drag.h"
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
  ASSERT_EQ(named("wl-radar").size(), 1u);
  // The radar is 190 design pixels across, scaled with the phone screen like the rest of the
  // sheet.
  ASSERT_GT(ScreenScale::factor(), 1.0);
  int radarW = 0, radarH = 0;
  named("wl-radar").front()->get_size_request(radarW, radarH);
  EXPECT_EQ(radarW, scaledPx(190));
  EXPECT_EQ(radarH, scaledPx(190));
  EXPECT_TRUE(t.hasText("weak \u2192 strong"));
  EXPECT_TRUE(t.hasText("A dot marks the things this preset cares about most."));
  t.settle();
  // The watchlist and alert actions are two equal buttons, whatever their labels.
  Gtk::Widget* save = t.find("wl-action-watchlist");
  Gtk::Widget* alert = t.find("wl-action-alert");
  ASSERT_NE(save, nullptr);
  ASSERT_NE(alert, nullptr);
  EXPECT_NEAR(save->get_allocated_width(), alert->get_allocated_width(), 1);
  // The header (symbol, price) stands above the scrolling blocks, not in them.
  Gtk::Widget* header = t.find("wl-sheet-header");
  ASSERT_NE(header, nullptr);
  for (Gtk::Widget* w = header; w != nullptr; w = w->get_parent()) {
    EXPECT_EQ(dynamic_cast<Gtk::ScrolledWindow*>(w), nullptr);
  }
  bool scrolled = false;
  for (Gtk::Widget* w = save; w != nullptr; w = w->get_parent()) {
    scrolled = scrolled || dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr;
  }
  EXPECT_TRUE(scrolled);
  t.screenshot("ai_watchlist_detail_900_dark");
}

// The preset and sector controls stay put at their fixed height while the list scrolls under
// them; their bottom line shows only while it does.
TEST(AiWatchlistPageTest, ControlsStayPinnedWhileTheListScrollsUnderThem) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 900, .height = 560});
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP 5"); }, kSlow));
  t.settle();
  Gtk::Widget* controls = t.find("wl-controls");
  Gtk::Widget* line = t.find("wl-controls-divider");
  ASSERT_NE(controls, nullptr);
  ASSERT_NE(line, nullptr);
  const int tall = scaledPx(76 + (t.hasText("All sectors") ? 54 : 0));
  EXPECT_EQ(controls->get_allocated_height(), tall);
  auto top = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  const int controlsTop = top(controls);
  EXPECT_EQ(line->get_opacity(), 0);
  // The line along the header's bottom edge.
  EXPECT_EQ(top(line) + line->get_allocated_height(), controlsTop + tall);
  // The list: the scroller that holds the rows.
  Gtk::Widget* row = t.findShown("#1");
  ASSERT_NE(row, nullptr);
  Gtk::ScrolledWindow* list = nullptr;
  for (Gtk::Widget* w = row; w != nullptr && list == nullptr; w = w->get_parent()) {
    list = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(list, nullptr);
  auto adj = list->get_vadjustment();
  ASSERT_GT(adj->get_upper() - adj->get_page_size(), 100);
  const int rowTop = top(row);
  adj->set_value(100);
  t.settle();
  EXPECT_EQ(top(controls), controlsTop);
  EXPECT_EQ(controls->get_allocated_height(), tall);
  EXPECT_EQ(top(row), rowTop - 100);
  EXPECT_EQ(line->get_opacity(), 1);
  t.screenshot("ai_watchlist_scrolled_900_light");
  adj->set_value(0);
  t.settle();
  EXPECT_EQ(line->get_opacity(), 0);
}

// A row's long warning chip is held to 175 px and cut; the row shrinks to 0.97 while held; a
// scan without rows shows the empty card: 16 px inside the panel's 12 above the 30 px icon, 10
// under it the text, and 16 + 12 below.
TEST(AiWatchlistPageTest, WarningChipIsCappedARowPressScalesAndAnEmptyScanSaysSo) {
  test::ScriptedServer server;
  server.set("GET /api/watchlist/list", {200, R"({"defaults": {"preset": "swing"}})"});
  server.set("GET /api/watchlist/scan", {200, R"({"meta": {"returned": 1},
      "results": [{"symbol": "NABIL", "ltp": 500, "score": 70,
                   "tags": ["Caution: volume far above its usual level with thin follow-through"]}]})"});
  test::UiTester t({.width = 900, .height = 900});
  test::ManualAnimations time(t);
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-row-NABIL") != nullptr; }, kSlow));
  time.advance(2000);
  Gtk::Widget* chip = t.find("wl-warning-chip");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->get_allocated_width(), 175);
  const auto cut = t.findAll([](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text().rfind("Caution:", 0) == 0;
  });
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_TRUE(static_cast<Gtk::Label*>(cut[0])->get_layout()->is_ellipsized());

  Gtk::Widget* tile = t.find("wl-row-NABIL");
  EXPECT_EQ(drawnPressScale(tile), 1);
  test::sendButton(tile, GDK_BUTTON_PRESS);
  time.advance(0);
  time.advance(200);
  EXPECT_DOUBLE_EQ(drawnPressScale(tile), 0.97);
  releasePressScales(tile);
  time.advance(0);
  time.advance(200);
  EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1);

  server.set("GET /api/watchlist/scan", {200, R"({"meta": {"returned": 0}, "results": []})"});
  t.container().notifier(aiWatchlistProvider).scan();
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("No stocks matched. Try another sector."); }, kSlow));
  // The list gives way to the empty card over 260 ms.
  auto fading = [&] {
    return !t.findAll([](Gtk::Widget* w) {
               auto* s = dynamic_cast<ui::AnimatedSwitch*>(w);
               return s != nullptr && s->animating();
             }).empty();
  };
  time.advance(0);
  time.advance(130);
  EXPECT_TRUE(fading());
  time.advance(200);
  EXPECT_FALSE(fading());
  Gtk::Widget* words = t.findShown("No stocks matched. Try another sector.");
  Gtk::Widget* icon = t.find("wl-empty-icon");
  Gtk::Widget* card = t.find("wl-empty");
  ASSERT_NE(words, nullptr);
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(card, nullptr);
  auto top = [&](Gtk::Widget* w) { return test::topInWindow(t, w); };
  EXPECT_EQ(icon->get_allocated_height(), 30);
  EXPECT_EQ(top(words) - (top(icon) + 30), 10);
  EXPECT_EQ(top(icon) - top(card), 12 + 16 + 1);
  EXPECT_EQ(top(card) + card->get_allocated_height() - (top(words) + words->get_allocated_height()),
            12 + 16 + 1);

  // The chosen preset's icon grows to 1.12 over 240 ms (overshooting on the way) while the one
  // left shrinks back, across the rebuild the new query brings.
  auto iconScale = [&](const std::string& key) {
    return drawnCarriedScale(t.find("wl-preset-icon-" + key));
  };
  EXPECT_DOUBLE_EQ(iconScale("swing"), 1.12);
  EXPECT_DOUBLE_EQ(iconScale("momentum"), 1);
  ASSERT_TRUE(t.tap("wl-preset-momentum"));
  time.advance(0);
  time.advance(120);
  EXPECT_GT(iconScale("momentum"), 1.02);
  EXPECT_NE(iconScale("momentum"), 1.12);
  EXPECT_LT(iconScale("swing"), 1.1);
  time.advance(120);
  EXPECT_DOUBLE_EQ(iconScale("momentum"), 1.12);
  EXPECT_DOUBLE_EQ(iconScale("swing"), 1);
}

// The filter sheet's limits are sliders that snap to Rs 20 and Rs 5L steps; a server default
// off the steps and a limit above the slider's end show as they are until the thumb moves.
TEST(AiWatchlistPageTest, LimitSlidersSnapToTheirStepsAndFollowTheGuard) {
  test::ScriptedServer server;
  server.set("GET /api/watchlist/list",
             {200, R"({"defaults": {"preset": "swing", "guard": true, "minPrice": 25,
                                    "minTurnover": 500000}})"});
  server.set("GET /api/watchlist/scan", {200, R"({"meta": {"returned": 1, "asOfDate": "2024-12-15"},
                       "results": [{"symbol": "NABIL", "ltp": 500, "score": 70}]})"});
  test::UiTester t({.width = 900, .height = 900});
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP 1"); }, kSlow));
  // The filter button shrinks while held; at the server's limits it has no dot.
  {
    t.settle();
    Gtk::Widget* button = t.find("wl-filters");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(t.find("wl-filters-dot"), nullptr);
    GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
    e->button.window = GDK_WINDOW(g_object_ref(button->get_window()->gobj()));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.x = e->button.y = 5;
    gtk_widget_event(button->gobj(), e);
    gdk_event_free(e);
    ASSERT_TRUE(t.pumpUntil([&] { return drawnPressScale(button) == 0.92; }));
    releasePressScales(button);
    ASSERT_TRUE(t.pumpUntil([&] { return drawnPressScale(button) == 1; }));
  }
  ASSERT_TRUE(t.tap("wl-filters"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Which stocks to include"); }));
  auto* price = dynamic_cast<Gtk::Scale*>(t.find("wl-min-price"));
  auto* turnover = dynamic_cast<Gtk::Scale*>(t.find("wl-min-turnover"));
  ASSERT_NE(price, nullptr);
  ASSERT_NE(turnover, nullptr);
  auto query = [&] { return t.container().read(aiWatchlistProvider).query; };
  EXPECT_EQ(price->get_value(), 25);
  EXPECT_TRUE(t.hasText("Rs 25"));
  EXPECT_TRUE(t.hasText("Rs 5.0L"));
  t.settle();
  t.screenshot("ai_watchlist_filters_900_light");
  // A move lands on the nearest step.
  price->set_value(63);
  t.pump();
  EXPECT_EQ(price->get_value(), 60);
  EXPECT_EQ(query().minPrice, 60);
  EXPECT_TRUE(t.hasText("Rs 60"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("wl-filters-dot") != nullptr; }));  // narrowed
  turnover->set_value(1.26e6);
  t.pump();
  EXPECT_EQ(query().minTurnover, 1.5e6);
  EXPECT_TRUE(t.hasText("Rs 15.0L"));
  // Above the end: shown at the end, kept in the query until the thumb moves, which it does
  // from the first step down.
  t.container().notifier(aiWatchlistProvider).setLiquidity(800, std::nullopt);
  t.pump();
  EXPECT_EQ(price->get_value(), 500);
  EXPECT_TRUE(t.hasText("Rs 500"));
  EXPECT_EQ(query().minPrice, 800);
  price->set_value(480);
  t.pump();
  EXPECT_EQ(query().minPrice, 480);
  // With the guard off the sliders fade and take no input; back on, the limits are as set.
  ASSERT_TRUE(t.tap("wl-guard"));
  t.settle();
  EXPECT_FALSE(query().guard);
  EXPECT_FALSE(price->is_sensitive());
  EXPECT_EQ(t.find("wl-min-price"), price);  // the same slider, not a new one
  ASSERT_TRUE(t.tap("wl-guard"));
  t.settle();
  EXPECT_TRUE(price->is_sensitive());
  EXPECT_EQ(price->get_value(), 480);
  EXPECT_EQ(query().minTurnover, 1.5e6);
  // The card's switch says the same and sets it too.
  auto* toggle = dynamic_cast<Gtk::Switch*>(t.find("wl-guard-switch"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->get_active());
  toggle->set_active(false);
  t.settle();
  EXPECT_FALSE(query().guard);
  EXPECT_FALSE(price->is_sensitive());
  // The same switch (sliding to its new state, not built again in it) and card words.
  EXPECT_EQ(t.find("wl-guard-switch"), toggle);
  EXPECT_FALSE(toggle->get_active());
  EXPECT_TRUE(t.hasText("Off: shows everything"));
  t.container().notifier(aiWatchlistProvider).resetLiquidity();
  t.settle();
  EXPECT_TRUE(toggle->get_active());
  EXPECT_TRUE(t.hasText("On: shows tradeable names only"));
  EXPECT_TRUE(price->is_sensitive());
  EXPECT_EQ(t.find("wl-filters-dot"), nullptr);
}

// The guide: the two offered presets, each on its icon tile with its tagline under its label,
// and the factors and signals each in one paragraph led by a semibold title.
TEST(AiWatchlistPageTest, TheGuideListsTwoPresetsAndParagraphsWithTitles) {
  test::ScriptedServer server;
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.tap("wl-info"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("How the score works"); }));
  auto named = [&](const std::string& name) {
    return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
  };
  EXPECT_EQ(named("wl-guide-preset-swing").size(), 1u);
  EXPECT_EQ(named("wl-guide-preset-momentum").size(), 1u);
  EXPECT_TRUE(named("wl-guide-preset-invest").empty());
  EXPECT_TRUE(named("wl-guide-preset-hold").empty());
  for (const char* line :
       {"Swing", "Buy dips, sell bounces", "Momentum", "Stocks breaking out now",
        "Trend shift  A few extra points when the price just made a fresh move up, or a few off "
        "when it broke down."}) {
    EXPECT_TRUE(t.hasText(line)) << line;
  }
  auto* shift = dynamic_cast<Gtk::Label*>(t.findText(
      "Trend shift  A few extra points when the price just made a fresh move up, or a few off "
      "when it broke down."));
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(std::string(shift->get_label()).rfind("<span weight=\"600\"", 0), 0u);
  t.settle();
  t.screenshot("ai_watchlist_guide_900_dark");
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
  // The chart is 200 high in the phone design's units: taller on this window's scale.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(t.find("wl-price-chart")->get_allocated_height(), scaledPx(200));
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
