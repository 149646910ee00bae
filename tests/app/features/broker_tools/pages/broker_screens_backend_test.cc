// The heatmap, sector-wise, accumulation/distribution and slow-accumulation screens against the
// sample backend: each opens on real figures, takes another period and leads to a stock or a
// broker. Screenshots of each at 1280 and 900 px in both themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "app/core/router/app_routes.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/features/broker_tools/pages/acc_dist_screen.h"
#include "app/features/broker_tools/pages/broker_heatmap_page.h"
#include "app/features/broker_tools/pages/sectorwise_broker_data_page.h"
#include "app/features/broker_tools/pages/slow_accumulation_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

constexpr int kSlow = 60000;  // the first read of a longer period sums its sessions (ASan build)

// Leaves the window `backTo` px wide (a page with a desktop layout of its own goes on in its phone
// layout at 900).
void shots(test::UiTester& t, const std::string& name, bool dark, int backTo = 1280) {
  const std::string theme = dark ? "dark" : "light";
  t.resize(1280, 900);
  t.settle();
  t.screenshot(name + "-1280-" + theme);
  t.resize(900, 800);
  t.settle();
  t.screenshot(name + "-900-" + theme);
  t.resize(backTo, 900);
  t.settle();
}

// The first shown widget whose name starts with `prefix`.
Gtk::Widget* firstNamed(test::UiTester& t, const std::string& prefix) {
  auto all = t.findAll([&](Gtk::Widget* w) { return w->get_name().rfind(prefix, 0) == 0; });
  return all.empty() ? nullptr : all.front();
}

// Picks `label` in the period sheet opened from the tile `tile`.
bool pickPeriod(test::UiTester& t, const std::string& tile, const std::string& label) {
  if (!t.tap(tile)) return false;
  if (!t.pumpUntil([&] { return t.hasText(label); })) return false;
  return t.tap(label);
}

bool isMoney(const std::string& text) {
  return text.find("Rs ") != std::string::npos &&
         text.find_first_of("123456789") != std::string::npos;
}

bool anyText(test::UiTester& t, const std::function<bool(const std::string&)>& match) {
  for (const std::string& s : t.texts()) {
    if (match(s)) return true;
  }
  return false;
}

class BrokerScreensOnTheSampleBackend : public ::testing::TestWithParam<bool> {
 protected:
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t{{.width = 1280, .height = 900, .dark = GetParam()}};
  template <typename P>
  P* mount(std::unique_ptr<P> page) {
    P* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
    return raw;
  }
};

TEST_P(BrokerScreensOnTheSampleBackend, HeatmapSectorBrokerAndStock) {
  t.resize(900, 900);  // the phone layout; the desktop one has tests of its own
  auto* page = mount(std::make_unique<BrokerHeatmapPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return firstNamed(t, "heatmap-sector-1") != nullptr; }, kSlow));
  EXPECT_TRUE(anyText(t, isMoney));
  EXPECT_TRUE(anyText(t, [](const std::string& s) {
    return s.rfind("Totals cover the top 100 accumulating", 0) == 0;
  }));
  shots(t, "broker-heatmap-backend", GetParam(), 900);

  ASSERT_TRUE(pickPeriod(t, "heatmap-timespan", "1 Week"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return page->view().timeframe == AccDistTimeframe::oneWeek && !page->view().isLoading &&
               firstNamed(t, "heatmap-sector-1") != nullptr;
      },
      kSlow));
  EXPECT_FALSE(page->view().error.has_value());
  ASSERT_TRUE(t.tap("heatmap-sector-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Accumulating Brokers"); }));
  Gtk::Widget* broker = firstNamed(t, "heatmap-broker-a:");
  ASSERT_NE(broker, nullptr);
  ASSERT_TRUE(t.tap(broker->get_name()));
  ASSERT_TRUE(t.pumpUntil([&] { return firstNamed(t, "heatmap-symbol-") != nullptr; }));
  const std::string chip = firstNamed(t, "heatmap-symbol-")->get_name();
  shots(t, "broker-heatmap-backend-sector", GetParam(), 900);
  ASSERT_TRUE(t.tap(chip));
  const std::string symbol = chip.substr(std::string("heatmap-symbol-").size());
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = symbol}.location(); }));
}

TEST_P(BrokerScreensOnTheSampleBackend, SectorwiseSidesPeriodAndStock) {
  t.resize(900, 900);  // the phone layout; the desktop one has tests of its own
  mount(std::make_unique<SectorwiseBrokerDataPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sorted by Acc. Amount"); }, kSlow));
  ASSERT_TRUE(t.pumpUntil([&] { return anyText(t, isMoney); }, kSlow));
  ASSERT_TRUE(pickPeriod(t, "sectorwise-timespan", "1 Month"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Month") && anyText(t, isMoney); }, kSlow));
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return anyText(t, [](const std::string& s) {
          return s.size() > 5 && s[0] == '-' && s.find(" qty") != std::string::npos;
        });
      },
      kSlow));
  shots(t, "sectorwise-backend", GetParam(), 900);
  // A card opens its stock: the symbol heads the first card.
  const std::vector<std::string> before = t.texts();
  std::string symbol;
  for (std::size_t i = 0; i + 1 < before.size() && symbol.empty(); ++i) {
    const std::string& s = before[i];
    const bool upper = s.size() >= 2 && s.size() <= 10 &&
                       std::all_of(s.begin(), s.end(), [](char c) { return std::isupper(c); });
    if (upper && t.tap(s)) symbol = s;
  }
  ASSERT_FALSE(symbol.empty());
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = symbol}.location(); }));
}

TEST_P(BrokerScreensOnTheSampleBackend, AccDistTabsPeriodAndStock) {
  // The phone layout below the desktop's width.
  t.resize(900, 800);
  mount(std::make_unique<AccumulationDistributionScreen>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("accumulation-table-symbol-0") != nullptr; }, kSlow));
  EXPECT_TRUE(anyText(t, [](const std::string& s) { return s.rfind("(data as per ", 0) == 0; }));
  ASSERT_TRUE(pickPeriod(t, "acc-dist-timespan", "1 Week"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Week"); }));
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("distribution-table-symbol-0") != nullptr; }, kSlow));
  ASSERT_TRUE(t.tap("distribution-table-symbol-0"));
  EXPECT_TRUE(t.pumpUntil([&] { return router().location().rfind("/stock-detail", 0) == 0; }));
}

// The desktop tool: a period, the other side, the inspected broker's own stocks.
TEST_P(BrokerScreensOnTheSampleBackend, DeskAccDistPeriodSideAndBroker) {
  mount(std::make_unique<AccumulationDistributionScreen>());
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return anyText(t, [](const std::string& s) {
          return s.find("brokers accumulating") != std::string::npos && s[0] != '0';
        });
      },
      kSlow));
  ASSERT_TRUE(t.tap("1 week"));
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return anyText(t, [](const std::string& s) {
          return s.find("brokers distributing") != std::string::npos && s[0] != '0';
        });
      },
      kSlow));
  EXPECT_TRUE(t.hasText("Dist. qty"));
  shots(t, "desk-acc-dist-backend", GetParam());
  ASSERT_TRUE(t.tap("Its stocks"));
  EXPECT_TRUE(
      t.pumpUntil([&] { return router().location().rfind("/broker-favourite-stocks", 0) == 0; }));
}

TEST_P(BrokerScreensOnTheSampleBackend, SlowAccumulationPeriodBandAndStock) {
  t.resize(900, 900);  // the phone layout; the desktop one has tests of its own
  mount(std::make_unique<SlowAccumulationPage>());
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("slow-accumulation-table-symbol-0") != nullptr; }, kSlow));
  ASSERT_TRUE(t.tap("slow-period-1M"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("slow-accumulation-table-symbol-0") != nullptr; }, kSlow));
  t.advance(std::chrono::milliseconds(kBISegmentSlideMs));
  shots(t, "slow-accumulation-backend", GetParam(), 900);
  ASSERT_TRUE(t.tap("slow-accumulation-table-symbol-0"));
  EXPECT_TRUE(t.pumpUntil([&] { return router().location().rfind("/stock-detail", 0) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Themes, BrokerScreensOnTheSampleBackend, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace veltaro
