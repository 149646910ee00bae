// The sector-wise list: both sides of a period read once per period and sector, 50 cards at a
// time, the side and the stock narrowing without a request, and a failed read shown with a retry.
#include "app/features/broker_tools/pages/sectorwise_broker_data_page.h"

#include <gtest/gtest.h>

#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

int widthOf(test::UiTester& t, const std::string& name) {
  Gtk::Widget* w = t.find(name);
  return w ? w->get_allocated_width() : -1;
}

class Rows : public AccumulationDistributionRepository {
 public:
  Rows() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry>,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    asked.push_back({distribution, accDistQueryParameters(query)});
    if (fail) {
      done(AccDistResponse::failure("1_day", "Network error: offline"));
      return;
    }
    AccDistResponse r;
    if (distribution) {
      r.entries = {test::brokerRow("UPPER", "21", 1'000, 6'000, 400)};
    } else {
      for (int i = 0; i < 120; ++i)
        r.entries.push_back(test::brokerRow("S" + std::to_string(i), "58", 2'000, 500, 400));
    }
    done(r);
  }
  std::vector<std::pair<bool, QueryParameters>> asked;
  bool fail = false;
};

std::vector<Override> overrides(std::shared_ptr<Rows> rows) {
  return {accumulationDistributionRepositoryProvider.overrideWithValue(
              std::shared_ptr<AccumulationDistributionRepository>(rows)),
          test::fakeBrokerNames(), test::fakeBrokerHouses(), test::fakeBrokerSectors()};
}

TEST(SectorwiseBrokerDataPage, SidesWindowSectorsAndRetry) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    auto rows = std::make_shared<Rows>();
    t.mountPage(std::make_unique<SectorwiseBrokerDataPage>(), overrides(rows));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
    ASSERT_EQ(rows->asked.size(), 2u);  // both sides at once
    EXPECT_TRUE(t.hasText("S49"));
    EXPECT_FALSE(t.hasText("S50"));  // 50 cards first
    EXPECT_TRUE(t.hasText("Sorted by Acc. Amount"));
    EXPECT_TRUE(t.hasText("Fifty Eight Securities"));
    EXPECT_TRUE(t.hasText("+Rs 6.00 L"));
    EXPECT_TRUE(t.hasText("75.0%"));
    t.settle();
    t.screenshot("sectorwise-phone-" + theme);
    // The stock and period tiles, and the two halves of the side switch, are of one width
    // whatever their labels.
    EXPECT_EQ(widthOf(t, "sectorwise-stock"), widthOf(t, "sectorwise-timespan"));
    EXPECT_EQ(widthOf(t, "Accumulation"), widthOf(t, "Distribution"));
    EXPECT_GT(widthOf(t, "Accumulation"), 400);

    // The other side: no request, and the halves move between their looks over 200 ms.
    {
      test::ManualAnimations clock(t);
      ASSERT_TRUE(t.tap("Distribution"));
      t.pump();
      clock.advance(100);
      EXPECT_GT(test::chosenShareOf(t, "Distribution"), 0.1);
      EXPECT_LT(test::chosenShareOf(t, "Distribution"), 0.9);
      EXPECT_LT(test::chosenShareOf(t, "Accumulation"), 0.9);
      clock.advance(150);
      ASSERT_TRUE(t.pumpUntil([&] { return test::chosenShareOf(t, "Distribution") == 1; }, 3000));
      EXPECT_EQ(test::chosenShareOf(t, "Accumulation"), 0);
    }
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER"); }));
    EXPECT_TRUE(t.hasText("-5.00K qty"));
    EXPECT_TRUE(t.hasText("83.3%"));
    EXPECT_TRUE(t.hasText("5.00K"));  // under "Holding", without its sign
    EXPECT_EQ(rows->asked.size(), 2u);

    // A sector: its own pair of requests, then a failure shown with a retry.
    rows->fail = true;
    ASSERT_TRUE(t.tap("sectorwise-sector"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hydro Power"); }));
    ASSERT_TRUE(t.tap("Hydro Power"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load data"); }));
    EXPECT_EQ(rows->asked.back().second.at("sector"), "hydro_power");
    EXPECT_FALSE(t.hasText("No distribution data found"));
    rows->fail = false;
    ASSERT_TRUE(t.tap("Retry"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER"); }));
    EXPECT_EQ(rows->asked.size(), 6u);
    t.resize(900, 800);
    t.settle();
    t.screenshot("sectorwise-900-" + theme);
  }
}

// Thirteen sectors, as the backend lists them.
class ThirteenSectors : public BrokerSectorsRepository {
 public:
  ThirteenSectors() : BrokerSectorsRepository(nullptr) {}
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerSector>>)> done) override {
    std::vector<BrokerSector> all;
    for (int i = 1; i <= 13; ++i) {
      const std::string n = "Sector " + std::to_string(i);
      all.push_back({"s" + std::to_string(i), n, n});
    }
    done(Outcome<std::vector<BrokerSector>>::success(all));
  }
};

// Whether every scroller round `w` shows all of it.
bool sectorRowWholeInView(Gtk::Widget& w) {
  for (Gtk::Widget* up = w.get_parent(); up != nullptr; up = up->get_parent()) {
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
    if (scroller == nullptr) continue;
    int x = 0, y = 0;
    if (!w.translate_coordinates(*scroller, 0, 0, x, y)) return false;
    if (y < 0 || y + w.get_allocated_height() > scroller->get_allocated_height()) return false;
  }
  return true;
}

// The sector sheet is as tall as its list where the window has room: no row waits behind a
// scroll, the header stays above the list.
TEST(SectorwiseBrokerDataPage, SectorSheetShowsEveryRowWhereThereIsRoom) {
  test::UiTester t({.width = 900, .height = 1200});
  auto rows = std::make_shared<Rows>();
  auto o = overrides(rows);
  o.back() = brokerSectorsRepositoryProvider.overrideWithValue(
      std::shared_ptr<BrokerSectorsRepository>(std::make_shared<ThirteenSectors>()));
  t.mountPage(std::make_unique<SectorwiseBrokerDataPage>(), o);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
  ASSERT_TRUE(t.tap("sectorwise-sector"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector 13"); }));
  t.settle();
  for (const char* name : {"All Sectors", "Sector 1", "Sector 13"}) {
    Gtk::Widget* row = t.find(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_TRUE(sectorRowWholeInView(*row)) << name;
  }
  t.screenshot("sectorwise-sector-sheet-900");
  ASSERT_TRUE(t.tap("Sector 13"));
  EXPECT_TRUE(t.pumpUntil([&] { return rows->asked.back().second.contains("sector"); }));
  EXPECT_EQ(rows->asked.back().second.at("sector"), "s13");
}

TEST(SectorwiseBrokerDataPage, RowsOfOneSideAndOneStockIgnoringCase) {
  const std::vector<AccDistEntry> all = {
      test::brokerRow("NABIL", "1", 10, 0), test::brokerRow("nabil", "2", 0, 10),
      test::brokerRow("UPPER", "3", 10, 0), test::brokerRow("NABIL", "4", 5, 5)};
  EXPECT_EQ(sectorwiseRows(all, true, std::nullopt).size(), 2u);
  EXPECT_EQ(sectorwiseRows(all, false, std::nullopt).size(), 1u);
  const auto nabil = sectorwiseRows(all, false, std::string("NABIL"));
  ASSERT_EQ(nabil.size(), 1u);
  EXPECT_EQ(nabil[0].brokerId, "2");
  EXPECT_TRUE(sectorwiseRows(all, true, std::string("HDL")).empty());
}

TEST(SectorwiseBrokerDataPage, DesktopHandOver) {
  test::UiTester t({.width = 1280, .height = 900});
  auto rows = std::make_shared<Rows>();
  auto owned = std::make_unique<SectorwiseBrokerDataPage>();
  SectorwiseBrokerDataPage* page = owned.get();
  t.mountPage(std::move(owned), overrides(rows));
  auto pages = [&] { return test::pageReads(rows->asked); };

  ASSERT_TRUE(t.pumpUntil([&] {
    return !page->deskView().isLoading &&
           t.container().read(brokerSectorsProvider).value() != nullptr;
  }));
  SmSectorwiseView view = page->deskView();
  EXPECT_TRUE(view.accumulating);
  EXPECT_EQ(view.all.size(), 121u);
  EXPECT_EQ(view.shown.size(), 120u);  // every accumulating row, not only the first 50 cards
  EXPECT_EQ(view.sectorSlug, std::nullopt);
  view.onSide(false);
  view = page->deskView();
  EXPECT_FALSE(view.accumulating);
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0].symbol, "UPPER");
  EXPECT_EQ(pages().size(), 2u);  // the side asks nothing

  // A sector by its slug loads that sector; the same slug again, or an unknown one twice, asks
  // nothing more.
  view.onSector(std::string("finance"));
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 4u; }));
  EXPECT_EQ(pages()[2].at("sector"), "finance");
  EXPECT_EQ(page->deskView().sectorSlug, "finance");
  page->deskView().onSector(std::string("finance"));
  EXPECT_EQ(pages().size(), 4u);
  page->deskView().onSector(std::nullopt);  // back to every sector: cached
  EXPECT_EQ(page->deskView().sectorSlug, std::nullopt);
  EXPECT_EQ(pages().size(), 4u);
  // The period reloads; the refresh empties the cache and asks again.
  page->deskView().onTimeframe(AccDistTimeframe::oneMonth);
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 6u; }));
  EXPECT_EQ(pages()[4].at("duration"), "1M");
  ASSERT_TRUE(t.pumpUntil([&] { return !page->deskView().isLoading; }));
  page->deskView().onRefresh();
  ASSERT_TRUE(t.pumpUntil([&] { return pages().size() == 8u; }));
  t.settle();
}

}  // namespace
}  // namespace veltaro
