// The pending-settlements and history pages keep their rows on screen while a pull reads them
// again: no spinner stands in for them while the store answers, and the pull's indicator spins
// until it has answered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/refreshable.h"
#include "app/features/paper_trading/pages/paper_trading_pages.h"
#include "tests/app/features/paper_trading/pages/paper_ui_fixture.h"

namespace veltaro {
namespace {

// Opens each page over a store holding one placed buy, then freezes the store's answers to look at
// the page in the middle of a reload. HeldListsStore queues the list reads as closures while its
// flag is set, so the test decides when they finish. Each case waits for the row, sets the flag,
// presses F5, checks row and indicator, then releases the queue and checks both again. The flag
// has to be set after the first load, or the row would not appear at all.
ui::Refreshable* shownList(test::UiTester& t) {
  auto all = t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
  // Null for no list as well as for several, so the checks cannot read the indicator of the wrong
  // one.
  return all.size() == 1 ? dynamic_cast<ui::Refreshable*>(all.front()) : nullptr;
}

// A store whose list replies wait while `hold` is set.
class HeldListsStore : public PaperTradingRepository {
 public:
  using PaperTradingRepository::PaperTradingRepository;
  bool hold = false;
  // The closures hold a bare pointer to the store, so they must run while it is alive.
  std::vector<std::function<void()>> held;
  void getPendingSettlements(
      const std::string& id,
      std::function<void(Outcome<std::vector<PendingSettlement>>)> done) override {
    if (!hold) return PaperTradingRepository::getPendingSettlements(id, std::move(done));
    // Calls the base version by name, so a released read goes straight to the store and is not
    // queued a second time.
    held.push_back([this, id, done] { PaperTradingRepository::getPendingSettlements(id, done); });
  }
  void getPaperTransactions(
      const std::string& id,
      std::function<void(Outcome<std::vector<StockTransaction>>)> done) override {
    if (!hold) return PaperTradingRepository::getPaperTransactions(id, std::move(done));
    held.push_back([this, id, done] { PaperTradingRepository::getPaperTransactions(id, done); });
  }
};

TEST(PaperListPages, APullKeepsTheRowsOnScreen) {
  struct Case {
    const char* page;
    std::function<std::unique_ptr<ui::Page>()> make;
    const char* row;  // a text of the order's row
  };
  const Case cases[] = {
      {"pending", [] { return std::make_unique<PendingSettlementsPage>(); }, "Fee Breakdown"},
      {"history", [] { return std::make_unique<PaperHistoryPage>(); }, "10 units @ Rs. 500.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("gita@example.com").ok());
    auto store = std::make_shared<HeldListsStore>(cloud.services);
    test::UiTester t({.width = 420, .height = 900, .dark = false});
    test::PaperClockOnTester paperClock(t);
    std::optional<Portfolio> portfolio;
    store->createPaperPortfolio(100000, [&](Outcome<Portfolio> p) { portfolio = p.value(); });
    ASSERT_TRUE(t.pumpUntil([&] { return portfolio.has_value(); }));
    bool placed = false;
    store->createBuySettlement({.portfolioId = portfolio->id,
                                .symbol = "NABIL",
                                .stockName = "Nabil Bank Limited",
                                .units = 10,
                                .price = 500,
                                .virtualBalance = 100000},
                               [&](Outcome<PendingSettlement> s) { placed = s.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
    t.mountPage(c.make(), test::paperOverrides(cloud, store));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.row); }));

    store->hold = true;
    t.key(GDK_KEY_F5);
    // A queued read proves that the reload has begun; without this wait the row check could pass
    // before F5 had any effect.
    ASSERT_TRUE(t.pumpUntil([&] { return !store->held.empty(); }));
    t.settle();
    EXPECT_TRUE(t.hasText(c.row));
    ASSERT_NE(shownList(t), nullptr);
    EXPECT_TRUE(shownList(t)->gesture().refreshing());
    // Cleared before the loop: a further read set off by an answer would otherwise be added to the
    // vector while it is being walked.
    store->hold = false;
    for (auto& answer : store->held) answer();
    store->held.clear();
    t.settle();
    EXPECT_TRUE(t.hasText(c.row));
    ASSERT_NE(shownList(t), nullptr);
    EXPECT_FALSE(shownList(t)->gesture().refreshing());
  }
}

}  // namespace
}  // namespace veltaro
