// The four broker-intelligence pages against the sample backend: the accumulators by tier and
// period, the distribution leaders' badges, the holdings' threshold and ranking, the matching
// pairs' bands and information sheet; a row opens its stock; what each page hands the desktop.
// Screenshots of each at 1280 and 900 px in both themes.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/core/router/app_routes.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/broker_intelligence/pages/aggressive_holding_page.h"
#include "app/features/broker_intelligence/pages/broker_share_pages.h"
#include "app/features/broker_intelligence/pages/matching_buy_sell_page.h"
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

// Both themes, 1280 (the desktop view) then 900 px wide (the phone layout, which the tests go on
// with).
void shots(test::UiTester& t, const std::string& name) {
  for (bool dark : {false, true}) {
    t.setDark(dark);
    t.resize(1280, 900);
    t.settle();
    t.screenshot(name + "-1280-" + (dark ? "dark" : "light"));
    t.resize(900, 800);
    t.settle();
    t.screenshot(name + "-900-" + (dark ? "dark" : "light"));
  }
  // The loop ends in the dark theme at a height of 800, so the light theme and the 900 by 900 size
  // are put back for the steps that follow in the calling test.
  t.setDark(false);
  t.resize(900, 900);
  t.settle();
}

// The rows of the page's table in the order shown.
std::vector<TableRow> shownRows(test::UiTester& t) {
  for (Gtk::Widget* w :
       t.findAll([](Gtk::Widget* w) { return w->get_name() == "SortableUniversalTable"; })) {
    // The widget found by name is a plain GTK widget; the C++ table is reached through a pointer
    // stored on it under this key. The cast from an untyped pointer checks nothing, so what is
    // stored there must be exactly a SortableUniversalTable pointer.
    auto* table = static_cast<SortableUniversalTable*>(
        g_object_get_data(G_OBJECT(w->gobj()), "vx-sortable-table"));
    // A widget without the stored pointer is passed over, and the first table that has one wins.
    if (table != nullptr) return table->displayedRows();
  }
  // No table gives an empty list, the same as a table without rows, so callers assert that it is
  // not empty before they index into it.
  return {};
}

// Pumps until `done`, moving the app's clock on so the pages of a list, 100 ms apart, arrive.
bool waitFor(test::UiTester& t, const std::function<bool()>& done, int rounds = 300) {
  // The default of 300 rounds moves the app's clock by at most 300 x 100 ms, or 30 seconds.
  for (int i = 0; i < rounds; ++i) {
    if (t.pumpUntil(done, 200)) return true;
    t.advance(std::chrono::milliseconds(100));
  }
  // The clock moved once more after the last check in the loop, so the condition gets a final
  // look.
  return done();
}

bool clickLabel(test::UiTester& t, const std::string& text) {
  Gtk::Label* label = t.findText(text);
  // Climbs from the label to the nearest button around it and emits its click directly. A text
  // that is not found gives a null label, which skips the loop and returns false.
  for (Gtk::Widget* w = label; w != nullptr; w = w->get_parent()) {
    if (auto* b = dynamic_cast<Gtk::Button*>(w)) {
      b->clicked();
      t.pump();
      return true;
    }
  }
  return false;
}

// Each test gets its own backend, window and page, so a filter chosen in one does not carry over
// to the next.
class BrokerIntelPagesTest : public ::testing::Test {
 protected:
  // Declared before the tester so that it is destroyed after it: members go in reverse order, and
  // the mounted page's client talks to this backend.
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t{{.width = 900, .height = 900}};
  template <typename P>
  P* mount() {
    auto page = std::make_unique<P>();
    // Taken before the move, which leaves the unique_ptr empty. The tester owns the page from then
    // on, and the returned pointer is only borrowed.
    P* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
    return raw;
  }
};

TEST_F(BrokerIntelPagesTest, AccumulatorsByTierAndPeriod) {
  auto* page = mount<AggressiveAccumulatorsPage>();
  // Waits for both the table's heading and the date label, since the checks below read the two of
  // them.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BUY QTY") && t.find("bi-data-date"); }, 30000));
  // The date label of one day, and the table sorted by bought quantity, largest first.
  bool dated = false;
  for (const std::string& s : t.texts()) dated |= s.rfind("Data as of ", 0) == 0;
  EXPECT_TRUE(dated);
  auto& n = t.container().notifier(aggressiveAccumulatorsProvider);
  EXPECT_EQ(n.activeTimeframe(), AccDistTimeframe::oneDay);
  const auto all = t.container().read(filteredAggressiveAccumulatorsProvider);
  ASSERT_GT(all.size(), 5u);
  // Works out the expected first row from the data rather than from the table. On a tie the first
  // row in the provider's order is taken, so the table must keep tied rows in that order to pass.
  std::int64_t most = 0;
  for (const auto& r : all) most = std::max(most, r.brokerBuyQty);
  std::string top;
  for (const auto& r : all)
    if (r.brokerBuyQty == most && top.empty()) top = r.symbol;
  const auto cells = shownRows(t);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0][0], top);

  // Apex only: every badge says so, with no request; the hand-over has the same rows.
  ASSERT_TRUE(t.tap("bi-tier-Apex"));
  // The filter shows as a smaller list than before, which needs at least one row outside the Apex
  // tier in the sample.
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.container().read(filteredAggressiveAccumulatorsProvider).size() < all.size();
  }));
  t.settle();
  for (const auto& r : t.container().read(filteredAggressiveAccumulatorsProvider))
    EXPECT_EQ(r.tier, AccumulatorTier::apex);
  // The hand-over carries two lists: the rows left by the tier filter, and the unfiltered rows,
  // whose count must still be the one read before the tap.
  const SmShareToolHandover desk = page->deskHandover();
  EXPECT_EQ(desk.rows.size(), t.container().read(filteredAggressiveAccumulatorsProvider).size());
  ASSERT_TRUE(desk.allRows.has_value());
  EXPECT_EQ(desk.allRows->size(), all.size());
  EXPECT_EQ(desk.side, SmSide::buy);
  shots(t, "aggressive-accumulators-apex");

  // A week: the page and the notifier move together; the tier stays.
  ASSERT_TRUE(t.tap("bi-period-1W"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        // Both conditions are needed: the period alone does not tell that its rows have arrived,
        // and success alone could still be that of the one-day list.
        return n.activeTimeframe() == AccDistTimeframe::oneWeek &&
               t.container().read(aggressiveAccumulatorsProvider).isSuccess();
      },
      30000));
  EXPECT_EQ(page->timeframe(), AccDistTimeframe::oneWeek);
  EXPECT_EQ(t.container().read(aggressiveAccumulatorsTierFilterProvider),
            std::optional<AccumulatorTier>(AccumulatorTier::apex));

  // A row opens its stock.
  t.settle();
  const auto rows = t.container().read(filteredAggressiveAccumulatorsProvider);
  ASSERT_FALSE(rows.empty());
  // Read again after the week's rows arrived, as the cells taken earlier belong to the one-day
  // list. The first column holds the symbol, which serves both as the text to click and as the
  // stock expected in the route.
  const auto shown = shownRows(t);
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(clickLabel(t, shown[0][0]));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = shown[0][0]}.location(); }));
}

TEST_F(BrokerIntelPagesTest, DistributionLeadersPeakBadges) {
  auto* page = mount<DistributionLeadersPage>();
  ASSERT_TRUE(waitFor(t, [&] { return t.hasText("SELL QTY"); }));
  ASSERT_TRUE(t.find("bi-tier-Supply") != nullptr);  // the phone label of high supply
  ASSERT_TRUE(t.tap("bi-tier-Peak"));
  t.settle();
  const auto rows = t.container().read(filteredDistributionLeadersProvider);
  // The sample may have no row at the peak, so both outcomes are accepted: the empty message, or
  // rows that are all of that tier along with their badge.
  if (rows.empty()) {
    EXPECT_TRUE(t.hasText("No distribution leaders in this view."));
  } else {
    for (const auto& r : rows) EXPECT_EQ(r.tier, DistributorTier::distributionPeak);
    EXPECT_TRUE(t.hasText("Distribution Peak"));
  }
  const auto desk = page->deskHandover();
  EXPECT_EQ(desk.title, "Distribution Leaders");
  ASSERT_TRUE(desk.tier.has_value());
  // The tier is an optional holding a variant. It is asserted to be set just above, and std::get
  // throws if it holds the accumulators' kind of tier instead.
  EXPECT_EQ(std::get<DistributorTier>(*desk.tier), DistributorTier::distributionPeak);
  // Back to all tiers before the screenshots, after the hand-over with the Peak filter has been
  // read.
  ASSERT_TRUE(t.tap("bi-tier-All"));
  t.settle();
  shots(t, "distribution-leaders");
}

TEST_F(BrokerIntelPagesTest, HoldingsThresholdAndRanking) {
  auto* page = mount<AggressiveHoldingPage>();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ACC. UNITS"); }, 60000));
  auto& n = t.container().notifier(aggressiveHoldingProvider);
  const auto* five = t.container().read(aggressiveHoldingProvider).data();
  ASSERT_NE(five, nullptr);
  // Only the count is kept, as a number, so the comparison after the tap does not read through a
  // pointer into the earlier state.
  const std::size_t fiveCount = five->size();
  ASSERT_TRUE(t.tap("bi-threshold-10L+"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(aggressiveHoldingProvider).isSuccess(); },
                          30000));
  EXPECT_EQ(n.threshold(), HoldingThreshold::tenLakh);
  // Dereferencing into a plain auto copies the list, so the loop below does not depend on the
  // provider keeping this state.
  const auto ten = *t.container().read(aggressiveHoldingProvider).data();
  EXPECT_LT(ten.size(), fiveCount);
  // A lakh is 100,000, so 10L+ means 1,000,000 units or more, with the limit itself included.
  for (const auto& h : ten) EXPECT_GE(h.accUnits, 1000000);

  ASSERT_TRUE(t.tap("PBV Low"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(aggressiveHoldingProvider).isSuccess(); },
                          30000));
  EXPECT_EQ(n.sort(), intel::HoldingSort::pbvLow);
  const auto cheap = *t.container().read(aggressiveHoldingProvider).data();
  ASSERT_GT(cheap.size(), 1u);
  // A holding without the ratio counts as 0 here: a missing value ahead of 1.2 passes, and 1.2
  // ahead of a missing value fails.
  EXPECT_LE(cheap[0].pbv.value_or(0), cheap[1].pbv.value_or(0));
  t.settle();
  // The rows stay in the server's order.
  const auto cells = shownRows(t);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0][0], cheap[0].symbol);
  const auto desk = page->deskHandover();
  EXPECT_EQ(desk.threshold, HoldingThreshold::tenLakh);
  // The ranking was changed after the threshold, and the hand-over must carry both, so the second
  // choice may not reset the first.
  EXPECT_EQ(desk.sort, intel::HoldingSort::pbvLow);
  EXPECT_EQ(desk.rows.size(), cheap.size());
  shots(t, "aggressive-holdings");
}

TEST_F(BrokerIntelPagesTest, MatchingPairsByBandWithTheInformationSheet) {
  auto* page = mount<MatchingBuySellPage>();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SELLER"); }, 30000));
  auto& n = t.container().notifier(matchingBuySellProvider);
  EXPECT_EQ(n.band(), MatchingBand::all);
  ASSERT_TRUE(t.tap("bi-band-Mid"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return n.band() == MatchingBand::mid &&
               t.container().read(matchingBuySellProvider).isSuccess();
      },
      30000));
  for (const auto& p : *t.container().read(matchingBuySellProvider).data()) {
    // The band includes its lower limit and excludes its upper one: 11,000 matched units belong to
    // it and 25,000 do not.
    EXPECT_GE(p.matchedUnits, 11000);
    EXPECT_LT(p.matchedUnits, 25000);
  }
  const auto desk = page->deskHandover();
  EXPECT_EQ(desk.band, MatchingBand::mid);
  EXPECT_EQ(desk.sector, std::nullopt);
  // Returns to the full list so that the screenshots are not narrowed to the middle band.
  ASSERT_TRUE(t.tap("bi-band-All"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(matchingBuySellProvider).isSuccess(); }, 30000));
  shots(t, "matching-buy-sell");
  ASSERT_TRUE(t.tap("matching-about"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  EXPECT_FALSE(t.hasText("Disclaimer"));
  t.settle();
  t.screenshot("matching-buy-sell-about-900-light");
  ASSERT_TRUE(t.tap("feature-info-close"));
  // Waits for the sheet's title to disappear, which shows that the close button took the sheet
  // away and did not merely accept the tap.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("About This Feature"); }));
}

}  // namespace
}  // namespace veltaro
