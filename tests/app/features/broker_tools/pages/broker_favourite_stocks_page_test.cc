// The broker focus page: opened with "58" it shows that broker's stocks, without a number the
// lowest-numbered broker's; another broker is picked by name or number; the lists follow the
// choice without a request.
#include "app/features/broker_tools/pages/broker_favourite_stocks_page.h"

#include <gtest/gtest.h>

#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Gives the same three stocks for any broker and period, before the call returns. Tests therefore
// tell requests apart by `asked`, not by the rows on screen.
class Holdings : public BrokerAnalysisRepository {
 public:
  Holdings() : BrokerAnalysisRepository(nullptr, nullptr) {}
  void fetchBrokerAnalysis(const std::string& brokerId, const std::string&,
                           AccDistTimeframe timeframe, LifetimeToken,
                           std::function<void(BrokerAnalysisResponse)> done) override {
    asked.push_back({brokerId, timeframe});
    BrokerAnalysisResponse a;
    // The first group holds the buying rows and the second the selling ones. NABIL keeps 3,000 -
    // 1,000 = 2,000 and HDL 500, while UPPER only sold, so it is the single entry under Top Sell.
    a.setLists(buildBrokerStockLists({test::brokerRow("NABIL", brokerId, 3'000, 1'000),
                                      test::brokerRow("HDL", brokerId, 500, 0)},
                                     {test::brokerRow("UPPER", brokerId, 0, 4'000)}));
    a.success = true;
    done(a);
  }
  std::vector<std::pair<std::string, AccDistTimeframe>> asked;
};

// Keeps the fakes the same for every test here. The caller holds on to its own pointer to `repo`
// to read `asked`, while the provider gets it as the base type.
std::vector<Override> favouriteOverrides(std::shared_ptr<Holdings> repo) {
  return {brokerAnalysisRepositoryProvider.overrideWithValue(
              std::shared_ptr<BrokerAnalysisRepository>(repo)),
          test::fakeBrokerNames(), test::fakeBrokerHouses(), test::fakeBrokerSectors(),
          test::fakeDateRanges()};
}

// Whether `w` sits inside the widget named `name`.
bool insideOf(Gtk::Widget* w, const std::string& name) {
  // The check starts with `w` itself, then climbs. A null `w` skips the loop and gives false, so a
  // marker that was not found fails the expectation instead of crashing.
  for (; w != nullptr; w = w->get_parent()) {
    if (w->get_name() == name) return true;
  }
  return false;
}

TEST(BrokerFavouriteStocksPage, OpensOnTheRoutesBrokerAndPicksAnother) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    auto repo = std::make_shared<Holdings>();
    t.mountPage(std::make_unique<BrokerFavouriteStocksPage>(std::string("58")),
                favouriteOverrides(repo));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUY STOCKS"); }));
    ASSERT_EQ(repo->asked.size(), 1u);
    EXPECT_EQ(repo->asked[0], std::make_pair(std::string("58"), AccDistTimeframe::oneDay));
    EXPECT_TRUE(t.hasText("Fifty Eight Securities"));
    EXPECT_NE(t.find("focus-stock-NABIL"), nullptr);
    t.settle();
    t.screenshot("broker-focus-1280-" + theme);

    ASSERT_TRUE(t.tap("broker-focus-Top Sell"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP SELL STOCKS"); }));
    EXPECT_NE(t.find("focus-stock-UPPER"), nullptr);
    // Top Sell came with the first answer, so the count has not moved.
    EXPECT_EQ(repo->asked.size(), 1u);

    ASSERT_TRUE(t.tap("focus-broker"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-pick-21") != nullptr; }));
    // The page's broker is marked, and only it; every row leads with its number.
    EXPECT_TRUE(insideOf(t.find("broker-current"), "broker-pick-58"));
    // The check above finds one marker in the right row; counting them all rules out a second one
    // elsewhere in the list.
    EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "broker-current"; }).size(),
              1u);
    EXPECT_TRUE(t.hasText("21"));
    EXPECT_FALSE(t.hasText("#21"));
    t.settle();
    t.screenshot("broker-focus-select-900-" + theme);
    // Searching by name: "twenty" fits Twenty One Capital and not Fifty Eight Securities. The wait
    // for row 58 to vanish shows that the filter has run before 21 is tapped.
    ASSERT_TRUE(t.enter("Search broker...", "twenty"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-pick-58") == nullptr; }));
    ASSERT_TRUE(t.tap("broker-pick-21"));
    ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 2u; }));
    // Picking a row has to request that broker's stocks, and the name shown must follow as well.
    EXPECT_EQ(repo->asked[1].first, "21");
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Twenty One Capital"); }));
    t.resize(900, 800);
    t.settle();
    t.screenshot("broker-focus-900-" + theme);
  }
}

TEST(BrokerFavouriteStocksPage, WithoutANumberTheLowestNumberedBroker) {
  test::UiTester t({.width = 900, .height = 800});
  auto repo = std::make_shared<Holdings>();
  t.mountPage(std::make_unique<BrokerFavouriteStocksPage>(), favouriteOverrides(repo));
  // No number was given, so the page has to choose one before it can ask; the test waits for the
  // first request instead of expecting it at once.
  ASSERT_TRUE(t.pumpUntil([&] { return !repo->asked.empty(); }));
  // The number is compared as text but must be chosen by value: 1 comes before the other fake
  // brokers 21 and 58.
  EXPECT_EQ(repo->asked[0].first, "1");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("First Brokerage"); }));
}

TEST(BrokerFavouriteStocksPage, DesktopHandOver) {
  test::UiTester t({.width = 900, .height = 900});
  auto repo = std::make_shared<Holdings>();
  auto owned = std::make_unique<BrokerFavouriteStocksPage>(std::string("58"));
  BrokerFavouriteStocksPage* page = owned.get();
  t.mountPage(std::move(owned), favouriteOverrides(repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUY STOCKS"); }));
  // A copy taken while broker 58 is shown. Its callbacks stay usable, but changed state has to be
  // read from a new `deskTool()`.
  DeskBrokerFlowTool tool = page->deskTool();
  EXPECT_EQ(tool.title, "Broker Focus");
  EXPECT_EQ(tool.subject, BrokerRowSubject::stock);
  EXPECT_EQ(tool.ownerName, "Fifty Eight Securities");
  // Built from the row count, so the check ties the summary to the rows handed over and not to a
  // fixed number.
  EXPECT_EQ(tool.resultsSummary,
            std::to_string(tool.rows.size()) + " stocks · Fifty Eight Securities");
  EXPECT_EQ(tool.emptyTitle, "0 stocks");
  EXPECT_EQ(tool.blankTitle, std::nullopt);
  ASSERT_EQ(tool.sections.size(), 3u);
  EXPECT_EQ(tool.sections[0].title, "Broker");
  // A number here, whereas the route and the requests carry the same broker as text.
  EXPECT_EQ(tool.sections[0].selectedBroker, 58);
  EXPECT_EQ(tool.sections[1].options[2].label, "Top sell");
  EXPECT_EQ(tool.sections[1].options[2].count, 1u);
  // Each list is marked in its side's colour.
  EXPECT_EQ(tool.sections[1].options[0].tone, DeskOptionChoice::Tone::gain);
  EXPECT_EQ(tool.sections[1].options[1].tone, DeskOptionChoice::Tone::info);
  EXPECT_EQ(tool.sections[1].options[2].tone, DeskOptionChoice::Tone::loss);
  ASSERT_FALSE(tool.rows.empty());
  EXPECT_EQ(tool.rowActionLabel(tool.rows[0]), "Open " + tool.rows[0].symbol + " details");

  // The broker already shown asks nothing; another one loads.
  BrokerModel same;
  same.memberCode = 58;
  same.name = "Fifty Eight Securities";
  // Matches the page's broker by its number, so the pick has nothing to load.
  tool.sections[0].onPickBroker(same);
  EXPECT_EQ(repo->asked.size(), 1u);
  BrokerModel other;
  other.memberCode = 21;
  other.name = "Twenty One Capital";
  tool.sections[0].onPickBroker(other);
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 2u; }));
  EXPECT_EQ(repo->asked[1].first, "21");
  // Lists switch without a request; a new period reloads.
  page->deskTool().sections[1].onSelect(1);
  EXPECT_EQ(page->deskTool().flow, BrokerFlow::holding);
  page->deskTool().sections[2].onTimeframe(AccDistTimeframe::oneMonth);
  // Two requests came before, so exactly three means that the list switch added none and the
  // period added one.
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 3u; }));
  // The new period keeps broker 21, the last one picked, and does not return to the 58 the page
  // opened with.
  EXPECT_EQ(repo->asked[2], std::make_pair(std::string("21"), AccDistTimeframe::oneMonth));
  EXPECT_EQ(page->deskTool().periodLabel, "1 Month");
  t.settle();
}

}  // namespace
}  // namespace veltaro
