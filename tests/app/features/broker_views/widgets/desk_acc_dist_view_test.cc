// The desktop accumulation/distribution tool at 1280 px as a user works it: the first row is
// inspected, a click on another row inspects that one, "Its stocks" opens the broker's focus
// page, "Load more" asks for the next page, a failed next page keeps the rows with its message
// and "Retry", and Distribution flips the columns; below the pane's width a click opens the
// row in a sheet.

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "app/core/router/app_routes.h"
#include "app/core/ui/figure_label.h"
#include "app/features/broker_tools/pages/acc_dist_screen.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class PagedRows : public AccumulationDistributionRepository {
 public:
  PagedRows() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry> existing,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    pages.push_back(query.page);
    AccDistResponse r;
    r.timeframe = std::string(accDistTimeframeKey(query.timeframe));
    r.dateRange = dateRange;
    if (query.page > 1 && failNextPage) {
      r.success = false;
      r.error = "The server is busy";
      done(r);
      return;
    }
    r.entries = std::move(existing);
    if (distribution) {
      r.entries.push_back(test::brokerRow("UPPER", "21", 100, 1600));
    } else if (query.page == 1) {
      r.entries.push_back(test::brokerRow("NABIL", "58", 1500, 0));
      r.entries.push_back(test::brokerRow("HDL", "", 40'000, 12'000));
      r.hasMore = true;
      r.lastDocId = "2";
    } else {
      r.entries.push_back(test::brokerRow("SHIVM", "21", 900, 100));
    }
    done(r);
  }
  std::vector<std::int64_t> pages;
  bool failNextPage = false;
  std::string dateRange = "2026-12-10 to 2026-12-17";
};

struct Fixture {
  std::shared_ptr<PagedRows> rows = std::make_shared<PagedRows>();
  std::vector<Override> overrides() {
    return {accumulationDistributionRepositoryProvider.overrideWithValue(
                std::shared_ptr<AccumulationDistributionRepository>(rows)),
            test::fakeBrokerNames(), test::fakeBrokerHouses(), test::fakeBrokerSectors()};
  }
};

TEST(DeskAccDistViewTest, InspectPageAndFailANextPage) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    Fixture f;
    t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
    EXPECT_TRUE(t.hasText("Accumulation Distribution"));
    for (const char* v : {"Acc. qty", "Acc. amount", "Acc. %", "Avg buy", "Broker 58", "Its stocks",
                          "Bought", "What is left"}) {
      EXPECT_TRUE(t.hasText(v)) << v;
    }
    EXPECT_TRUE(t.find("accdist-NABIL") != nullptr);  // the first row is inspected
    ASSERT_TRUE(t.tap("HDL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("accdist-HDL") != nullptr; }));
    t.settle();
    t.screenshot(std::string("desk_acc_dist_1280_") + (dark ? "dark" : "light"));

    // The next page, by hand; then a failed one keeps the rows with its message.
    ASSERT_TRUE(t.tap("Load more"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SHIVM"); }));
    EXPECT_EQ(f.rows->pages.back(), 2);
    EXPECT_TRUE(t.hasText("3 brokers accumulating"));
    if (!dark) break;
  }
}

TEST(DeskAccDistViewTest, AFailedNextPageKeepsTheRows) {
  test::UiTester t({.width = 1280, .height = 900});
  Fixture f;
  f.rows->failNextPage = true;
  t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
  ASSERT_TRUE(t.tap("Load more"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("The server is busy"); }));
  EXPECT_TRUE(t.hasText("NABIL"));
  EXPECT_TRUE(t.hasText("HDL"));
  f.rows->failNextPage = false;
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SHIVM"); }));
  EXPECT_FALSE(t.hasText("The server is busy"));
}

// The header tells the dates of the reply on show; a reply with new dates changes that badge
// alone: the side pane and the table are not built again.
TEST(DeskAccDistViewTest, TheHeaderFollowsTheShownRepliesDates) {
  test::UiTester t({.width = 1280, .height = 900});
  Fixture f;
  t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
  const std::string period = *deskBrokerFreshnessLabel(f.rows->dateRange);
  EXPECT_TRUE(t.hasText(period));
  Gtk::Widget* field = t.find("desk-pane-stock-search");
  ASSERT_NE(field, nullptr);
  f.rows->dateRange = "2026-12-16";
  ASSERT_TRUE(t.tap("Load more"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(*deskBrokerFreshnessLabel("2026-12-16")); }));
  EXPECT_FALSE(t.hasText(period));
  EXPECT_EQ(t.find("desk-pane-stock-search"), field);
  EXPECT_TRUE(t.hasText("SHIVM"));
}

// Sectors answered when the test says, or failed.
class HeldSectors : public BrokerSectorsRepository {
 public:
  HeldSectors() : BrokerSectorsRepository(nullptr) {}
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerSector>>)> done) override {
    pending = std::move(done);
  }
  std::function<void(Outcome<std::vector<BrokerSector>>)> pending;
};

// The side pane's "Sector" is a chip row over the broker sectors (placeholders while they load,
// "Couldn't load" on a failure), and the stock field reads "All stocks" until a stock is picked.
TEST(DeskAccDistViewTest, SectorChipsAndTheStockHint) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "sectors fail" : "sectors load");
    test::UiTester t({.width = 1280, .height = 900});
    Fixture f;
    auto sectors = std::make_shared<HeldSectors>();
    std::vector<Override> overrides{
        accumulationDistributionRepositoryProvider.overrideWithValue(
            std::shared_ptr<AccumulationDistributionRepository>(f.rows)),
        test::fakeBrokerNames(), test::fakeBrokerHouses(),
        brokerSectorsRepositoryProvider.overrideWithValue(
            std::shared_ptr<BrokerSectorsRepository>(sectors))};
    auto owned = std::make_unique<AccumulationDistributionScreen>();
    AccumulationDistributionScreen* page = owned.get();
    t.mountPage(std::move(owned), overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
    auto* loading = dynamic_cast<Gtk::Container*>(t.find("desk-sector-chips-loading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->get_children().size(), 4u);  // placeholder chips
    ASSERT_TRUE(sectors->pending);
    if (fails) {
      sectors->pending(Outcome<std::vector<BrokerSector>>::failure(
          std::make_exception_ptr(std::runtime_error("offline"))));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-sector-chips-error") != nullptr; }));
      EXPECT_EQ(t.find("desk-sector-chips-loading"), nullptr);
      EXPECT_TRUE(t.hasText("Couldn't load"));
      continue;
    }
    sectors->pending(Outcome<std::vector<BrokerSector>>::success(
        {{"banking", "Banking SubIndex", "Banking SubIndex"},
         {"hydro_power", "Hydro Power", "Hydro Power"}}));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Commercial Banks"); }));
    EXPECT_TRUE(t.hasText("Hydropower"));
    EXPECT_FALSE(t.hasText("Banking SubIndex"));
    ASSERT_TRUE(t.tap("Commercial Banks"));
    ASSERT_TRUE(t.pumpUntil([&] { return page->deskTool().sectorSlug == "banking"; }));
    ASSERT_TRUE(t.tap("All sectors"));
    ASSERT_TRUE(t.pumpUntil([&] { return !page->deskTool().sectorSlug; }));

    auto placeholder = [&] {
      auto* entry = dynamic_cast<Gtk::Entry*>(t.find("desk-pane-stock-search"));
      return entry ? std::string(entry->get_placeholder_text()) : std::string();
    };
    EXPECT_EQ(placeholder(), "All stocks");
    page->deskTool().sections[1].onPickStock("NABIL");
    ASSERT_TRUE(t.pumpUntil([&] { return placeholder() == "Search stock"; }));
    t.settle();
    t.screenshot("desk_acc_dist_pane_sectors_1280_dark");
  }
}

TEST(DeskAccDistViewTest, DistributionAndTheBrokerPage) {
  test::UiTester t({.width = 1280, .height = 900});
  Fixture f;
  t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 brokers distributing"); }));
  for (const char* v : {"Dist. qty", "Dist. amount", "Dist. %", "Avg sell", "-1,500"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  ASSERT_TRUE(t.tap("Its stocks"));
  EXPECT_TRUE(t.pumpUntil([] {
    return router().location().rfind(std::string(BrokerFavouriteStocksRoute::kPath), 0) == 0;
  }));
}

// Clicks on the test's clock: two on one row 400 ms apart only select it, 300 ms apart open the
// stock page; two quick clicks on different rows never do.
TEST(DeskAccDistViewTest, TwoClicks300MsApartOpenTheStockAnd400MsApartSelect) {
  using namespace std::chrono_literals;
  test::UiTester t({.width = 1280, .height = 900});
  Fixture f;
  t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
  auto onStockPage = [] {
    return router().location().rfind(std::string(StockDetailRoute::kPath), 0) == 0;
  };
  // A click on the table row of `symbol` (the inspector beside shows the symbol too).
  auto clickRow = [&](const std::string& symbol) {
    for (Gtk::Widget* text : t.findAll([&](Gtk::Widget* w) {
           const char* shown = ui::shownText(w->gobj());
           return shown != nullptr && symbol == shown;
         })) {
      Gtk::Button* row = nullptr;
      bool inInspector = false;
      for (Gtk::Widget* up = text; up != nullptr; up = up->get_parent()) {
        const std::string name = up->get_name();
        inInspector = inInspector || name == "accdist-" + symbol;
        if (row == nullptr) row = dynamic_cast<Gtk::Button*>(up);
      }
      if (inInspector || row == nullptr) continue;
      row->clicked();
      t.pump();
      return true;
    }
    return false;
  };
  ASSERT_FALSE(onStockPage());
  t.advance(1000ms);
  ASSERT_TRUE(clickRow("NABIL"));
  t.advance(300ms);
  ASSERT_TRUE(clickRow("HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("accdist-HDL") != nullptr; }));
  EXPECT_FALSE(onStockPage());
  t.advance(400ms);
  ASSERT_TRUE(clickRow("HDL"));
  EXPECT_FALSE(onStockPage());
  EXPECT_NE(t.find("accdist-HDL"), nullptr);
  t.advance(300ms);
  ASSERT_TRUE(clickRow("HDL"));
  ASSERT_TRUE(t.pumpUntil(onStockPage));
  EXPECT_EQ(router().location(), StockDetailRoute{.symbol = "HDL"}.location());
}

TEST(DeskAccDistViewTest, NarrowToolOpensTheRowInASheet) {
  test::UiTester t({.width = 1100, .height = 860});
  Fixture f;
  t.mountPage(std::make_unique<AccumulationDistributionScreen>(), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2+ brokers accumulating"); }));
  EXPECT_TRUE(t.find("accdist-NABIL") == nullptr);  // no pane
  ASSERT_TRUE(t.tap("HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("accdist-HDL") != nullptr; }));
  t.settle();
  t.screenshot("desk_acc_dist_1100_sheet");
}

}  // namespace
}  // namespace veltaro
