// The indicator chart page opened through its route against the sample backend, for RSI, EMA
// and MACD configurations, and the feature chart card; screenshots in both themes at desktop
// and narrower widths.
#include "app/features/charts/pages/indicator_chart_page.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <array>

#include <clocale>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/charts/widgets/indicator_chart_painters.h"
#include "app/features/charts/widgets/indicator_chart_panels.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class IndicatorChartPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend = new test::SampleBackend({"--market", "closed"}); }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }
  std::shared_ptr<VeltaroApiClient> client() {
    ApiClientSettings settings;
    settings.baseUrl = backend->baseUrl();
    return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }

  // Opens the route in a window of `width`, returns the page once the bars have arrived.
  IndicatorChartPage* open(test::UiTester& t, const IndicatorChartConfig& config) {
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{veltaroApiClientProvider.overrideWithValue(client())});
    host = Gtk::make_managed<ui::PageHost>(container.get());
    t.mount(host);
    router = std::make_unique<Router>(appRouterConfig([] { return true; }));
    router->start();
    sync = std::make_unique<RouterPageSync>(*router, *host, routePageTable());
    const IndicatorChartRoute route{
        .symbol = "PAMC", .chartConfig = std::make_shared<const IndicatorChartConfig>(config)};
    router->push(route.location(), route.extraObject());
    t.pump();
    auto* page = dynamic_cast<IndicatorChartPage*>(host->top());
    if (!page) return nullptr;
    EXPECT_TRUE(t.pumpUntil([&] { return t.find("indicator-chart") != nullptr; }, 20000));
    EXPECT_TRUE(t.pumpUntil(
        [&] { return !page->loadingIndicator() && !page->lastRequestKey().empty(); }, 20000));
    t.pump();
    return page;
  }

  void screenshots(test::UiTester& t, const std::string& name) {
    for (int width : {1280, 900}) {
      t.resize(width, 1000);
      t.pump();
      for (bool dark : {true, false}) {
        t.setDark(dark);
        t.pump();
        t.screenshot(name + "-" + std::to_string(width) + (dark ? "-dark" : "-light"));
      }
    }
  }

  static test::SampleBackend* backend;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<Router> router;
  std::unique_ptr<RouterPageSync> sync;
};
test::SampleBackend* IndicatorChartPageTest::backend = nullptr;

TEST_F(IndicatorChartPageTest, RsiPageShowsCandlesTheIndicatorAndItsReading) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  IndicatorChartPage* page = open(t, {IndicatorChartConfigRsi{14, "oversold"}});
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lastRequestKey(), "PAMC|1D|3M|rsi_14_oversold");
  ASSERT_TRUE(page->rsiSeries());
  EXPECT_GT(page->rsiSeries()->series.size(), 40u);
  EXPECT_FALSE(page->indicatorError());
  EXPECT_TRUE(t.hasText("RSI 14"));  // the app bar's subtitle
  bool reading = false;
  for (const auto& text : t.texts()) reading = reading || text.rfind("RSI is at ", 0) == 0;
  EXPECT_TRUE(reading);
  screenshots(t, "indicator-chart-rsi");

  // Weekly bars: the price request and the indicator reload under a new key.
  t.resize(1280, 1000);
  ASSERT_TRUE(t.tap("segment-1W"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return page->lastRequestKey() == "PAMC|1W|3M|rsi_14_oversold" && page->rsiSeries(); },
      20000));
  EXPECT_EQ(page->timeframe(), "1W");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("indicator-chart") != nullptr; }, 20000));

  // The glossary opens from the app bar.
  ASSERT_TRUE(t.tap("How to read this chart"));
  t.pump();
  EXPECT_TRUE(t.hasText("Overbought zone (above 70)"));
  t.screenshot("indicator-chart-rsi-glossary-light");
}

TEST_F(IndicatorChartPageTest, EmaPageDrawsBothAveragesAndTheirCrosses) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  IndicatorChartPage* page = open(t, {IndicatorChartConfigEma{"ema", 9, 21, "bullish"}});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->emaSeries());
  EXPECT_EQ(page->emaSeries()->indicator, "ema");
  EXPECT_TRUE(t.hasText("EMA 9 / 21"));
  EXPECT_TRUE(t.findText("Learn more") != nullptr);
  screenshots(t, "indicator-chart-ema");
}

TEST_F(IndicatorChartPageTest, MacdPageShowsItsPanelAndReading) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  IndicatorChartPage* page = open(t, {IndicatorChartConfigMacd{"bullish_crossover", std::nullopt}});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->macdSeries());
  EXPECT_GT(page->macdSeries()->series.size(), 40u);
  bool reading = false;
  for (const auto& text : t.texts()) reading = reading || text.rfind("MACD sits ", 0) == 0;
  EXPECT_TRUE(reading);
  screenshots(t, "indicator-chart-macd");
}

// A synthetic pointer event of `type` at (x, y) in `widget`, from the display's pointer.
void pointer(Gtk::Widget* widget, GdkEventType type, double x, double y) {
  GdkWindow* win = widget->get_window()->gobj();
  GdkEvent* e = gdk_event_new(type);
  e->any.window = GDK_WINDOW(g_object_ref(win));
  e->any.send_event = TRUE;
  gdk_event_set_device(
      e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(win))));
  const Gtk::Allocation a = widget->get_allocation();
  const double wx = widget->get_has_window() ? x : a.get_x() + x;
  const double wy = widget->get_has_window() ? y : a.get_y() + y;
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.time = GDK_CURRENT_TIME;
    e->motion.x = wx;
    e->motion.y = wy;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    e->button.x = wx;
    e->button.y = wy;
    if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK;
  }
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

TEST_F(IndicatorChartPageTest, DraggingPansAndHoldingShowsTheCrosshairUntilLetGo) {
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  IndicatorChartPage* page = open(t, {IndicatorChartConfigRsi{14, "oversold"}});
  ASSERT_NE(page, nullptr);
  Gtk::Widget* area = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] { return (area = t.find("indicator-chart")) != nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] { return area->get_allocated_width() > 400; }));
  const auto& memory = page->chartMemory();
  ASSERT_TRUE(memory.controller);
  ASSERT_EQ(memory.crosshairIndex, -1);
  const double w = area->get_allocated_width(), h = area->get_allocated_height();

  // Zoomed in, a drag to the left brings later days in; to the right, earlier ones.
  const_cast<ChartViewportController&>(*memory.controller).zoomBy(3);
  const double before = memory.controller->centerIndex();
  pointer(area, GDK_BUTTON_PRESS, w / 2, h / 3);
  for (int dx = 20; dx <= 200; dx += 20) pointer(area, GDK_MOTION_NOTIFY, w / 2 - dx, h / 3);
  pointer(area, GDK_BUTTON_RELEASE, w / 2 - 200, h / 3);
  t.pump();
  const double afterLeft = memory.controller->centerIndex();
  EXPECT_GT(afterLeft, before);
  EXPECT_EQ(memory.crosshairIndex, -1);  // a drag is not a hold
  pointer(area, GDK_BUTTON_PRESS, w / 2, h / 3);
  for (int dx = 20; dx <= 100; dx += 20) pointer(area, GDK_MOTION_NOTIFY, w / 2 + dx, h / 3);
  pointer(area, GDK_BUTTON_RELEASE, w / 2 + 100, h / 3);
  t.pump();
  EXPECT_LT(memory.controller->centerIndex(), afterLeft);

  // Holding still shows the crosshair on a day; letting go hides it.
  pointer(area, GDK_BUTTON_PRESS, w / 2, h / 3);
  ASSERT_TRUE(t.pumpUntil([&] { return memory.crosshairIndex >= 0; }));
  t.screenshot("indicator-chart-crosshair-1280-dark");
  pointer(area, GDK_BUTTON_RELEASE, w / 2, h / 3);
  t.pump();
  EXPECT_EQ(memory.crosshairIndex, -1);
}

TEST_F(IndicatorChartPageTest, AnUnknownStockShowsTheFailureWithTryAgain) {
  test::UiTester t({.width = 900, .height = 800, .dark = true});
  auto page = std::make_unique<IndicatorChartPage>(
      "NOSUCH", std::make_shared<const IndicatorChartConfig>(
                    IndicatorChartConfig{IndicatorChartConfigRsi{14, std::nullopt}}));
  IndicatorChartPage* p = page.get();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Chart could not load"); }, 20000));
  EXPECT_TRUE(t.hasText("No stock with symbol NOSUCH"));
  ASSERT_TRUE(t.pumpUntil([&] { return p->indicatorError().has_value(); }, 20000));
  ASSERT_TRUE(t.tap("try-again"));
  t.pump();
  EXPECT_TRUE(t.hasText("Chart could not load"));
}

// GTK takes the number format from the environment: under a decimal-comma locale the readout's
// values and the MACD scale still carry a point.
// The RSI scale's labels are centred on their levels: the 100 label straddles the panel's top
// edge, so part of it lies above the panel, in the gap under the price plot.
TEST(IndicatorChartLabelsTest, RsiEdgeLabelsStraddleThePanelEdges) {
  test::UiTester t;  // the toolkit set up: the labels are laid out with its text classes
  ChartLayout l{.width = 300, .height = 300, .subPanelHeight = 100, .subPanelGap = 20};
  l.endIndex = 9;
  const std::vector<RsiSeriesPoint> points(10);  // no values yet: zones, lines and labels
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 300, 300);
  auto cr = Cairo::Context::create(surface);
  paintRsiPanel(cr, l, points, {}, 70, 30);
  surface->flush();
  const ChartRect axis = l.subPanelAxisRect();
  auto inked = [&](int top, int bottom) {
    const unsigned char* data = surface->get_data();
    for (int y = top; y < bottom; ++y) {
      for (int x = static_cast<int>(axis.left); x < static_cast<int>(axis.right()); ++x) {
        if (data[y * surface->get_stride() + x * 4 + 3] != 0) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(static_cast<int>(axis.top) - 6, static_cast<int>(axis.top)));
  EXPECT_TRUE(inked(static_cast<int>(axis.bottom()), static_cast<int>(axis.bottom()) + 6));
}

TEST(IndicatorChartLabelsTest, ReadoutAndMacdValuesUseAPointUnderAnyLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates it";
  const std::string texts[] = {chartValueText(1.12), chartValueText(-1.12), chartValueText(0),
                               chartValueText(std::nullopt)};
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(texts[0], "1.12");
  EXPECT_EQ(texts[1], "-1.12");
  EXPECT_EQ(texts[2], "0.00");
  EXPECT_EQ(texts[3], "—");
}

TEST(IndicatorChartLabelsTest, PricesDatesAndSegments) {
  EXPECT_EQ(chartPriceLabel(12345), "12,345");
  EXPECT_EQ(chartPriceLabel(-1000), "-1,000");
  EXPECT_EQ(chartPriceLabel(987.654), "987.65");
  EXPECT_EQ(chartPriceLabel(0), "0.00");

  // Thirty visible candles: a label every sixth; the first label of a new year carries it.
  std::vector<OhlcPoint> candles;
  const Day start = *parseIsoDay("2024-12-20");
  for (int i = 0; i < 30; ++i) candles.push_back(OhlcPoint{start + std::chrono::days(i)});
  ChartLayout l;
  l.width = 452;
  l.height = 300;
  l.startIndex = 0;
  l.endIndex = 29;
  const auto labels = chartDateLabels(l, candles);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_EQ(labels[0], (std::pair<int, std::string>{0, "Dec 20"}));
  EXPECT_EQ(labels[1], (std::pair<int, std::string>{6, "Dec 26"}));
  EXPECT_EQ(labels[2], (std::pair<int, std::string>{12, "Jan '25"}));
  EXPECT_EQ(labels[3], (std::pair<int, std::string>{18, "Jan 7"}));
  l.endIndex = 3;
  EXPECT_EQ(chartDateLabels(l, candles).size(), 4u);

  EXPECT_EQ(indicator_chart::selectedSegment({"1M", "3M", "6M"}, "6M"), 2);
  EXPECT_EQ(indicator_chart::selectedSegment({"1M", "3M", "6M"}, "2Y"), 0);
}

// The axis labels stand a scaled 6 right of the plot and the dates a scaled 4 under it.
TEST(IndicatorChartLabelsTest, LabelInsetsFollowTheScreenScale) {
  test::UiTester t;
  const double factor = ScreenScale::factor();
  ScreenScale::set(2);
  std::vector<OhlcPoint> candles;
  const Day start = *parseIsoDay("2024-12-20");
  for (int i = 0; i < 10; ++i) {
    candles.push_back(
        OhlcPoint{start + std::chrono::days(i), 100.0 + i, 110.0 + i, 95.0 + i, 105.0 + i});
  }
  ChartLayout l{.width = 400, .height = 300, .priceAxisWidth = 104, .dateAxisHeight = 48};
  l.minPrice = 90;
  l.maxPrice = 120;
  l.endIndex = 9;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
  auto cr = Cairo::Context::create(surface);
  paintCandleLayer(cr, l, candles);
  surface->flush();
  ScreenScale::set(factor);
  // The first inked column right of the plot's border, and the first inked row under it.
  const ChartRect plot = l.plotRect();
  const unsigned char* data = surface->get_data();
  auto inked = [&](int x, int y) { return data[y * surface->get_stride() + x * 4 + 3] != 0; };
  // The first line from `from` up to `to` (columns when `across`, else rows) with ink in the
  // first `span` pixels of the other direction.
  auto firstInked = [&](bool across, int from, int to, int span) {
    for (int at = from; at < to; ++at) {
      for (int other = 0; other < span; ++other) {
        if (across ? inked(at, other) : inked(other, at)) return at;
      }
    }
    return -1;
  };
  const int right = static_cast<int>(plot.right()), bottom = static_cast<int>(plot.bottom());
  const int left = firstInked(true, right + 1, 400, bottom);
  const int top = firstInked(false, bottom + 1, 300, right);
  EXPECT_GE(left, static_cast<int>(plot.right()) + 12);
  EXPECT_LE(left, static_cast<int>(plot.right()) + 14);
  EXPECT_GE(top, static_cast<int>(plot.bottom()) + 8);
  EXPECT_LE(top, static_cast<int>(plot.bottom()) + 12);
}

// The crosshair readout's place, insets and gaps are design units scaled to the screen: at
// twice the scale it stands twice as far in and grows by the scaled insets, the text alone not.
TEST(IndicatorChartLabelsTest, TheReadoutFollowsTheScreenScale) {
  test::UiTester t;
  const double factor = ScreenScale::factor();
  const Day day = *parseIsoDay("2024-12-20");
  const CrosshairReadout readout{OhlcPoint{day, 100.0, 110.0, 95.0, 105.0}, std::nullopt,
                                 std::nullopt, std::nullopt};
  // The opaque box's left column, top row and height at the scale `scale`.
  auto box = [&](double scale) {
    ScreenScale::set(scale);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
    paintReadout(Cairo::Context::create(surface), readout);
    surface->flush();
    ScreenScale::set(factor);
    const unsigned char* data = surface->get_data();
    auto solid = [&](int x, int y) { return data[y * surface->get_stride() + x * 4 + 3] > 200; };
    int left = -1, top = -1, bottom = -1;
    for (int x = 0; x < 400 && left < 0; ++x) {
      for (int y = 0; y < 300; ++y) {
        if (solid(x, y)) {
          left = x;
          break;
        }
      }
    }
    for (int y = 0; y < 300; ++y) {
      if (solid(left + 20, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    return std::array<int, 3>{left, top, bottom - top};
  };
  const auto one = box(1), two = box(2);
  EXPECT_NEAR(one[0], 8, 1);
  EXPECT_NEAR(one[1], 8, 1);
  EXPECT_NEAR(two[0], 16, 1);
  EXPECT_NEAR(two[1], 16, 1);
  // 7 above and below, 4 under the date, 1 above and below each of the four price lines.
  EXPECT_NEAR(two[2] - one[2], 7 * 2 + 4 + 4 * 2, 1);
}

class CardsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    ui::Children cards;
    for (FeatureChartKind kind :
         {FeatureChartKind::supportResistance, FeatureChartKind::parallelChannel,
          FeatureChartKind::dow, FeatureChartKind::consolidation}) {
      cards.push_back(FeatureChartCard{.kind = kind, .symbol = "PAMC", .height = 232}.build(ctx));
    }
    cards.push_back(
        FeatureChartCard{.kind = FeatureChartKind::pivot, .symbol = "NOSUCH"}.build(ctx));
    return ui::scroll(ui::padding(ui::column(std::move(cards), {.spacing = 12}), Insets::all(16)));
  }
};

TEST_F(IndicatorChartPageTest, FeatureCardsDrawTheirOverlaysOrSayUnavailable) {
  test::AnimationsOff off;  // the reveal completes at once
  test::UiTester t({.width = 1280, .height = 1600, .dark = true});
  t.mountPage(std::make_unique<CardsPage>(),
              {veltaroApiClientProvider.overrideWithValue(client())});
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.findAll([](Gtk::Widget* w) { return w->get_name() == "feature-chart"; }).size() ==
                   4 &&
               t.hasText("Chart unavailable for this stock");
      },
      20000));
  EXPECT_TRUE(t.hasText("Support (floor) and resistance (ceiling) levels"));
  for (int width : {1280, 900}) {
    t.resize(width, 1600);
    for (bool dark : {true, false}) {
      t.setDark(dark);
      t.pump();
      t.screenshot("feature-chart-cards-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
}

// One card whose region builds it anew: for another stock, or for a change elsewhere in the
// region (a sheet's scanner state).
class OneCardPage : public ui::Page {
 public:
  ui::Observable<std::string> symbol{"PAMC"};
  ui::Observable<int> nudge{0};
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [this](ui::BuildContext& c) {
      c.watch(nudge);
      return FeatureChartCard{.kind = FeatureChartKind::supportResistance,
                              .symbol = c.watch(symbol)}
          .build(c);
    });
  }
};

TEST_F(IndicatorChartPageTest, AFeatureCardRevealsOnceInItsPlace) {
  test::UiTester t({.width = 900, .height = 800, .dark = true});
  test::ManualAnimations time(t);
  auto owned = std::make_unique<OneCardPage>();
  OneCardPage* page = owned.get();
  t.mountPage(std::move(owned), {veltaroApiClientProvider.overrideWithValue(client())});
  auto progress = [&] {
    Gtk::Widget* chart = t.find("feature-chart");
    return chart != nullptr ? featureChartProgress(*chart) : -1;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("feature-chart") != nullptr; }, 20000));
  EXPECT_EQ(progress(), 0);
  time.advance(400);
  const double part = progress();
  EXPECT_GT(part, 0);
  EXPECT_LT(part, 1);
  // Built anew part-way through, the card carries the reveal on.
  page->nudge.set(1);
  ui::flushRebuilds();
  EXPECT_EQ(progress(), part);
  time.advance(800);
  EXPECT_EQ(progress(), 1);
  // Another stock in the same place: the skeleton while it loads, then the chart complete.
  page->symbol.set("NTIN");
  ui::flushRebuilds();
  EXPECT_EQ(t.find("feature-chart"), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("feature-chart") != nullptr; }, 20000));
  EXPECT_EQ(progress(), 1);
  EXPECT_EQ(ui::animationsInFlight(), 0);
}

}  // namespace
}  // namespace veltaro
