// The broker heatmap page: the overview of the sub-indices, a sector's chip opening its detail
// with the leading brokers, a broker row opening to its stocks, and a failed side shown with a
// retry instead of an empty market.
#include "app/features/broker_tools/pages/broker_heatmap_page.h"

#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/scrolledwindow.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <set>

#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Stands in for the repository behind the heatmap page and logs each read, so tests can count
// loads as well as check what is drawn. Every reply comes from inside the fetchRows call with
// fixed rows, and the only thing a test can vary is whether the distribution side fails.
class Sides : public AccumulationDistributionRepository {
 public:
  Sides() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry>,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    // Logged before the failure branch, so a read that fails still counts. The query is kept as
    // its request parameters, which lets tests check values such as "size" and "duration" as text.
    asked.push_back({distribution, accDistQueryParameters(query)});
    if (distribution && failDistribution) {
      // Returning right after this keeps it to one done() call per fetch.
      done(AccDistResponse::failure("1_day", kBrokerAnalysisPreparing));
      return;
    }
    AccDistResponse r;
    // The same range is sent whatever period was asked, so a change of period shows in the logged
    // queries and not in this text.
    r.dateRange = "2026-12-17 to 2026-12-17";
    if (distribution) {
      // The two numbers are shares bought and sold, priced at brokerRow's default of Rs 500. UPPER
      // and NABIL appear on both sides under different brokers, so a sector's turnover has to add
      // up both replies.
      r.entries = {test::brokerRow("UPPER", "21", 100, 1'600),
                   test::brokerRow("NABIL", "44", 0, 900)};
    } else {
      r.entries = {test::brokerRow("NABIL", "58", 1'500, 100), test::brokerRow("SCB", "58", 800, 0),
                   test::brokerRow("UPPER", "7", 2'000, 0)};
    }
    done(r);
  }
  std::vector<std::pair<bool, QueryParameters>> asked;
  // Read at each fetch, so a test can flip it between loads. To fail the first load it must be set
  // before the page is mounted.
  bool failDistribution = false;
};

MarketIndexModel index(std::int64_t id, std::string name) {
  MarketIndexModel m;
  m.id = id;
  m.index = std::move(name);
  return m;
}

class FixedSubIndexMap : public SymbolSubIndexMapNotifier {
 public:
  // The numbers are sub-index ids and must match those given to index() in overrides(). NABIL and
  // SCB share sector 1, which is why broker 58 shows two stocks there.
  SymbolSubIndexMap build() override { return {{"NABIL", 1}, {"SCB", 1}, {"UPPER", 2}}; }
};

std::vector<Override> overrides(std::shared_ptr<Sides> sides) {
  // The caller keeps its own pointer to the same Sides, so it can read the log and flip the
  // failure while the page is using it.
  return {accumulationDistributionRepositoryProvider.overrideWithValue(
              std::shared_ptr<AccumulationDistributionRepository>(sides)),
          test::fakeBrokerNames(), symbolToSubIndexMapProvider.overrideWith([] {
            return std::make_unique<FixedSubIndexMap>();
          }),
          accDistAvailableSubIndicesProvider.overrideWithValue(std::vector<MarketIndexModel>{
              index(1, "Banking SubIndex"), index(2, "Hydro Power Sub-Index")})};
}

TEST(BrokerHeatmapPage, OverviewSectorDetailAndBrokerStocks) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    // A new fake for each theme starts the log empty, so the counts of 2 below hold in both
    // passes.
    auto sides = std::make_shared<Sides>();
    t.mountPage(std::make_unique<BrokerHeatmapPage>(), overrides(sides));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector Rankings"); }));
    // Fatal on a mismatch, because the next line indexes the log.
    ASSERT_EQ(sides->asked.size(), 2u);  // both sides of one day, the top 100 each
    EXPECT_EQ(sides->asked[0].second.at("size"), "100");
    EXPECT_TRUE(t.hasText("2026-12-17 to 2026-12-17"));
    // Each sector goes by one name in its chip, the legend, the net flow and the rankings.
    EXPECT_NE(t.find("heatmap-chip-Commercial Banks"), nullptr);
    EXPECT_NE(t.find("heatmap-chip-Hydropower"), nullptr);
    EXPECT_FALSE(t.hasText("Banking SubIndex"));
    EXPECT_FALSE(t.hasText("Hydro Power Sub-Index"));
    // Banking turns over 16.50 L, hydro 18.50 L: hydro ranks first.
    EXPECT_TRUE(t.hasText("Rs 18.50 L"));
    // Turnover is shares bought plus sold over both replies, at Rs 500. Banking: 1,500 + 100 + 800
    // + 900 = 3,300 shares, or Rs 1,650,000. Hydro: 2,000 + 100 + 1,600 = 3,700 shares, or Rs
    // 1,850,000. One L is 100,000.
    EXPECT_TRUE(t.hasText("Rs 16.50 L"));
    t.settle();
    t.screenshot("broker-heatmap-phone-" + theme);

    ASSERT_TRUE(t.tap("heatmap-chip-Commercial Banks"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Accumulating Brokers"); }));
    EXPECT_TRUE(t.hasText("Fifty Eight Securities"));
    EXPECT_TRUE(t.hasText("Broker #58  •  2 stocks"));
    // The sector's statistics: each value above its label.
    for (const char* label : {"Brokers", "Acc.", "Dist."}) EXPECT_TRUE(t.hasText(label)) << label;
    ASSERT_TRUE(t.tap("heatmap-broker-a:58"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("heatmap-symbol-SCB") != nullptr; }));
    EXPECT_NE(t.find("heatmap-symbol-NABIL"), nullptr);
    {
      // A stock's chip is edged in the side's colour over its light tint.
      Gtk::Widget* chip = t.find("heatmap-symbol-SCB");
      const int w = chip->get_allocated_width(), h = chip->get_allocated_height();
      // A new ARGB surface starts fully transparent, so the alpha read below comes from what the
      // chip itself paints and not from the page behind it.
      auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(chip->gobj(), cr->cobj());
      // Cairo requires a flush before the pixels are read directly, or pending drawing may be
      // missing.
      surface->flush();
      // The stride is in bytes, so the offset is added before the cast to 32-bit pixels. Halfway
      // down, the leftmost pixel lies on the straight part of the edge, away from the corners.
      const auto* row = reinterpret_cast<const std::uint32_t*>(surface->get_data() +
                                                               (h / 2) * surface->get_stride());
      // The top byte of an ARGB32 pixel is its alpha. A light tint alone would stay well under
      // this threshold.
      EXPECT_GT(row[0] >> 24, 0xB0u);  // the edge is drawn, not only the tint
    }
    t.resize(900, 800);
    t.settle();
    t.screenshot("broker-heatmap-sector-900-" + theme);
    ASSERT_TRUE(t.tap("heatmap-chip-Overview"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector Rankings"); }));
    EXPECT_EQ(sides->asked.size(), 2u);  // switching sectors asks nothing
  }
}

// Seven sectors, each bought in its own stock.
class SevenSectors : public AccumulationDistributionRepository {
 public:
  SevenSectors() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery&, std::vector<AccDistEntry>, LifetimeToken,
                 std::function<void(AccDistResponse)> done) override {
    AccDistResponse r;
    if (!distribution) {
      for (int i = 1; i <= 7; ++i) {
        // Bought shares fall from 7,000 for S1 to 1,000 for S7, so no two sectors tie and sector 7
        // has the smallest turnover. The distribution side answers with no rows.
        r.entries.push_back(test::brokerRow("S" + std::to_string(i), "58", 1'000 * (8 - i), 0));
      }
    }
    done(r);
  }
};

class SevenSubIndexMap : public SymbolSubIndexMapNotifier {
 public:
  SymbolSubIndexMap build() override {
    SymbolSubIndexMap map;
    for (int i = 1; i <= 7; ++i) map["S" + std::to_string(i)] = i;
    return map;
  }
};

// The distinct opaque colours a drawing area paints, white (its labels) aside.
std::set<std::uint32_t> paintedColours(Gtk::Widget& area) {
  const int w = area.get_allocated_width(), h = area.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(area.gobj(), cr->cobj());
  surface->flush();
  std::set<std::uint32_t> out;
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride());
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = row[x];
      // Cairo stores colours premultiplied by alpha, so only a fully opaque pixel holds its colour
      // unchanged. Edges blended into the transparent background are dropped by the same test.
      if ((px >> 24) == 0xFF && (px & 0xFFFFFF) != 0xFFFFFF) out.insert(px & 0xFFFFFF);
    }
  }
  return out;
}

// At 1280 by 720 the overview shows a slice of its own colour for each of seven sectors, and
// scrolls down to its last sector.
TEST(BrokerHeatmapPage, SevenSectorsEachHaveTheirSliceAndTheLastRowIsReached) {
  test::UiTester t({.width = 900, .height = 720});
  std::vector<MarketIndexModel> subIndices;
  for (int i = 1; i <= 7; ++i) subIndices.push_back(index(i, "Sector " + std::to_string(i)));
  t.mountPage(
      std::make_unique<BrokerHeatmapPage>(),
      {accumulationDistributionRepositoryProvider.overrideWithValue(
           std::shared_ptr<AccumulationDistributionRepository>(std::make_shared<SevenSectors>())),
       test::fakeBrokerNames(), symbolToSubIndexMapProvider.overrideWith([] {
         return std::make_unique<SevenSubIndexMap>();
       }),
       accDistAvailableSubIndicesProvider.overrideWithValue(subIndices)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("heatmap-sector-7") != nullptr; }));
  t.settle();
  // The ring has no name to look up, so it is found by its type and its requested size of 140 by
  // 140. The requested size does not change with the layout, as the allocated one may.
  const auto rings = t.findAll([](Gtk::Widget* w) {
    int width = 0, height = 0;
    w->get_size_request(width, height);
    return dynamic_cast<Gtk::DrawingArea*>(w) != nullptr && width == 140 && height == 140;
  });
  ASSERT_EQ(rings.size(), 1u);
  const auto colours = paintedColours(*rings[0]);
  // Seven slice colours, whatever the edges blend.
  std::size_t slices = 0;
  for (Color c :
       {Color::hex(0x2196F3), Color::hex(0x4CAF50), Color::hex(0xFF9800), Color::hex(0x9C27B0),
        Color::hex(0xE91E63), Color::hex(0x00BCD4), Color::hex(0xFF5722)}) {
    // count() on a set gives 0 or 1, so the sum reaches 7 only if every listed colour was painted.
    // The size of the set would not do, since blends between neighbouring slices add colours of
    // their own.
    slices += colours.count(c.rgb);
  }
  EXPECT_EQ(slices, 7u);
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(t.hasText("Sector " + std::to_string(i)));

  Gtk::Widget* last = t.find("heatmap-sector-7");
  Gtk::ScrolledWindow* scroller = nullptr;
  // Walks up from the sector's widget and stops at the nearest scrolled window around it.
  for (Gtk::Widget* w = last; w != nullptr && scroller == nullptr; w = w->get_parent()) {
    scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(scroller, nullptr);
  auto adj = scroller->get_vadjustment();
  // An adjustment's largest value is its upper bound less one page, which is the very bottom.
  adj->set_value(adj->get_upper() - adj->get_page_size());
  t.settle();
  int x = 0, y = 0;
  // Passing the widget's height as y converts its bottom edge, not its top, to window coordinates.
  last->translate_coordinates(t.window(), 0, last->get_allocated_height(), x, y);
  EXPECT_LE(y, 720) << "the last sector lies below the window";
  t.screenshot("broker-heatmap-seven-720");
}

TEST(BrokerHeatmapPage, AFailedSideIsAnErrorWithRetryNotAnEmptyMarket) {
  test::UiTester t({.width = 900, .height = 800});
  auto sides = std::make_shared<Sides>();
  sides->failDistribution = true;
  t.mountPage(std::make_unique<BrokerHeatmapPage>(), overrides(sides));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load data"); }));
  EXPECT_TRUE(t.hasText(kBrokerAnalysisPreparing));
  EXPECT_FALSE(t.hasText("No sector data available"));
  sides->failDistribution = false;
  ASSERT_TRUE(t.tap("Retry"));  // nothing was kept: both sides are asked again
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector Rankings"); }));
  // Two reads from the failed load and two from the retry. The accumulation side is read again
  // although it had succeeded.
  EXPECT_EQ(sides->asked.size(), 4u);
}

// Refresh with the backend down: the sectors read before stay, marked with the time they were
// read and a Retry, on both layouts, instead of passing for fresh or giving way to the error.
TEST(BrokerHeatmapPage, AFailedRefreshKeepsTheSectorsMarkedStale) {
  for (const int width : {900, 1280}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 800});
    auto sides = std::make_shared<Sides>();
    auto owned = std::make_unique<BrokerHeatmapPage>();
    // Taken before the move, since mountPage takes over the ownership. The pointer is good only
    // while the tester keeps the page.
    BrokerHeatmapPage* page = owned.get();
    t.mountPage(std::move(owned), overrides(sides));
    // The failure must come after a full load, otherwise there would be no sectors to keep.
    ASSERT_TRUE(
        t.pumpUntil([&] { return !page->view().isLoading && !page->view().cache.empty(); }));
    sides->failDistribution = true;
    page->refresh();
    ASSERT_TRUE(t.pumpUntil([&] { return !page->view().isLoading && page->view().error; }));
    EXPECT_EQ(page->deskView().aggregations.size(), 2u);
    EXPECT_TRUE(page->deskView().asOf.has_value());
    // The two layouts mark stale data with different widgets: 1280 looks for the desktop one and
    // 900 for the phone one.
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.find(width >= 1180 ? "desk-stale" : "StaleNotice") != nullptr; }));
    EXPECT_FALSE(t.hasText("Failed to load data"));
    t.settle();
    t.screenshot("broker-heatmap-" + std::to_string(width) + "-stale");
    sides->failDistribution = false;
  }
}

TEST(BrokerHeatmapPage, DesktopHandOver) {
  test::UiTester t({.width = 1280, .height = 900});
  auto sides = std::make_shared<Sides>();
  auto owned = std::make_unique<BrokerHeatmapPage>();
  BrokerHeatmapPage* page = owned.get();
  t.mountPage(std::move(owned), overrides(sides));
  // Filters the log afresh on each call. Reads of size 1 are left out, so each load adds exactly
  // two entries: 2, then 4, then 6.
  auto pages = [&] { return test::pageReads(sides->asked); };

  ASSERT_TRUE(t.pumpUntil([&] {
    const SmHeatmapView v = page->deskView();
    return !v.isLoading && v.dateRange.has_value();
  }));
  SmHeatmapView view = page->deskView();
  EXPECT_EQ(view.timeframe, AccDistTimeframe::oneDay);
  ASSERT_EQ(view.aggregations.size(), 2u);
  EXPECT_EQ(view.aggregations[0].subIndexId, 2);  // hydro turns over more
  EXPECT_EQ(view.dateRange, "2026-12-17 to 2026-12-17");
  EXPECT_EQ(view.selected, std::nullopt);
  EXPECT_EQ(view.sectorName("Hydro Power Sub-Index"), "Hydropower");
  view.onSector(1);
  // The view is a copy taken at one moment, so it has to be fetched again to see the new
  // selection. Its callbacks still act on the page, as the onTimeframe calls below rely on.
  view = page->deskView();
  EXPECT_EQ(view.selectedSubIndexId, 1);
  ASSERT_TRUE(view.selected.has_value());
  EXPECT_EQ(view.selected->subIndexId, 1);
  // The same period asks nothing; another period loads both sides; a refresh loads again.
  view.onTimeframe(AccDistTimeframe::oneDay);
  EXPECT_EQ(pages().size(), 2u);
  view.onTimeframe(AccDistTimeframe::oneWeek);
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 4u; }));
  // Entries 0 and 1 belong to the first load, so index 2 is the first read of the new period.
  EXPECT_EQ(pages()[2].at("duration"), "1W");
  // Lets the week's load finish first, so that the two reads that follow can be put down to the
  // refresh.
  ASSERT_TRUE(t.pumpUntil([&] { return !page->deskView().isLoading; }));
  page->deskView().onRefresh();
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 6u; }));
  t.settle();
}

}  // namespace
}  // namespace veltaro
