// The dominance tool against the sample backend: the table of the default filters, a side
// choice, a row's detail sheet and its way to the stock, and the desktop hand-over.
#include "app/features/broker_dominance/pages/broker_dominance_page.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/core/router/app_routes.h"
#include "app/features/brokers/notifiers/broker_dominance_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

TEST(BrokerDominancePageTest, FiltersSheetAndHandover) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  // The sample's current session trades broker pairs at random, so its one-day tops are even:
  // the test reads a week.
  auto owned = std::make_unique<BrokerDominancePage>();
  BrokerDominancePage* page = owned.get();
  t.mountPage(std::move(owned),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend))});
  auto rows = [&] { return t.container().read(brokerDominanceRowsProvider); };
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(brokerDominanceProvider).isSuccess(); }, 20000));
  EXPECT_EQ(t.container().notifier(brokerDominanceProvider).currentQuery()->timeframe,
            AccDistTimeframe::oneDay);
  ASSERT_TRUE(t.tap("dominance-period-1W"));
  ASSERT_TRUE(t.pumpUntil([&] { return !rows().empty() && t.hasText(rows()[0].symbol); }, 20000))
      << t.container().read(brokerDominanceProvider).toString() << " rows " << rows().size();
  EXPECT_TRUE(t.hasText("Who controls the stock — top buyers or top sellers"));
  EXPECT_TRUE(t.hasText("RATIO"));
  const auto query = *t.container().notifier(brokerDominanceProvider).currentQuery();
  EXPECT_EQ(query.ratio, DominanceRatioThreshold::x2);
  EXPECT_EQ(query.group, BrokerDominanceGroup::top5);
  for (const auto& r : rows()) EXPECT_GE(r.ratio(), 2.0);
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {  // ends on the phone layout the test goes on with
      t.resize(width, 900);
      t.settle();
      t.screenshot("dominance-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }

  // From the top: the period, the sector pills, the group and side, the ratio.
  {
    const auto top = [&](Gtk::Widget* w) {
      int x = 0, y = -1;
      if (w != nullptr) w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y);
      return y;
    };
    const auto inside = [](Gtk::Widget* w, const std::string& name) {
      for (; w != nullptr; w = w->get_parent())
        if (w->get_name().find(name) == 0) return true;
      return false;
    };
    ASSERT_TRUE(t.pumpUntil([&] { return !t.texts().empty() && t.hasText("All"); }));
    Gtk::Widget* sectorAll = nullptr;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* label = dynamic_cast<Gtk::Label*>(w);
           return label != nullptr && label->get_text() == "All" && !inside(w, "dominance-");
         })) {
      sectorAll = w;
    }
    ASSERT_NE(sectorAll, nullptr);
    const int period = top(t.find("dominance-period-1W"));
    const int sector = top(sectorAll);
    const int group =
        top(t.find("dominance-group-" + brokerDominanceGroupLabel(BrokerDominanceGroup::top5)));
    const int ratio =
        top(t.find("dominance-ratio-" + dominanceRatioLabel(DominanceRatioThreshold::x2)));
    ASSERT_GE(period, 0);
    EXPECT_LT(period, sector);
    EXPECT_LT(sector, group);
    EXPECT_LT(group, ratio);
  }

  // Sellers only: every row shown is led by its sellers.
  ASSERT_TRUE(t.tap("dominance-side-Sellers"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.container().read(brokerDominanceSideProvider) == DominanceSide::sellers &&
               t.container().read(brokerDominanceProvider).isSuccess();
      },
      20000));
  ASSERT_FALSE(rows().empty());
  for (const auto& r : rows()) EXPECT_EQ(r.dominantSide(), DominanceSide::sellers);
  const BrokerDominanceRow first = rows()[0];
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(first.symbol); }));

  // The hand-over carries the same list and filters.
  const DeskDominanceHandover h = page->deskHandover();
  EXPECT_FALSE(h.loading);
  EXPECT_EQ(h.side, DominanceSide::sellers);
  EXPECT_EQ(h.rows.size(), rows().size());

  // A row opens its sheet; its button opens the stock.
  ASSERT_TRUE(t.tap(first.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + first.symbol + " details"); }));
  EXPECT_TRUE(t.hasText("Sellers Dominance"));
  EXPECT_TRUE(t.hasText("TOP BUYERS vs TOP SELLERS"));
  EXPECT_TRUE(t.hasText("Top 5 sellers"));
  t.pumpUntil([&] { return t.find("dominance-sparkline") != nullptr; }, 10000);
  t.settle();
  t.screenshot("dominance-sheet-1280-light");
  ASSERT_TRUE(t.tap("dominance-open-stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return router().location().rfind("/stock-detail", 0) == 0; }));
  EXPECT_NE(router().location().find(first.symbol), std::string::npos);
}

}  // namespace
}  // namespace veltaro
