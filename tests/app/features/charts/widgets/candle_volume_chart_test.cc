// The candle chart on screen: its zoom controls, the display's own pointer on it, and the stock
// inspector's chart block fed by the sample backend.
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/core/layout/screen_layout.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cmath>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_painter.h"
#include "app/features/charts/widgets/desk_quick_view_chart.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

CandleSeries daily(int n) {
  CandleSeries s{"NABIL", "3M", {}};
  for (int i = 0; i < n; ++i) {
    const double base = 500 + 20 * std::sin(i / 9.0);
    s.candles.push_back(Candle{CandleTime(std::chrono::seconds(1'700'000'000 + i * 86'400)), base,
                               base + 6, base - 5, base + (i % 3 == 0 ? -3 : 3),
                               1000.0 + (i % 7) * 800, false});
  }
  s.candles.back().isLive = true;
  return s;
}

class ChartPage : public ui::Page {
 public:
  explicit ChartPage(CandleSeries series) : series_(std::move(series)) {}
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    chart = CandleVolumeChart::create({.series = series_,
                                       .height = 260,
                                       .showControls = true,
                                       .initialBars = 90,
                                       .key = "candle_NABIL_3M"});
    return ui::padding(chart->widget(), Insets::all(16));
  }
  CandleVolumeChart* chart = nullptr;

 private:
  CandleSeries series_;
};

std::string barsText(test::UiTester& t) {
  for (const std::string& text : t.texts()) {
    if (text.find(" bars") != std::string::npos) return text;
  }
  return {};
}

// Zoomed out past a pixel a bar, each pixel column is drawn whole in its bar's colour, its
// candle from high to low and its volume bar: nothing smeared over two columns at part strength.
TEST(CandleVolumeChartTest, AtWideZoomEachPixelColumnShowsItsBarWhole) {
  test::UiTester t({.width = 400, .height = 300});  // the toolkit, for the labels' text
  const std::vector<Candle> bars = daily(5000).candles;
  constexpr int kWidth = 1200, kHeight = 420;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->paint();
  const CandleViewport vp = CandleViewport::initial(5000, 5000);
  const CandleChartColors colors{Color::hex(0xFF0000), Color::hex(0x0000FF), Color::hex(0x202020),
                                 Color::hex(0x808080), Color::hex(0x808080), Color::hex(0x101010),
                                 Color::hex(0xFFFFFF)};
  paintCandleVolume(cr, {.bars = &bars, .viewport = vp, .showVolume = true, .colors = colors},
                    kWidth, kHeight);
  surface->flush();
  const auto g = candleGeometry(bars, vp, true, kWidth, kHeight);
  ASSERT_TRUE(g);
  const CandleColumns cols = candleColumns(bars, *g, 5000);
  ASSERT_LT(cols.slotWidth, 3);
  ASSERT_GT(cols.columns.size(), 1000u);
  // The pixel's channel of the bar's own colour and of the other one.
  auto at = [&](int x, int y, bool rising) {
    const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
    return std::pair<int, int>{rising ? p[2] : p[0], rising ? p[0] : p[2]};  // BGRA
  };
  int wrong = 0;
  for (const CandleColumn& col : cols.columns) {
    const bool rising = col.bar.close >= col.bar.open;
    const int x = static_cast<int>(std::floor(col.x));
    const int high = static_cast<int>(std::ceil(g->yOf(col.bar.high)));
    const int low = static_cast<int>(std::floor(g->yOf(col.bar.low))) - 1;
    for (const int y : {high, (high + low) / 2, low}) {
      const auto [own, other] = at(x, y, rising);
      if (own < 200 || other > 40) ++wrong;
    }
    const auto [own, other] = at(x, static_cast<int>(g->volumeTop + g->volumeHeight) - 1, rising);
    if (col.bar.volume > 0 && (own < 150 || other > 40)) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << cols.columns.size() << " columns";
}

TEST(CandleVolumeChartTest, ControlsZoomFitAndResetTheWindow) {
  test::UiTester t({.width = 600, .height = 420, .dark = true});
  auto page = std::make_unique<ChartPage>(daily(300));
  ChartPage* p = page.get();
  t.mountPage(std::move(page));
  EXPECT_EQ(barsText(t), "90 / 300 bars");

  ASSERT_TRUE(t.tap("Zoom in"));
  EXPECT_EQ(barsText(t), "64 / 300 bars");
  EXPECT_EQ(p->chart->viewport(), (CandleViewport{223, 64}));
  ASSERT_TRUE(t.tap("Fit all"));
  EXPECT_EQ(barsText(t), "300 / 300 bars");
  // Everything is in view: nothing left to zoom out or fit.
  EXPECT_FALSE(t.tap("Zoom out"));
  EXPECT_FALSE(t.tap("Fit all"));
  ASSERT_TRUE(t.tap("Reset zoom"));
  EXPECT_EQ(barsText(t), "90 / 300 bars");

  // A click on the chart selects the bar under it and draws its readout.
  Gtk::Widget* area = t.find("candle-chart-area");
  ASSERT_NE(area, nullptr);
  t.click(area, 40, 100);
  ASSERT_TRUE(p->chart->selected());
  EXPECT_GE(*p->chart->selected(), 210);
  t.screenshot("candle-chart-controls-dark");
  t.setDark(false);
  t.screenshot("candle-chart-controls-light");
}

// The zoom buttons are 28 square and 6 apart in design units, on the phone scale.
TEST(CandleVolumeChartTest, TheControlsFollowThePhoneScale) {
  struct Case {
    int width, height;
    double scale;
  };
  for (const Case& c : {Case{375, 812, 1.0}, Case{469, 1015, 1.25}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = c.width, .height = c.height});
    t.mountPage(std::make_unique<ChartPage>(daily(300)));
    ASSERT_DOUBLE_EQ(ScreenScale::factor(), c.scale);
    auto button = [&](const std::string& name) -> Gtk::Widget* {
      auto all = t.findAll([&](Gtk::Widget* w) {
        return w->get_name() == name && dynamic_cast<Gtk::Button*>(w) != nullptr;
      });
      return all.empty() ? nullptr : all.front();
    };
    Gtk::Widget* out = button("Zoom out");
    Gtk::Widget* in = button("Zoom in");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    const int side = static_cast<int>(28 * c.scale + 0.5);
    EXPECT_EQ(in->get_allocated_width(), side);
    EXPECT_EQ(in->get_allocated_height(), side);
    int outX = 0, inX = 0, y = 0;
    ASSERT_TRUE(out->translate_coordinates(t.window(), 0, 0, outX, y));
    ASSERT_TRUE(in->translate_coordinates(t.window(), 0, 0, inX, y));
    EXPECT_EQ(inX - (outX + out->get_allocated_width()), static_cast<int>(6 * c.scale + 0.5));
  }
}

// The display's own pointer, as a person moves it, reaches the chart through its windows: a
// drag pans into history, Ctrl with the wheel zooms, a click selects the bar under it.
TEST(CandleVolumeChartTest, ThePointerOfTheDisplayPansZoomsAndSelects) {
  test::UiTester t({.width = 600, .height = 420});
  auto page = std::make_unique<ChartPage>(daily(300));
  ChartPage* p = page.get();
  t.mountPage(std::move(page));
  t.settle();
  Gtk::Widget* area = t.find("candle-chart-area");
  ASSERT_NE(area, nullptr);
  const CandleViewport first = p->chart->viewport();
  test::ServerPointer pointer(t);
  pointer.moveOnto(area, std::pair{200, 100});
  pointer.run("mousedown 1");
  for (int x = 220; x <= 440; x += 20) pointer.moveOnto(area, std::pair{x, 100});
  pointer.run("mouseup 1");
  t.settle();
  EXPECT_LT(p->chart->viewport().start, first.start);
  EXPECT_EQ(p->chart->viewport().count, first.count);

  pointer.run("keydown Control_L click 4 keyup Control_L");
  t.settle();
  EXPECT_LT(p->chart->viewport().count, first.count);

  pointer.moveOnto(area, std::pair{300, 100});
  pointer.click();
  t.settle();
  EXPECT_TRUE(p->chart->selected());
}

TEST(CandleVolumeChartTest, FewOrNoBars) {
  test::UiTester t({.width = 600, .height = 420});
  t.mountPage(std::make_unique<ChartPage>(daily(5)));
  EXPECT_EQ(barsText(t), "5 / 5 bars");
  EXPECT_FALSE(t.tap("Zoom in"));
  EXPECT_FALSE(t.tap("Zoom out"));
  EXPECT_TRUE(t.tap("Reset zoom"));

  test::UiTester u({.width = 600, .height = 420});
  u.mountPage(std::make_unique<ChartPage>(CandleSeries{"NABIL", "3M", {}}));
  EXPECT_TRUE(u.hasText("No chart data available"));
  EXPECT_EQ(u.find("Zoom in"), nullptr);
}

TEST(CandleVolumeChartTest, CrossfadeFadesTheOldChartOutAndTheNewOneIn) {
  test::UiTester t({.width = 400, .height = 300});
  ChartCrossfade* fade = ChartCrossfade::create(200, 300);
  t.mount(fade->widget());
  fade->setChild(ui::text("Line chart"), "NEPSE_1D");
  t.pump();
  EXPECT_TRUE(t.hasText("Line chart"));
  Gtk::Label* candles = ui::text("Candle chart");
  fade->setChild(candles, "candle_NEPSE_1D");
  t.pump();
  // Both are on screen while the new one fades in over the old one.
  EXPECT_TRUE(t.hasText("Line chart"));
  EXPECT_LT(candles->get_opacity(), 1.0);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Line chart"); }, 3000));
  EXPECT_DOUBLE_EQ(candles->get_opacity(), 1.0);
  // New data for the same chart swaps at once.
  fade->setChild(ui::text("Candle chart, one more bar"), "candle_NEPSE_1D");
  t.pump();
  EXPECT_FALSE(t.hasText("Candle chart"));
  EXPECT_TRUE(t.hasText("Candle chart, one more bar"));
}

class TogglePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return chartStyleToggle(ctx); }
};

TEST(CandleVolumeChartTest, StyleToggleSetsAndFollowsTheChartStyle) {
  test::UiTester t({.width = 300, .height = 200});
  t.mountPage(std::make_unique<TogglePage>());
  Gtk::Widget* toggle = t.find("Chart type");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->get_tooltip_text(), "Chart type: Line");
  ASSERT_TRUE(t.tap("Candles"));
  EXPECT_EQ(t.container().read(chartStyleProvider), ChartStyle::candle);
  EXPECT_TRUE(t.pumpUntil([&] { return toggle->get_tooltip_text() == "Chart type: Candles"; }));
  // A change made elsewhere moves the switch too.
  t.container().notifier(chartStyleProvider).set(ChartStyle::line);
  t.pump();
  EXPECT_EQ(toggle->get_tooltip_text(), "Chart type: Line");
}

// On a large phone the switch grows with the design's scale, its icons and corners with it.
TEST(CandleVolumeChartTest, StyleToggleFollowsThePhoneScale) {
  test::UiTester t({.width = 480, .height = 1000});
  t.mountPage(std::make_unique<TogglePage>());
  t.settle();
  ASSERT_GT(ScreenScale::factor(), 1.2);
  Gtk::Widget* toggle = t.find("Chart type");
  ASSERT_NE(toggle, nullptr);
  for (const char* segment : {"Line", "Candles"}) {
    Gtk::Widget* w = t.find(segment);
    ASSERT_NE(w, nullptr) << segment;
    EXPECT_EQ(w->get_allocated_width(), scaledPx(30)) << segment;
    EXPECT_EQ(w->get_allocated_height(), scaledPx(30)) << segment;
  }
}

class InspectorPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return DeskStockQuickView{.symbol = "PAMC"}.build(ctx);
  }
};

TEST(CandleVolumeChartTest, QuickViewShowsTheStocksCandlesFromTheBackend) {
  test::SampleBackend backend({"--market", "closed"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto& hooks = DeskStockInspectorHooks::instance();
  const auto saved = hooks.chart;
  installDeskQuickViewChart();

  StockModel stock;
  stock.symbol = "PAMC";
  stock.ltp = 512;
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<InspectorPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               deskLiveStockProvider.overrideWith([stock](Ref&, const std::string& symbol) {
                 return deskFindLiveStock({stock}, symbol);
               })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("quick-view-chart") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("1D"));
  EXPECT_FALSE(t.container().read(candleChartProvider("PAMC")).series.candles.empty());

  // A live price folded into the last bar reaches the chart shown: the timeframe control and the
  // chart stay under the pointer.
  t.settle();
  Gtk::Widget* day = t.findShown("1D");
  Gtk::Widget* chart = t.find("quick-view-chart");
  const auto last = [&] {
    return t.container().read(candleChartProvider("PAMC")).series.candles.back().close;
  };
  const double price = last() + 7.25;
  const CandleTime at = t.container().read(candleChartProvider("PAMC")).series.candles.back().time;
  t.container().notifier(candleChartProvider("PAMC")).onLiveTick(LiveTick{price, at});
  ASSERT_TRUE(t.pumpUntil([&] { return last() == price; }, 5000));
  t.settle();
  EXPECT_EQ(t.findShown("1D"), day);
  EXPECT_EQ(t.find("quick-view-chart"), chart);

  // Another timeframe loads the daily bars of a month.
  ASSERT_TRUE(t.tap("1M"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const CandleChartState& s = t.container().read(candleChartProvider("PAMC"));
        return !s.isLoading && s.series.label == "1M";
      },
      20000));
  const CandleChartState& month = t.container().read(candleChartProvider("PAMC"));
  EXPECT_EQ(month.timeframe, CandleTimeframe::oneMonth);
  EXPECT_GT(month.series.candles.size(), 15u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("quick-view-chart") != nullptr; }, 5000));
  t.screenshot("desk-quick-view-candles-light");
  hooks.chart = saved;
}

// With the backend down the quick look's chart reads as the stock page's does: the error with
// Retry, never an empty chart; Retry asks again.
TEST(CandleVolumeChartTest, QuickViewChartThatFailedToLoadOffersRetry) {
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:9";  // nothing listens there
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto& hooks = DeskStockInspectorHooks::instance();
  const auto saved = hooks.chart;
  installDeskQuickViewChart();
  StockModel stock;
  stock.symbol = "PAMC";
  stock.ltp = 512;
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<InspectorPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               deskLiveStockProvider.overrideWith([stock](Ref&, const std::string& symbol) {
                 return deskFindLiveStock({stock}, symbol);
               })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("quick-view-chart-error") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Couldn't load"));
  EXPECT_FALSE(t.hasText("No chart data"));
  t.settle();
  t.screenshot("desk-quick-view-chart-failed-light");
  // Retry asks again (nothing answers, so the same error comes back at once).
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("quick-view-chart-error") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Retry"));
  hooks.chart = saved;
}

}  // namespace
}  // namespace veltaro
