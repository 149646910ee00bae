// The accumulation/distribution screen: only the shown tab queries, a tab switch runs the other
// side's query, a stock, a Bikram Sambat day and a sector each start the tabs afresh, a day
// without trading says so; the slow-accumulation page asks for its bands and periods and shows
// its broker labels.
#include "app/features/broker_tools/pages/acc_dist_screen.h"

#include <gtest/gtest.h>

#include "app/core/router/app_routes.h"
#include "app/features/broker_tools/pages/slow_accumulation_page.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class FakeRows : public AccumulationDistributionRepository {
 public:
  FakeRows() : AccumulationDistributionRepository(nullptr) {}
  struct Call {
    bool distribution;
    QueryParameters query;
  };
  void fetchRows(bool distribution, const AccDistQuery& query, std::vector<AccDistEntry> existing,
                 LifetimeToken, std::function<void(AccDistResponse)> done) override {
    calls.push_back({distribution, accDistQueryParameters(query)});
    AccDistResponse r;
    r.timeframe = std::string(accDistTimeframeKey(query.timeframe));
    r.entries = std::move(existing);
    // A day's reply covers that day; the period's reply (and its one-row read) the period.
    r.dateRange = query.date ? *query.date : "2026-12-10 to 2026-12-17";
    if (query.date == std::optional<std::string>("2026-12-19")) {  // a Saturday
      done(r);
      return;
    }
    if (distribution) {
      r.entries.push_back(test::brokerRow("UPPER", "21", 100, 1600));
    } else {
      r.entries.push_back(test::brokerRow("NABIL", "58", 1500, 0));
      r.entries.push_back(test::brokerRow("HDL", "", 40'000, 12'000));
      if (query.date || query.symbol)
        r.entries.push_back(test::brokerRow("UPPER", "21", 100, 1600));
    }
    if (query.page == 1) {
      r.hasMore = true;
      r.lastDocId = "2";
    }
    done(r);
  }
  std::vector<Call> calls;
};

struct Fixture {
  std::shared_ptr<FakeRows> rows = std::make_shared<FakeRows>();
  std::vector<Override> overrides() {
    return {accumulationDistributionRepositoryProvider.overrideWithValue(
                std::shared_ptr<AccumulationDistributionRepository>(rows)),
            test::fakeBrokerNames(), test::fakeBrokerHouses(), test::fakeBrokerSectors()};
  }
};

TEST(AccumulationDistributionScreen, TabsDatesAndSectorsQueryTheShownSide) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    Fixture f;
    auto page = std::make_unique<AccumulationDistributionScreen>();
    // 19 December 2026, 06:00 in Nepal: BS 2083-09-04.
    page->now = [] { return static_cast<std::time_t>(CalendarDay{2026, 12, 19}.serial() * 86400); };
    AccumulationDistributionScreen* screen = page.get();
    t.mountPage(std::move(page), f.overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities"); }));
    ASSERT_EQ(f.rows->calls.size(), 1u);  // one query on opening: accumulators, 1 day
    EXPECT_FALSE(f.rows->calls[0].distribution);
    EXPECT_EQ(f.rows->calls[0].query,
              (QueryParameters{{"page", "1"}, {"size", "100"}, {"duration", "1D"}}));
    EXPECT_TRUE(t.hasText("(data as per 2026-12-10 to 2026-12-17)"));
    EXPECT_TRUE(t.hasText("1.50K"));
    EXPECT_TRUE(t.hasText("100.00 %"));
    EXPECT_TRUE(t.hasText("Loading more..."));  // the reply has more pages
    t.settle();
    t.screenshot("acc-dist-1280-" + theme);

    ASSERT_TRUE(t.tap("Distribution"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("93.75 %"); }));
    ASSERT_EQ(f.rows->calls.size(), 2u);
    EXPECT_TRUE(f.rows->calls[1].distribution);
    EXPECT_TRUE(t.hasText("-1.50K"));
    ASSERT_TRUE(t.tap("Distribution"));  // the shown tab: nothing
    t.settle();
    EXPECT_EQ(f.rows->calls.size(), 2u);

    // A day in the Bikram Sambat picker: the shown tab asks for that day at once.
    ASSERT_TRUE(t.tap("acc-dist-date"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Poush 2083"); }));
    EXPECT_EQ(t.find("bs-next-month") ? t.find("bs-next-month")->get_sensitive() : true, false);
    ASSERT_TRUE(t.tap("bs-day-1"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2083-09-01"); }));
    ASSERT_TRUE(t.pumpUntil([&] { return f.rows->calls.size() == 3u; }));
    EXPECT_FALSE(f.rows->calls[2].distribution);  // a day lists both sides
    EXPECT_EQ(f.rows->calls[2].query.at("start"), "2026-12-16");
    EXPECT_EQ(f.rows->calls[2].query.at("end"), "2026-12-16");
    // The title and the desk tool tell the dates of the reply on show, not the period's.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("(data as per 2026-12-16)"); }));
    EXPECT_EQ(screen->deskTool().dateRange, "2026-12-16");
    // The desk's date field writes the day as the desk does, not as the query's ISO text.
    EXPECT_NE(screen->deskTool().sections[3].dateText.find("Dec 16"), std::string::npos);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("93.75 %"); }));

    // A Saturday: no trading.
    ASSERT_TRUE(t.tap("acc-dist-date"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("bs-day-4") != nullptr; }));
    ASSERT_TRUE(t.tap("bs-day-4"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No trading data for this date"); }));
    EXPECT_TRUE(t.hasText("NEPSE is closed on Saturdays and public holidays.\nTry another date."));
    t.settle();
    t.screenshot("acc-dist-holiday-1280-" + theme);

    // A sector, then back to the latest data: distributors of that sector.
    ASSERT_TRUE(t.tap("acc-dist-sector"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hydro Power"); }));
    ASSERT_TRUE(t.tap("Hydro Power"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return !f.rows->calls.empty() && f.rows->calls.back().query.contains("sector"); }));
    EXPECT_EQ(f.rows->calls.back().query.at("start"), "2026-12-19");
    ASSERT_TRUE(t.tap("acc-dist-date-clear"));
    ASSERT_TRUE(t.pumpUntil([&] { return !f.rows->calls.back().query.contains("start"); }));
    EXPECT_TRUE(f.rows->calls.back().distribution);
    EXPECT_EQ(f.rows->calls.back().query.at("sector"), "hydro_power");
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER"); }));
    // The filter tiles take half their row each, a chosen one with its close mark too.
    t.settle();
    for (const char* name : {"acc-dist-stock", "acc-dist-timespan", "acc-dist-date"}) {
      ASSERT_NE(t.find(name), nullptr) << name;
      EXPECT_NEAR(t.find(name)->get_allocated_width(),
                  t.find("acc-dist-sector")->get_allocated_width(), 1)
          << name;
    }

    t.resize(900, 800);
    t.settle();
    t.screenshot("acc-dist-900-" + theme);
  }
}

TEST(SlowAccumulationPage, BandsPeriodsAndBrokerLabels) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    Fixture f;
    t.mountPage(std::make_unique<SlowAccumulationPage>(), f.overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities"); }));
    ASSERT_EQ(f.rows->calls.size(), 1u);
    EXPECT_EQ(f.rows->calls[0].query,
              (QueryParameters{{"page", "1"}, {"size", "100"}, {"duration", "1D"}}));
    EXPECT_TRUE(t.hasText("—"));  // a row without a broker name or number
    EXPECT_TRUE(t.hasText("28.00K"));
    t.settle();
    t.screenshot("slow-accumulation-phone-" + theme);

    ASSERT_TRUE(t.tap("slow-band-20K – 26K"));
    ASSERT_TRUE(t.pumpUntil([&] { return f.rows->calls.size() == 2u; }));
    EXPECT_EQ(f.rows->calls[1].query.at("minAccQty"), "20000");
    EXPECT_EQ(f.rows->calls[1].query.at("maxAccQty"), "26000");
    ASSERT_TRUE(t.tap("slow-period-1W"));
    ASSERT_TRUE(t.pumpUntil([&] { return f.rows->calls.size() == 3u; }));
    EXPECT_EQ(f.rows->calls[2].query.at("duration"), "1W");
    EXPECT_EQ(f.rows->calls[2].query.at("minAccQty"), "20000");
    ASSERT_TRUE(t.tap("slow-band-All"));
    ASSERT_TRUE(t.pumpUntil([&] { return f.rows->calls.size() == 4u; }));
    EXPECT_FALSE(f.rows->calls[3].query.contains("minAccQty"));

    // The first tap on a figure sorts it largest first: the 28K row leads.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ACC. QNT") != nullptr; }));
    ASSERT_TRUE(t.tap("ACC. QNT"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("slow-accumulation-table-symbol-0") != nullptr; }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HDL"); }));
    t.resize(900, 800);
    t.settle();
    t.screenshot("slow-accumulation-900-" + theme);
  }
}

// The row reads among the calls, without the one-row reads of a period's dates.
std::vector<QueryParameters> rowReads(const std::vector<FakeRows::Call>& calls) {
  std::vector<QueryParameters> out;
  for (const auto& c : calls) {
    if (c.query.at("size") != "1") out.push_back(c.query);
  }
  return out;
}

TEST(AccumulationDistributionScreen, DesktopHandOver) {
  test::UiTester t({.width = 900, .height = 900});
  Fixture f;
  auto owned = std::make_unique<AccumulationDistributionScreen>();
  AccumulationDistributionScreen* page = owned.get();
  t.mountPage(std::move(owned), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Fifty Eight Securities") && page->deskTool().dateRange.has_value() &&
           t.container().read(brokerSectorsProvider).value() != nullptr;
  }));
  DeskAccDistTool tool = page->deskTool();
  EXPECT_FALSE(tool.showDistributors);
  EXPECT_EQ(tool.timeframe, AccDistTimeframe::oneDay);
  EXPECT_EQ(tool.symbol, std::nullopt);
  EXPECT_EQ(tool.date, std::nullopt);
  EXPECT_EQ(tool.dateRange, "2026-12-10 to 2026-12-17");
  ASSERT_EQ(tool.sections.size(), 5u);
  EXPECT_EQ(tool.sections[0].title, "Show");
  EXPECT_EQ(tool.sections[3].dateText, "Latest");
  EXPECT_FALSE(tool.sections[3].onClearDate);  // no clear mark without a day

  const std::size_t before = rowReads(f.rows->calls).size();
  tool.sections[4].onSector(std::string("finance"));
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == before + 1; }));
  EXPECT_EQ(rowReads(f.rows->calls).back().at("sector"), "finance");
  EXPECT_EQ(page->deskTool().sectorSlug, "finance");
  page->deskTool().sections[1].onPickStock("NABIL");
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == before + 2; }));
  EXPECT_EQ(rowReads(f.rows->calls).back().at("symbol"), "NABIL");
  EXPECT_EQ(page->deskTool().symbol, "NABIL");
  page->deskTool().sections[1].onPickStock("");  // cleared
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == before + 3; }));
  EXPECT_EQ(page->deskTool().symbol, std::nullopt);
  page->deskTool().sections[0].onSelect(1);
  ASSERT_TRUE(t.pumpUntil([&] { return page->deskTool().showDistributors; }));
  page->deskTool().sections[2].onTimeframe(AccDistTimeframe::oneWeek);
  ASSERT_TRUE(t.pumpUntil([&] {
    return !rowReads(f.rows->calls).empty() &&
           rowReads(f.rows->calls).back().at("duration") == "1W";
  }));
  EXPECT_EQ(page->query().timeframe, AccDistTimeframe::oneWeek);
  page->deskTool().onOpenBroker("58");
  EXPECT_TRUE(
      t.pumpUntil([] { return router().location().rfind("/broker-favourite-stocks", 0) == 0; }));
  t.settle();
}

TEST(SlowAccumulationPage, DesktopHandOver) {
  test::UiTester t({.width = 1280, .height = 900});
  Fixture f;
  auto owned = std::make_unique<SlowAccumulationPage>();
  SlowAccumulationPage* page = owned.get();
  t.mountPage(std::move(owned), f.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities"); }));
  SmSlowAccumulationView view = page->deskView();
  EXPECT_FALSE(view.isLoading);
  EXPECT_EQ(view.rows.size(), 2u);
  EXPECT_TRUE(view.hasMore);
  ASSERT_EQ(view.bandOptions.size(), 4u);
  EXPECT_EQ(view.bandOptions[0], "Any amount");
  EXPECT_EQ(view.bandOptions[2], "20K to 26K");
  EXPECT_EQ(view.selectedBand, 0);
  view.onBand(2);
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == 2u; }));
  EXPECT_EQ(rowReads(f.rows->calls)[1].at("minAccQty"), "20000");
  EXPECT_EQ(page->deskView().selectedBand, 2);
  page->deskView().onBand(2);  // the band already chosen asks nothing
  page->deskView().onTimeframe(AccDistTimeframe::oneDay);
  EXPECT_EQ(rowReads(f.rows->calls).size(), 2u);
  page->deskView().onTimeframe(AccDistTimeframe::oneMonth);
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == 3u; }));
  EXPECT_EQ(rowReads(f.rows->calls)[2].at("duration"), "1M");
  ASSERT_TRUE(t.pumpUntil([&] { return !page->deskView().isLoading; }));
  // The next page joins the rows.
  page->deskView().onLoadMore();
  ASSERT_TRUE(t.pumpUntil([&] { return rowReads(f.rows->calls).size() == 4u; }));
  EXPECT_EQ(rowReads(f.rows->calls)[3].at("page"), "2");
  ASSERT_TRUE(t.pumpUntil([&] { return page->deskView().rows.size() == 4u; }));
  page->deskView().onSubIndex(7);
  EXPECT_EQ(page->choices().subIndexId, 7);
  EXPECT_FALSE(page->deskView().hasMore);  // no paging while a sub-index narrows the rows
  t.settle();
}

}  // namespace
}  // namespace veltaro
