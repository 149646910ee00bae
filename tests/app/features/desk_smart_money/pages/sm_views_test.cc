// The desktop smart-money views in their pages: the heatmap from the overview to a sector, its
// stock and broker inspectors, and a failed period shown as a failure with a retry; the
// sector-wise view's sides and its failure; slow accumulation and dominance on the sample
// backend with search, selection and the inspector. Screenshots at 1280 and 1100 px, both themes.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <array>

#include "app/core/router/app_routes.h"
#include "app/features/broker_dominance/pages/broker_dominance_page.h"
#include "app/features/broker_intelligence/pages/aggressive_holding_page.h"
#include "app/features/broker_intelligence/pages/broker_share_pages.h"
#include "app/features/broker_intelligence/pages/matching_buy_sell_page.h"
#include "app/features/broker_tools/pages/broker_heatmap_page.h"
#include "app/features/broker_tools/pages/sectorwise_broker_data_page.h"
#include "app/features/broker_tools/pages/slow_accumulation_page.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/pointer_drag.h"

namespace veltaro {
namespace {

// Answers both sides of a period from fixed rows and calls done before fetchRows returns, so
// whatever a test wants the answer to be must be set before the page asks. The base gets a null
// pointer because this override never needs it.
class Sides : public AccumulationDistributionRepository {
 public:
  Sides() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery&, std::vector<AccDistEntry>, LifetimeToken,
                 std::function<void(AccDistResponse)> done) override {
    // Counted before the failure check, so failed requests count too.
    ++asked;
    if (fail) {
      done(AccDistResponse::failure("1_day", "Network error: offline"));
      return;
    }
    AccDistResponse r;
    r.dateRange = "2026-12-17 to 2026-12-17";
    // The expected texts rest on these rows. They work out at Rs 500 a unit: UPPER trades 100 +
    // 1,600 + 2,000 = 3,700 units, or 18.50 L, while NABIL and SCB trade 3,300 together, or 16.50
    // L.
    if (distribution) {
      r.entries = {test::brokerRow("UPPER", "21", 100, 1'600),
                   test::brokerRow("NABIL", "44", 0, 900)};
    } else {
      r.entries = {test::brokerRow("NABIL", "58", 1'500, 100), test::brokerRow("SCB", "58", 800, 0),
                   test::brokerRow("UPPER", "7", 2'000, 0)};
    }
    done(r);
  }
  // Lets a test compare two moments and prove that nothing was fetched between them.
  int asked = 0;
  // Read on every request, so a test can break or mend the source between two loads of the same
  // page.
  bool fail = false;
};

// Puts NABIL and SCB in one sub-index and UPPER in the other. The ids must match those given to
// the available sub-indices in overrides().
class FixedSubIndexMap : public SymbolSubIndexMapNotifier {
 public:
  SymbolSubIndexMap build() override { return {{"NABIL", 1}, {"SCB", 1}, {"UPPER", 2}}; }
};

MarketIndexModel index(std::int64_t id, std::string name) {
  MarketIndexModel m;
  m.id = id;
  m.index = std::move(name);
  return m;
}

// The test keeps its own pointer to the same Sides the page reads, so it can change fail or read
// asked while the page is up. The pointer is converted to the base type because the provider is
// declared for the repository, not for the fake.
std::vector<Override> overrides(std::shared_ptr<Sides> sides) {
  return {
      accumulationDistributionRepositoryProvider.overrideWithValue(
          std::shared_ptr<AccumulationDistributionRepository>(sides)),
      test::fakeBrokerNames(),
      test::fakeBrokerHouses(),
      test::fakeBrokerSectors(),
      symbolToSubIndexMapProvider.overrideWith([] { return std::make_unique<FixedSubIndexMap>(); }),
      accDistAvailableSubIndicesProvider.overrideWithValue(std::vector<MarketIndexModel>{
          index(1, "Banking SubIndex"), index(2, "Hydro Power Sub-Index")})};
}

// Settles after each resize so that the picture shows the new layout, and ends at 1280 so that the
// caller goes on at the width it started with. It checks nothing itself.
void shots(test::UiTester& t, const std::string& name, bool dark) {
  const std::string theme = dark ? "dark" : "light";
  t.resize(1280, 900);
  t.settle();
  t.screenshot(name + "-1280-" + theme);
  t.resize(1100, 900);
  t.settle();
  t.screenshot(name + "-1100-" + theme);
  t.resize(1280, 900);
  t.settle();
}

TEST(SmHeatmapDesk, OverviewSectorAndInspectors) {
  // Each theme gets a new tester and a new source, so no selection or request count carries over
  // from the first round.
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    auto sides = std::make_shared<Sides>();
    t.mountPage(std::make_unique<BrokerHeatmapPage>(), overrides(sides));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector ranking"); }));
    EXPECT_TRUE(t.hasText("Sector map"));
    EXPECT_TRUE(t.hasText("Net flow by sector"));
    // Hydro turns over 18.50 L, banking 16.50 L: hydro ranks first and is the first pane row.
    EXPECT_TRUE(t.hasText("Rs 18.50 L"));
    EXPECT_NE(t.find("hm-sector-1"), nullptr);
    EXPECT_TRUE(t.hasText("Nothing selected"));
    // A tile under the resting pointer is lit (its fill moved toward its text colour).
    Gtk::Widget* map = t.find("hm-map");
    ASSERT_NE(map, nullptr);
    // Draws the map into a memory image and returns three of the four bytes of one pixel. The
    // order of the channels does not matter, since results are only compared with each other.
    auto pixelAt = [&](int x, int y) {
      auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, map->get_allocated_width(),
                                                 map->get_allocated_height());
      gtk_widget_draw(map->gobj(), Cairo::Context::create(surface)->cobj());
      // Cairo must finish pending drawing before the image's bytes are read directly.
      surface->flush();
      // Rows are a stride apart, which may be more than width * 4, and each pixel takes 4 bytes.
      const unsigned char* px = surface->get_data() + y * surface->get_stride() + x * 4;
      return std::array<int, 3>{px[0], px[1], px[2]};
    };
    const int hx = 40, hy = map->get_allocated_height() / 2;
    // Has to be read before the pointer moves, as it is the unlit colour the later reading is
    // compared with.
    const auto resting = pixelAt(hx, hy);
    test::pointerAcross(map, GDK_MOTION_NOTIFY, hx);
    t.pump();
    EXPECT_NE(pixelAt(hx, hy), resting);
    shots(t, "sm-heatmap", dark);

    // Taken once the overview has loaded; the check at the end of the round compares against it
    // after every move between sector, stock and broker.
    const int asked = sides->asked;
    ASSERT_TRUE(t.tap("hm-sector-2"));  // Commercial Banks
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top buying brokers"); }));
    EXPECT_TRUE(t.hasText("Top selling brokers"));
    EXPECT_TRUE(t.hasText("Buy and sell pressure"));
    EXPECT_TRUE(t.hasText("Net buying"));
    // The wide inspector opens on the sector's most net-bought stock (SCB: +4.00 L).
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("hm-stock-SCB") != nullptr; }));
    // NABIL was bought more, 1,500 units, but 100 + 900 sold leave it 500 net, behind SCB's 800.
    EXPECT_TRUE(t.hasText("Buying it"));
    shots(t, "sm-heatmap-sector", dark);
    // The room a 1280 px window leaves beside the open rail keeps the inspector pane.
    t.resize(1044, 900);
    t.settle();
    EXPECT_NE(t.find("hm-stock-SCB"), nullptr);
    t.resize(1280, 900);
    t.settle();
    // A broker of the stock moves the inspector to the broker, and one of its stocks back.
    auto named = [&](const std::string& prefix) {
      auto all = t.findAll([&](Gtk::Widget* w) { return w->get_name().rfind(prefix, 0) == 0; });
      return all.empty() ? std::string() : std::string(all.front()->get_name());
    };
    const std::string broker = named("sm-mini-Fifty");
    ASSERT_FALSE(broker.empty());
    ASSERT_TRUE(t.tap(broker));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("hm-broker-58") != nullptr; }));
    EXPECT_TRUE(t.hasText("Net bought"));
    // Broker 58 bought both bank stocks, so this leads to a different stock from the one the
    // inspector came from.
    ASSERT_TRUE(t.tap("sm-mini-NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("hm-stock-NABIL") != nullptr; }));
    ASSERT_TRUE(t.tap("hm-all-sectors"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector ranking"); }));
    EXPECT_EQ(sides->asked, asked);  // moving between sectors asks nothing
  }
}

TEST(SmHeatmapDesk, AFailedPeriodIsAFailureWithRetryNotZeroSectors) {
  test::UiTester t({.width = 1280, .height = 900});
  auto sides = std::make_shared<Sides>();
  // Set before mounting, so the very first load fails and there are no earlier rows to fall back
  // on.
  sides->fail = true;
  t.mountPage(std::make_unique<BrokerHeatmapPage>(), overrides(sides));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  // A period that failed to load must not look like one in which no sector traded.
  EXPECT_FALSE(t.hasText("0 sectors"));
  // Mended before the tap, because the source answers as soon as Retry asks.
  sides->fail = false;
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector ranking"); }));
}

TEST(SmSectorwiseDesk, SidesCountsAndAFailureWithRetry) {
  test::UiTester t({.width = 1280, .height = 900});
  auto sides = std::make_shared<Sides>();
  auto owned = std::make_unique<SectorwiseBrokerDataPage>();
  // Kept because mountPage takes over ownership; the pointer is good only while the page stays
  // mounted.
  SectorwiseBrokerDataPage* page = owned.get();
  t.mountPage(std::move(owned), overrides(sides));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Money kept"); }));
  EXPECT_TRUE(t.hasText("Sector-Wise A/D"));
  // Three accumulation rows, although broker 58 accounts for two of them.
  EXPECT_TRUE(t.hasText("3 brokers buying"));
  t.settle();
  t.screenshot("sm-sectorwise-1280");
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Money out"); }));
  EXPECT_TRUE(t.hasText("Extra sold"));
  EXPECT_TRUE(t.hasText("2 brokers selling"));
  // A failed refresh is a failure with a retry, not "0 brokers selling".
  sides->fail = true;
  page->deskView().onRefresh();  // what the header's refresh button runs
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  EXPECT_FALSE(t.hasText("0 brokers selling"));
  sides->fail = false;
  ASSERT_TRUE(t.tap("Retry"));
  // The retry comes back on the distribution side, so the choice made before the failure is still
  // in force.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 brokers selling"); }));
}

// Runs the tools against a sample backend, with the test parameter choosing the dark theme. The
// backend is declared before the tester and so is destroyed after it, which keeps it alive for as
// long as a mounted page may still use it.
class SmToolsOnTheSampleBackend : public ::testing::TestWithParam<bool> {
 protected:
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t{{.width = 1280, .height = 900, .dark = GetParam()}};
  template <typename P>
  void mount(std::unique_ptr<P> page) {
    // The API client is the only thing replaced, so everything above it in the page runs as it is.
    t.mountPage(std::move(page),
                {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend))});
  }
  // The results header's count: "<n> <noun>" or "<shown> of <n> <noun>".
  bool counts(const std::string& noun) {
    // Looks for a text that ends in the noun and starts with a digit: "12 stocks" and "3 of 12
    // stocks" both pass, while a bare "stocks" does not. The exact number is left to the sample
    // data.
    for (const std::string& s : t.texts()) {
      if (s.size() > noun.size() && s.compare(s.size() - noun.size(), noun.size(), noun) == 0 &&
          std::isdigit(static_cast<unsigned char>(s.front())))
        return true;
    }
    return false;
  }
};

TEST_P(SmToolsOnTheSampleBackend, SlowAccumulationSearchSelectAndPeriod) {
  mount(std::make_unique<SlowAccumulationPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return counts("brokers buying"); }, 60000));
  EXPECT_TRUE(t.hasText("Slow Accumulation"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("sm-table") != nullptr; }));
  // Wide: the first row is inspected before any click.
  ASSERT_TRUE(t.pumpUntil([&] {
    return !t.findAll([](Gtk::Widget* w) {
               return w->get_name().rfind("sm-inspect-", 0) == 0;
             }).empty();
  }));
  shots(t, "sm-slow-accumulation", GetParam());
  // A query no row contains; the empty message quotes it, and clearing the field must take the
  // message away again.
  ASSERT_TRUE(t.enter("sm-search", "zzzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No match for \"zzzz\""); }));
  ASSERT_TRUE(t.tap("sm-search-clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("No match for \"zzzz\""); }));
  ASSERT_TRUE(t.tap("1 week"));
  ASSERT_TRUE(t.pumpUntil([&] { return counts("brokers buying"); }, 60000));
}

TEST_P(SmToolsOnTheSampleBackend, DominanceFiltersAndInspector) {
  mount(std::make_unique<BrokerDominancePage>());
  // An empty result is accepted as well, since what passes the filters depends on the sample data.
  ASSERT_TRUE(t.pumpUntil([&] { return counts("stocks") || t.hasText("0 stocks"); }, 60000));
  EXPECT_TRUE(t.hasText("Broker Dominance"));
  EXPECT_TRUE(t.hasText("Min lead"));
  shots(t, "sm-dominance", GetParam());
  ASSERT_TRUE(t.tap("Top 10"));
  ASSERT_TRUE(t.pumpUntil([&] { return counts("stocks") || t.hasText("0 stocks"); }, 60000));
  // The inspector is checked only when it is on screen; with no stocks there is nothing to
  // inspect. Its label has to follow the group size just chosen.
  if (t.hasText("Dominance")) {
    EXPECT_TRUE(t.hasText("Top 10 buyers"));
  }
}

TEST_P(SmToolsOnTheSampleBackend, BigBuysTiersAndInspector) {
  mount(std::make_unique<AggressiveAccumulatorsPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return counts("big buys") || t.hasText("0 big buys"); }, 60000));
  EXPECT_TRUE(t.hasText("Aggressive Accumulators"));
  EXPECT_TRUE(t.hasText("All sizes"));
  shots(t, "sm-big-buys", GetParam());
  // A single tier may hold no buys, so zero is a valid outcome here too.
  ASSERT_TRUE(t.tap("Apex"));
  ASSERT_TRUE(t.pumpUntil([&] { return counts("big buys") || t.hasText("0 big buys"); }, 60000));
}

TEST_P(SmToolsOnTheSampleBackend, HoldingsAndMatching) {
  mount(std::make_unique<AggressiveHoldingPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return counts("stocks") || t.hasText("0 stocks"); }, 60000));
  EXPECT_TRUE(t.hasText("Aggressive Holdings"));
  // The median needs rows to work on, so an empty table is the accepted alternative.
  EXPECT_TRUE(t.hasText("Median PBV") || t.hasText("0 stocks"));
  shots(t, "sm-holdings", GetParam());
  // The second page is mounted in the same tester and talks to the same backend as the first.
  mount(std::make_unique<MatchingBuySellPage>());
  ASSERT_TRUE(
      t.pumpUntil([&] { return counts("matched pairs") || t.hasText("0 matched pairs"); }, 60000));
  EXPECT_TRUE(t.hasText("Units matched"));
  shots(t, "sm-matching", GetParam());
}

// Bool() runs every test of the fixture twice, light and then dark; the theme is part of each
// screenshot's name, so the two runs do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Themes, SmToolsOnTheSampleBackend, ::testing::Bool());

}  // namespace
}  // namespace veltaro
