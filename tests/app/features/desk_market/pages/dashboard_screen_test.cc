// The home page against the sample backend: the live NEPSE index and its updates.
#include "app/features/desk_market/pages/dashboard_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include <cairomm/surface.h>
#include <gtkmm/label.h>

#include <map>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/root/home_page_hooks.h"
#include "app/core/state/connection_state.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/desk_market/widgets/home_share_cards.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/repositories/market_repository_v2.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market/utils/home_share.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::string labelText(test::UiTester& t, const std::string& name) {
  auto* label = dynamic_cast<Gtk::Label*>(t.find(name));
  return label ? std::string(label->get_text()) : std::string();
}

// Counts the index chart's requests.
class CountingChartService : public ChartDataServiceV2 {
 public:
  using ChartDataServiceV2::ChartDataServiceV2;
  void fetchChartData(const std::string& freshnessKey, const std::string& indexKey,
                      const std::string& code, LifetimeToken owner,
                      std::function<void(ChartFetchResult)> done) override {
    ++fetches;
    ChartDataServiceV2::fetchChartData(freshnessKey, indexKey, code, std::move(owner),
                                       std::move(done));
  }
  int fetches = 0;
};

// Under another page the home's chart asks for no points as the pushes come; back on top, it
// asks at once.
TEST(DashboardScreen, TheIndexChartRestsUnderAnotherPage) {
  test::SampleBackend backend({"--market", "open", "--push-ms", "1000"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto chart = std::make_shared<CountingChartService>(client);
  test::UiTester t({.width = 400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               chartDataServiceProvider.overrideWithValue(chart)});
  ASSERT_TRUE(t.pumpUntil([&] { return chart->fetches >= 1; }, 20000));
  t.host()->push(std::make_unique<test::OpenerPage>([](ui::BuildContext&) {}));
  t.settle();
  const int under = chart->fetches;
  // Pushes keep coming meanwhile (the chart follows them every 3 s on top).
  const auto asOf = [&] {
    const auto& s = t.container().read(marketSummaryStreamProvider);
    return s ? s->freshnessKey() : std::nullopt;
  };
  const auto before = asOf();
  EXPECT_TRUE(t.pumpUntil([&] { return asOf() != before; }, 5000));
  t.pumpUntil([] { return false; }, 4000);
  EXPECT_EQ(chart->fetches, under);
  ASSERT_TRUE(t.host()->pop());
  EXPECT_TRUE(t.pumpUntil([&] { return chart->fetches > under; }, 2000));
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
  // The phone's design sizes follow its scale (400x900: a sixteenth larger): the chart's box
  // 226 high, the line chart 220 within it, the picker's menu rows 40 high and the menu 160 to
  // 260 wide.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  // The app bar is 60 high, the bottom bar 62.
  ASSERT_NE(t.find("home-app-bar"), nullptr);
  EXPECT_EQ(t.find("home-app-bar")->get_allocated_height(), scaledPx(60));
  ASSERT_NE(t.find("home-bottom-bar"), nullptr);
  EXPECT_EQ(t.find("home-bottom-bar")->get_allocated_height(), scaledPx(62));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("NEPSE_1D") != nullptr; }, 20000));
  {
    Gtk::Widget* line = t.find("NEPSE_1D");
    EXPECT_EQ(line->get_allocated_height(), scaledPx(220));
    Gtk::Widget* box = line->get_parent();
    while (box != nullptr &&
           g_object_get_data(G_OBJECT(box->gobj()), "vx-chart-crossfade") == nullptr)
      box = box->get_parent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_allocated_height(), scaledPx(226));
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Index picker") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("Index picker"));
  t.settle();
  {
    auto rows =
        t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-menu-item"); });
    ASSERT_FALSE(rows.empty());
    for (Gtk::Widget* row : rows) EXPECT_EQ(row->get_allocated_height(), scaledPx(40));
    auto menus =
        t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-menu"); });
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_GE(menus.front()->get_allocated_width(), scaledPx(160));
    EXPECT_LE(menus.front()->get_allocated_width(), scaledPx(260));
  }
  t.key(GDK_KEY_Escape);
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market Open"); }, 10000));
  EXPECT_TRUE(t.hasText("Top Gainers"));
  EXPECT_TRUE(t.hasText("Market Summary"));
  // The bottom bar: Portfolio and Watchlist draw their pictures, 22 px, the others a glyph.
  for (const auto& [slot, picture] : std::vector<std::pair<std::string, bool>>{
           {"Portfolio", true}, {"Watchlist", true}, {"Services", false}, {"Profile", false}}) {
    Gtk::Widget* tap = t.find(slot);
    ASSERT_NE(tap, nullptr) << slot;
    auto glyphs = t.findAll([&](Gtk::Widget* w) {
      return dynamic_cast<Gtk::Image*>(w) != nullptr && w->is_ancestor(*tap);
    });
    EXPECT_EQ(glyphs.empty(), picture) << slot;
    if (picture) {
      auto pictures = t.findAll([&](Gtk::Widget* w) {
        return w->is_ancestor(*tap) && w->get_allocated_width() == 22 &&
               w->get_allocated_height() == 22;
      });
      EXPECT_FALSE(pictures.empty()) << slot;
    }
  }
  // A live index event moves the value on screen.
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        const std::string now = labelText(t, "Index value");
        return !now.empty() && now != first;
      },
      20000))
      << "still " << first;
  // The status badge is the live green only while the data flows: with the stream waiting to
  // reconnect it turns to the neutral colour and back to green once pushes come again.
  {
    auto badgeGreen = [&] {
      Gtk::Widget* badge = t.find("Market status");
      if (badge == nullptr) return false;
      const std::string path = t.screenshot("home-400-badge");
      auto png = Cairo::ImageSurface::create_from_png(path);
      int x = 0, y = 0;
      if (!badge->translate_coordinates(t.window(), 4, badge->get_allocated_height() / 2, x, y))
        return false;
      png->flush();
      const unsigned char* px = png->get_data() + y * png->get_stride() + x * 4;  // B, G, R, A
      return px[1] > px[0] + 40 && px[1] > px[2] + 40;
    };
    ConnectionMonitor& monitor = *t.container().notifier(connectionStateProvider).monitor();
    monitor.streamState(StreamState::open);
    monitor.streamEvent();
    ASSERT_TRUE(t.pumpUntil(badgeGreen, 5000));
    monitor.streamState(StreamState::waiting);
    EXPECT_TRUE(t.pumpUntil([&] { return !badgeGreen(); }, 5000));
    EXPECT_TRUE(t.hasText("Market Open"));
    monitor.streamState(StreamState::open);
    monitor.streamEvent();
    EXPECT_TRUE(t.pumpUntil(badgeGreen, 5000));
  }
  t.screenshot("home-400-light");
  t.setDark(true);
  t.screenshot("home-400-dark");
  t.resize(1280, 900);
  t.screenshot("home-1280-dark");
  t.setDark(false);
  t.screenshot("home-1280-light");

  // The index's share card, made on the phone: its chart 200 high and the day's cells 96 wide.
  t.resize(400, 900);
  t.settle();
  ASSERT_GT(ScreenScale::factor(), 1.05);
  t.mount(indexShareCard(t.container()));
  ASSERT_NE(t.find("share-index-chart"), nullptr);
  EXPECT_EQ(t.find("share-index-chart")->get_allocated_height(), scaledPx(200));
  ASSERT_NE(t.findText("OPEN"), nullptr);
  EXPECT_EQ(t.findText("OPEN")->get_parent()->get_allocated_width(), scaledPx(96));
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

// The day's orders, set by the test (the sample backend has no cloud functions).
class HandOrders : public SupplyDemandNotifier {
 public:
  static SupplyDemandResponse orders(int more) {
    SupplyDemandResponse r;
    for (const char* symbol : {"NABIL", "UPPER", "NICA"}) {
      r.demandList.push_back({.symbol = symbol, .totalQuantity = 5000 + more, .totalOrder = 40});
      r.supplyList.push_back({.symbol = symbol, .totalQuantity = 3000 + more, .totalOrder = 20});
    }
    return r;
  }
  AppState<SupplyDemandResponse> build() override {
    return AppState<SupplyDemandResponse>::success(orders(0));
  }
  void show(int more) { setState(AppState<SupplyDemandResponse>::success(orders(more))); }
};

// The phone home at 900 px with prices pushed every 300 ms: the header's controls and share
// button, the leader cards, "Top Demand" and "Market Summary" stay the widgets shown over five
// pushes and take the new figures in place, and the demand and supply pager stays on the card
// the user slid to.
TEST(DashboardScreen, PushesChangeTheHomeInPlaceAndKeepTheCardSlidTo) {
  test::SampleBackend backend({"--market", "open", "--push-ms", "300"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());

  test::UiTester t({.width = 900, .height = 900, .dark = false});
  HandOrders* orders = nullptr;
  t.mountPage(
      std::make_unique<DashboardScreen>(),
      {veltaroApiClientProvider.overrideWithValue(client), supplyDemandProvider.overrideWith([&] {
         auto n = std::make_unique<HandOrders>();
         orders = n.get();
         return n;
       })});
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return labelText(t, "Index value") != "--" && t.hasText("Market Open") &&
               t.findText("Top Demand") != nullptr && t.findText("Total Turnover") != nullptr &&
               t.find("Index picker") != nullptr;
      },
      30000))
      << labelText(t, "Index value") << " open " << t.hasText("Market Open") << " demand "
      << (t.findText("Top Demand") != nullptr) << " totals "
      << (t.findText("Total Turnover") != nullptr) << " picker "
      << (t.find("Index picker") != nullptr);
  t.settle();

  // Slides the demand and supply pager to its second card.
  auto pagerOf = [&](Gtk::Widget* w) -> Gtk::Widget* {
    for (; w != nullptr; w = w->get_parent()) {
      if (w->get_name() == "slider-pager") return w;
    }
    return nullptr;
  };
  Gtk::Widget* pager = pagerOf(t.findText("Top Demand"));
  ASSERT_NE(pager, nullptr);
  auto dots = t.findAll([&](Gtk::Widget* w) {
    return w->get_name() == "slider-dot-1" && w->is_ancestor(*pager->get_parent());
  });
  ASSERT_EQ(dots.size(), 1u);
  t.click(dots.front());
  // (The pager is looked for anew each time: a push may have built another.)
  ASSERT_TRUE(t.pumpUntil([&] { return pagerOf(t.findText("Top Supply")) != nullptr; }));
  t.settle();
  pager = pagerOf(t.findText("Top Supply"));

  // The widgets a push used to build again, by what they show.
  const std::vector<std::string> names = {"Index picker", "Timeframe", "Index value",
                                          "Market status", "Index figures"};
  // (Of the pager's cards, the one shown.)
  const std::vector<std::string> texts = {"Market Summary", "Total Turnover", "Top Supply",
                                          "Top Gainers", "Turnover Leaders"};
  auto shown = [&] {
    std::map<std::string, Gtk::Widget*> out;
    for (const auto& n : names) out[n] = t.find(n);
    for (const auto& x : texts) out[x] = t.findText(x);
    int share = 0;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return w->get_name() == "Share"; }))
      out["Share " + std::to_string(share++)] = w;
    return out;
  };
  const auto before = shown();
  for (const auto& [what, widget] : before) EXPECT_NE(widget, nullptr) << what;
  // The figures of the day's totals, to see them move.
  auto summaryTexts = [&] {
    std::vector<std::string> out;
    Gtk::Label* title = t.findText("Market Summary");
    if (title == nullptr) return out;
    Gtk::Widget* card = title->get_parent();
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           return dynamic_cast<Gtk::Label*>(w) != nullptr && w->is_ancestor(*card);
         })) {
      out.push_back(dynamic_cast<Gtk::Label*>(w)->get_text());
    }
    return out;
  };
  const auto totals = summaryTexts();
  int pushes = 0;
  auto sub =
      t.container().listen(marketSummaryStreamProvider, [&](const std::optional<MarketSummary>&) {
        // New orders come with the pushes.
        if (orders != nullptr) orders->show(++pushes);
      });
  ASSERT_TRUE(t.pumpUntil([&] { return pushes >= 5; }, 30000));
  t.settle();
  EXPECT_EQ(shown(), before);
  // Still on the card slid to.
  EXPECT_EQ(pagerOf(t.findText("Top Supply")), pager);
  EXPECT_EQ(t.findText("Top Demand"), nullptr);
  EXPECT_NE(summaryTexts(), totals);
  EXPECT_TRUE(t.hasText(formatSupplyDemandQuantity(3000 + pushes)));  // the card slid to
  t.screenshot("home-900-after-pushes-light");
}

// With no backend to reach, the day's totals say they could not load instead of spinning on.
TEST(DashboardScreen, TheMarketSummarySaysItFailedWhileTheBackendCannotBeReached) {
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:9";  // nothing listens there
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  test::UiTester t({.width = 900, .height = 900});
  // (No summary kept from an earlier test either.)
  if (auto box = BoxStore::instance().box(MarketRepositoryV2::kBox)) {
    bool cleared = false;
    box->clear([&](Outcome<void>) { cleared = true; });
    ASSERT_TRUE(t.pumpUntil([&] { return cleared; }));
  }
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load market summary"); }, 30000));
  EXPECT_EQ(t.findText("Total Turnover"), nullptr);
}

// What a feature above the home adds to it (the feedback prompt) is made with the home, attached
// once it shows and detached when it goes.
TEST(DashboardScreen, AttachesWhatFeaturesAboveItAddWhileItIsShown) {
  struct Counts {
    int attached = 0;
    int detached = 0;
  };
  struct Companion : HomeCompanion {
    explicit Companion(std::shared_ptr<Counts> counts) : counts(std::move(counts)) {}
    void attach(ui::Page&, ProviderContainer&) override { ++counts->attached; }
    void detach() override { ++counts->detached; }
    std::shared_ptr<Counts> counts;
  };
  struct MakerReset {
    ~MakerReset() { setHomeCompanionMaker({}); }
  } reset;
  auto counts = std::make_shared<Counts>();
  setHomeCompanionMaker([counts] { return std::make_unique<Companion>(counts); });
  {
    test::UiTester t({.width = 400, .height = 900, .dark = false});
    t.mountPage(std::make_unique<DashboardScreen>());
    ASSERT_TRUE(t.pumpUntil([&] { return counts->attached == 1; }));
    EXPECT_EQ(counts->detached, 0);
  }
  EXPECT_EQ(counts->attached, 1);
  EXPECT_EQ(counts->detached, 1);  // the home is disposed with the window
}

}  // namespace
}  // namespace veltaro
