// The broker heatmap page: the overview of the sub-indices, a sector's chip opening its detail
// with the leading brokers, a broker row opening to its stocks, and a failed side shown with a
// retry instead of an empty market.
#include "app/features/broker_tools/pages/broker_heatmap_page.h"

#include <gtest/gtest.h>

#include "app/features/broker_tools/notifiers/acc_dist_filters.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class Sides : public AccumulationDistributionRepository {
 public:
  Sides() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry>,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    asked.push_back({distribution, accDistQueryParameters(query)});
    if (distribution && failDistribution) {
      done(AccDistResponse::failure("1_day", kBrokerAnalysisPreparing));
      return;
    }
    AccDistResponse r;
    r.dateRange = "2026-12-17 to 2026-12-17";
    if (distribution) {
      r.entries = {test::brokerRow("UPPER", "21", 100, 1'600),
                   test::brokerRow("NABIL", "44", 0, 900)};
    } else {
      r.entries = {test::brokerRow("NABIL", "58", 1'500, 100), test::brokerRow("SCB", "58", 800, 0),
                   test::brokerRow("UPPER", "7", 2'000, 0)};
    }
    done(r);
  }
  std::vector<std::pair<bool, std::map<std::string, std::string>>> asked;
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
  SymbolSubIndexMap build() override { return {{"NABIL", 1}, {"SCB", 1}, {"UPPER", 2}}; }
};

std::vector<Override> overrides(std::shared_ptr<Sides> sides) {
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
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    auto sides = std::make_shared<Sides>();
    t.mountPage(std::make_unique<BrokerHeatmapPage>(), overrides(sides));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector Rankings"); }));
    ASSERT_EQ(sides->asked.size(), 2u);  // both sides of one day, the top 100 each
    EXPECT_EQ(sides->asked[0].second.at("size"), "100");
    EXPECT_TRUE(t.hasText("2026-12-17 to 2026-12-17"));
    EXPECT_NE(t.find("heatmap-chip-Banking"), nullptr);
    EXPECT_NE(t.find("heatmap-chip-Hydro Power"), nullptr);
    // Banking turns over 16.50 L, hydro 18.50 L: hydro ranks first.
    EXPECT_TRUE(t.hasText("Rs 18.50 L"));
    EXPECT_TRUE(t.hasText("Rs 16.50 L"));
    t.settle();
    t.screenshot("broker-heatmap-1280-" + theme);

    ASSERT_TRUE(t.tap("heatmap-chip-Banking"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Accumulating Brokers"); }));
    EXPECT_TRUE(t.hasText("Fifty Eight Securities"));
    EXPECT_TRUE(t.hasText("Broker #58  •  2 stocks"));
    ASSERT_TRUE(t.tap("heatmap-broker-a:58"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("heatmap-symbol-SCB") != nullptr; }));
    EXPECT_NE(t.find("heatmap-symbol-NABIL"), nullptr);
    t.resize(900, 800);
    t.settle();
    t.screenshot("broker-heatmap-sector-900-" + theme);
    ASSERT_TRUE(t.tap("heatmap-chip-Overview"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector Rankings"); }));
    EXPECT_EQ(sides->asked.size(), 2u);  // switching sectors asks nothing
  }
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
  EXPECT_EQ(sides->asked.size(), 4u);
}

TEST(BrokerHeatmapPage, DesktopHandOver) {
  test::UiTester t({.width = 1280, .height = 900});
  auto sides = std::make_shared<Sides>();
  auto owned = std::make_unique<BrokerHeatmapPage>();
  BrokerHeatmapPage* page = owned.get();
  t.mountPage(std::move(owned), overrides(sides));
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
  EXPECT_EQ(view.sectorName("Hydro Power Sub-Index"), "Hydro Power");
  view.onSector(1);
  view = page->deskView();
  EXPECT_EQ(view.selectedSubIndexId, 1);
  ASSERT_TRUE(view.selected.has_value());
  EXPECT_EQ(view.selected->subIndexId, 1);
  // The same period asks nothing; another period loads both sides; a refresh loads again.
  view.onTimeframe(AccDistTimeframe::oneDay);
  EXPECT_EQ(pages().size(), 2u);
  view.onTimeframe(AccDistTimeframe::oneWeek);
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 4u; }));
  EXPECT_EQ(pages()[2].at("duration"), "1W");
  ASSERT_TRUE(t.pumpUntil([&] { return !page->deskView().isLoading; }));
  page->deskView().onRefresh();
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 6u; }));
  t.settle();
}

}  // namespace
}  // namespace veltaro
