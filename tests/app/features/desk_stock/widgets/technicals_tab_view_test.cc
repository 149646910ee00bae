// The Technical Edge tab against the sample backend: every card of a known stock at 900 px in
// both themes, the verdict's votes, the share image and text, and an unknown stock's sentence.
#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"

#include <cmath>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_stock/widgets/desk_stock_technicals.h"
#include "app/features/desk_stock/widgets/edge_cards.h"
#include "app/features/desk_stock/widgets/edge_paint.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class TechnicalsTabViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    backend = new test::SampleBackend({"--market", "open", "--replay-speed", "60"});
  }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }

  void open(test::UiTester& t, const std::string& symbol, std::vector<Override> extra = {}) {
    ApiClientSettings settings;
    settings.baseUrl = backend->baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    FunctionsSettings functions;
    functions.projectId = kCloudProjectId;
    functions.origin = backend->baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
    CloudServices cloud;
    cloud.functions =
        std::make_shared<HttpsCloudFunctions>(functions, test::sampleUserTokens(*backend));
    std::vector<Override> overrides{veltaroApiClientProvider.overrideWithValue(client),
                                    cloudServicesProvider.overrideWithValue(cloud)};
    overrides.insert(overrides.end(), extra.begin(), extra.end());
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    host = Gtk::make_managed<ui::PageHost>(container.get());
    t.mount(host);
    router = std::make_unique<Router>(appRouterConfig([] { return true; }));
    router->start();
    sync = std::make_unique<RouterPageSync>(*router, *host, routePageTable());
    router->push(StockDetailRoute{.symbol = symbol}.location());
    t.pump();
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("Technical Edge") != nullptr; }, 20000));
    ASSERT_TRUE(t.tap("Technical Edge"));
  }

  static test::SampleBackend* backend;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<Router> router;
  std::unique_ptr<RouterPageSync> sync;
};
test::SampleBackend* TechnicalsTabViewTest::backend = nullptr;

TEST_F(TechnicalsTabViewTest, ShowsEveryCardOfAStockAndSharesIt) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  open(t, "PAMC");
  // The sample backend sends every section; the market is open, so the live card shows too.
  const std::vector<std::string> cards = {
      "summary-header", "verdict-card",       "capitalization-strip", "live-card",
      "proof-chart",    "section-Indicators", "section-Candles",      "last-candle",
      "levels-card",    "levels-ladder",      "volume-card",          "seasonality-card",
      "predict-card",   "rsi-series",         "macd-series",          "bollinger-series",
      "dow-row"};
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        for (const auto& name : cards) {
          if (!t.find(name)) return false;
        }
        return true;
      },
      30000))
      << [&] {
           std::string missing;
           for (const auto& name : cards) {
             if (!t.find(name)) missing += name + " ";
           }
           return missing;
         }();
  EXPECT_TRUE(t.hasText("Technical read"));
  EXPECT_TRUE(t.hasText("PRICE \u2014 3 MONTHS"));
  EXPECT_TRUE(t.hasText("Key levels"));
  EXPECT_TRUE(t.hasText("This month in history"));
  EXPECT_TRUE(t.hasText("Next day odds"));
  EXPECT_EQ(t.find("technicals-error"), nullptr);

  // The votes unfold and fold again.
  ASSERT_TRUE(t.tap("verdict-toggle"));
  t.pump();
  EXPECT_TRUE(t.hasText("Hide the votes"));
  EXPECT_TRUE(t.find("verdict-votes")->get_visible());
  EXPECT_TRUE(t.hasText("MACD histogram"));
  // New figures rebuild the card; the votes stay unfolded.
  auto* oldCard = t.find("verdict-card");
  bool refreshed = false;
  container->notifier(stockSignalsProvider("PAMC")).refresh([&] { refreshed = true; });
  ASSERT_TRUE(t.pumpUntil(
      [&] { return refreshed && t.find("verdict-card") && t.find("verdict-card") != oldCard; },
      20000));
  EXPECT_TRUE(t.hasText("Hide the votes"));
  ASSERT_NE(t.find("verdict-votes"), nullptr);
  EXPECT_TRUE(t.find("verdict-votes")->get_visible());
  // The live dot breathes on the shared pulse timer.
  ASSERT_NE(t.find("edge-live-dot"), nullptr);
  EXPECT_GT(ui::pulsingWidgets(), 0);

  t.screenshot("technical-edge-900-dark");
  t.setDark(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("proof-chart") != nullptr; }, 20000));
  t.screenshot("technical-edge-900-light");

  // Sharing renders the share card and offers it with the summary text.
  std::string sharedText, sharedFile;
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string& file,
                                                const std::string&, const std::string& text,
                                                std::function<void()> finished) {
    sharedFile = file;
    sharedText = text;
    finished();
  });
  ASSERT_NE(BrandedShareScope::maybeOf(t.find("summary-header")), nullptr);
  ASSERT_TRUE(t.tap("Share"));
  ASSERT_TRUE(t.pumpUntil([&] { return !sharedText.empty(); }, 30000));
  BrandedShareScope::setPresenterForTesting({});
  EXPECT_EQ(sharedText.rfind("PAMC", 0), 0u);
  EXPECT_NE(sharedText.find("Full technicals on Veltaro"), std::string::npos);
  EXPECT_FALSE(sharedFile.empty());
}

TEST(EdgeLiveDot, BreathesFromFaintToFullAndBackEvery1100Ms) {
  const std::vector<std::pair<double, double>> cases = {{0, 0.35},     {550, 0.675}, {1100, 1.0},
                                                        {1650, 0.675}, {2200, 0.35}, {-50, 0.35}};
  for (const auto& [ms, opacity] : cases)
    EXPECT_NEAR(technicals::liveDotOpacity(ms), opacity, 1e-9) << ms;
}

TEST(EdgeSeasonalityCard, ASectorShownForAStockSaysWhy) {
  // The backend's reason when it gives one, else the stock's own fallback sentence.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"",
       "NABIL has too little history for month by month stats, so these are its sector numbers."},
      {"Only 3 years \u2014 too few", "Only 3 years, too few"}};
  for (const auto& [why, shown] : cases) {
    test::UiTester t({.width = 420, .height = 700, .dark = false});
    SeasonalityBrief brief{
        .raw = {{"currentMonth",
                 {{"bsMonth", 9}, {"monthName", "Poush"}, {"years", 8}, {"avgPct", 1.2}}},
                {"substituted", true},
                {"sector", "Commercial Banks"},
                {"why", why}}};
    t.mount(technicals::edgeSeasonalityCard(brief, "NABIL", {}));
    EXPECT_TRUE(t.hasText("Showing Commercial Banks, not NABIL")) << why;
    EXPECT_TRUE(t.hasText(shown)) << why;
    EXPECT_TRUE(t.hasText(
        "Past months, not a forecast. Costs of about 1.4% per round trip are not included."));
  }
}

// The card's link keeps a scaled 4 above and below it: on a tall phone window the row grows.
TEST(EdgeSeasonalityCard, TheLinksInsetsFollowTheScreenScale) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  const double factor = ScreenScale::factor();
  SeasonalityBrief brief{
      .raw = {{"currentMonth",
               {{"bsMonth", 9}, {"monthName", "Poush"}, {"years", 8}, {"avgPct", 1.2}}}}};
  auto linkHeight = [&](double scale) {
    ScreenScale::set(scale);
    Gtk::Widget* card = technicals::edgeSeasonalityCard(brief, "NABIL", {});
    ScreenScale::set(factor);
    t.mount(card);
    t.settle();
    Gtk::Widget* link = t.find("open-seasonality");
    int least = 0, natural = 0;
    if (link != nullptr) link->get_preferred_height(least, natural);
    return least;
  };
  const int one = linkHeight(1), twice = linkHeight(2);
  ASSERT_GT(one, 0);
  EXPECT_EQ(twice - one, 8);  // 4 more above and 4 more below
}

TEST_F(TechnicalsTabViewTest, AnUnknownStockSaysSoWithARetry) {
  test::UiTester t({.width = 900, .height = 800, .dark = false});
  open(t, "nosuch");
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("No technical data for this stock yet."); }, 20000));
  EXPECT_NE(t.find("Try again"), nullptr);
  t.screenshot("technical-edge-unknown-900-light");
}

// The share card made before its price series is in: the chart comes once the series arrives,
// while the image is laid out (the card once read the series once and kept "Loading chart…").
TEST_F(TechnicalsTabViewTest, TheShareCardFollowsItsSeries) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  ApiClientSettings settings;
  settings.baseUrl = backend->baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  ProviderContainer local({veltaroApiClientProvider.overrideWithValue(client)});
  StockSignals record;
  record.symbol = "PAMC";
  record.ltp = 500;
  record.changePct = 10;
  t.mount(technicals::shareCard(local, record));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("proof-chart") != nullptr; }, 20000));
  EXPECT_FALSE(t.hasText("Loading chart\u2026"));
  // The 24-point price and the 16-point change stand on one text baseline.
  EXPECT_TRUE(t.hasText("Upper circuit"));
  auto* priceRow = dynamic_cast<Gtk::Container*>(t.find("share-price-row"));
  ASSERT_NE(priceRow, nullptr);
  std::vector<int> baselines;
  for (Gtk::Widget* w : priceRow->get_children()) {
    if (!GTK_IS_LABEL(w->gobj())) continue;
    // A label placed on the row's baseline knows it; one merely lined up has none.
    const int own = gtk_widget_get_allocated_baseline(w->gobj());
    baselines.push_back(own < 0 ? -1 : w->get_allocation().get_y() + own);
  }
  ASSERT_EQ(baselines.size(), 2u);
  EXPECT_NE(baselines[0], -1);
  EXPECT_EQ(baselines[1], baselines[0]);
  t.mount(ui::gap(0));  // the card goes before the container it watches
}

// Chart loads that wait until the test lets them through.
class HeldCharts : public PriceChartRepository {
 public:
  using PriceChartRepository::PriceChartRepository;
  void fetchSeries(const std::string& symbol, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point> from,
                   std::optional<int> limit, LifetimeToken owner,
                   std::function<void(Outcome<OhlcSeries>)> done) override {
    held.push_back([=, this] {
      PriceChartRepository::fetchSeries(symbol, timeframe, from, limit, owner, done);
    });
  }
  void release() {
    auto calls = std::move(held);
    held.clear();
    for (auto& call : calls) call();
  }
  std::vector<std::function<void()>> held;
};

// An image rendered ahead of time while the price series was still on its way shows "Loading
// chart…": it is dropped when the series lands and the next one is rendered with the chart.
TEST_F(TechnicalsTabViewTest, AnImageRenderedBeforeTheSeriesLandsIsRenderedAgain) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  ApiClientSettings settings;
  settings.baseUrl = backend->baseUrl();
  auto charts = std::make_shared<HeldCharts>(
      std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  open(t, "PAMC",
       {priceChartRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<PriceChartRepository>(charts))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("summary-header") != nullptr; }, 30000));
  BrandedShareScope* scope = BrandedShareScope::maybeOf(t.find("summary-header"));
  ASSERT_NE(scope, nullptr);
  // The chart's load is asked for once the card is built, which can come a turn after the header.
  ASSERT_TRUE(t.pumpUntil([&] { return !charts->held.empty(); }, 20000));
  t.advance(std::chrono::milliseconds(300));
  ASSERT_TRUE(t.pumpUntil([&] { return scope->cachedFile().has_value(); }, 20000));
  const std::string early = *scope->cachedFile();
  const int captures = scope->captures();

  charts->release();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("proof-chart") != nullptr; }, 20000));
  EXPECT_FALSE(scope->cachedFile().has_value());
  t.advance(std::chrono::milliseconds(300));
  ASSERT_TRUE(t.pumpUntil([&] { return scope->cachedFile().has_value(); }, 20000));
  EXPECT_NE(*scope->cachedFile(), early);
  EXPECT_EQ(scope->captures(), captures + 1);
}

// The verdict gauge's shaded arc is one band: every pixel along its middle is fully covered (a
// seam between two shades would let the card show through as a hairline), and it runs from the
// first colour at its start to the last at its end.
TEST(TechSweepArcTest, ShadesTheArcAsOneSeamlessBand) {
  const int size = 128;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  const double r = (size - 10) / 2.0 - 2;
  {
    auto cr = Cairo::Context::create(surface);
    paintTechSweepArc(cr, size / 2.0, size / 2.0, r, 10,
                      {Color::hex(0xDC2626), Color::hex(0xD97706), Color::hex(0x16A34A)});
  }
  surface->flush();
  const unsigned char* data = surface->get_data();
  const int stride = surface->get_stride();
  // ARGB32 in memory order B, G, R, A (little-endian).
  auto pixel = [&](double degrees) {
    const double a = degrees * M_PI / 180;
    const int x = static_cast<int>(std::floor(size / 2.0 + r * std::cos(a)));
    const int y = static_cast<int>(std::floor(size / 2.0 + r * std::sin(a)));
    return data + y * stride + x * 4;
  };
  for (double d = 151; d <= 389; d += 0.25) {
    ASSERT_EQ(pixel(d)[3], 255) << "a seam at " << d << " degrees";
  }
  EXPECT_GT(pixel(152)[2], pixel(152)[1]);  // red at the start
  EXPECT_GT(pixel(388)[1], pixel(388)[2]);  // green at the end
}

}  // namespace
}  // namespace veltaro
