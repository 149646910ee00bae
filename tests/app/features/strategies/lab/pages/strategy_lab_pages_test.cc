// The strategy lab's pages on a fake backend: the flagship plan's cards and toggles, a failed
// reload over a shown plan, a pick-list plan with its deadlines, warning, next in line and stock
// sheet, the error state and "Try again", and the hub: its tabs, banner, help and per-plan
// refresh, at phone and desktop widths in both themes.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <map>

#include "app/core/layout/screen_layout.h"
#include "app/features/strategies/lab/notifiers/strategies_notifier.h"
#include "app/features/strategies/lab/pages/strategy_alpha_page.h"
#include "app/features/strategies/lab/pages/strategy_detail_page.h"
#include "app/features/strategies/lab/pages/strategy_lab_hub_page.h"
#include "app/features/strategies/lab/repositories/strategies_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Answers at once with what the test set; counts the requests.
class ReadyLabRepository : public StrategiesRepository {
 public:
  // The three fetches are overridden below and answer from the fields, so the base is given no
  // client.
  ReadyLabRepository() : StrategiesRepository(nullptr) {}
  std::optional<AlphaResponse> alpha;  // none: the request fails
  BreadthResponse breadth;
  std::map<StrategyKind, StrategyResult> results;  // a kind not here fails
  int alphaCalls = 0;
  // Read with [], which adds a missing kind as 0, so a plan that was never requested compares
  // equal to 0.
  std::map<StrategyKind, int> calls;

  // The token is ignored and done runs before the fetch returns, so what the test wants answered
  // must be set before the page asks.
  void fetchAlpha(LifetimeToken, std::function<void(Outcome<AlphaResponse>)> done) override {
    ++alphaCalls;
    if (alpha) return done(Outcome<AlphaResponse>::success(*alpha));
    done(Outcome<AlphaResponse>::failure(std::make_exception_ptr(
        StrategiesException("Strategies could not load right now (503)."))));
  }
  void fetchStrategy(StrategyKind kind, LifetimeToken,
                     std::function<void(Outcome<StrategyResult>)> done) override {
    ++calls[kind];
    // Looked up with find rather than [], which would insert an empty result and turn a missing
    // kind into a success.
    if (auto it = results.find(kind); it != results.end())
      return done(Outcome<StrategyResult>::success(it->second));
    done(Outcome<StrategyResult>::failure(std::make_exception_ptr(
        StrategiesException("This strategy isn\u2019t available right now."))));
  }
  void fetchBreadth(LifetimeToken, std::function<void(BreadthResponse)> done) override {
    // Breadth has no failure to report: its callback takes a plain response, not an Outcome.
    done(breadth);
  }
};

// Each slot gets the same price, sector and change, so a test can look for fixed texts: the change
// of -1.5 is read back as "-1.50% today", the sector as "Commercial Banks".
AlphaSlot labSlot(const char* symbol, const char* slot) {
  AlphaSlot s;
  s.symbol = symbol;
  s.slot = slot;
  s.companyName = std::string(symbol) + " Limited";
  s.sector = "Commercial Banks";
  s.ltp = 512.5;
  s.changePct = -1.5;
  return s;
}

// Passing {} for days makes a row without a deadline, as the candidates are. The zero change is
// there to check its sign: it must read "+0.00%".
StrategyRow labRow(const char* symbol, std::optional<std::int64_t> days) {
  StrategyRow r;
  r.symbol = symbol;
  r.companyName = std::string(symbol) + " Hydropower";
  r.ltp = 250;
  r.changePct = 0;
  r.totalDividendPct = 12.5;
  r.daysToBookClose = days;
  r.bookClosureDate = "2026-01-05";
  return r;
}

class StrategyLabPagesTest : public ::testing::Test {
 protected:
  // Builds one plan with something in each group. The deadlines are 1 day for NABIL, which is
  // already due for sale, and 3 days for SHIVM, so both the singular and the plural wording are
  // covered.
  void SetUp() override {
    AlphaResponse plan;
    plan.exitNow = {labSlot("NABIL", "event")};
    plan.exitNow[0].daysToBookClose = 1;
    plan.event = {labSlot("SHIVM", "event")};
    plan.event[0].daysToBookClose = 3;
    plan.event[0].totalDividendPct = 15;
    plan.core = {labSlot("NTC", "core")};
    plan.core[0].weightPct = 20;
    plan.cashPct = 40;
    repo_->alpha = plan;
    repo_->breadth.state = "risk-off";
    repo_->breadth.pctAbove = 38;
    repo_->breadth.asOf = "2026-01-01";
    // The share falls from 44 to 38, which is what the "getting weaker" sentence rests on. The
    // last point equals pctAbove above.
    repo_->breadth.series = {{44}, {41}, {38}};

    StrategyResult book;
    book.rows = {labRow("UPPER", 2), labRow("API", 5)};
    book.candidates = {labRow("NHPC", {}), labRow("AKPL", {})};
    // The detail page must not show this text as it stands; it has its own sentence about the
    // deadline.
    book.warning = "exit before the book closure";
    repo_->results[StrategyKind::bookClosure] = book;
    StrategyResult resting;
    // Both marks are set on purpose: the signal alone would suit a plan in cash, but the page has
    // to prefer the resting text.
    resting.signal = "cash";
    resting.isResting = true;
    repo_->results[StrategyKind::trendPullback] = resting;
  }

  // The page and the test share one repository object, so changing a field or an entry in the
  // middle of a test decides the answer to the next request.
  std::vector<Override> overrides() {
    return {strategiesRepositoryProvider.overrideWithValue(
        std::static_pointer_cast<StrategiesRepository>(repo_))};
  }

  // The test framework builds a new fixture for each test, so the counts start at zero and changes
  // to the data do not leak into the next test.
  std::shared_ptr<ReadyLabRepository> repo_ = std::make_shared<ReadyLabRepository>();
};

TEST_F(StrategyLabPagesTest, AlphaPageShowsTheDayTheMoneyAndTheGroups) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<StrategiesPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What to do today"); }));
  EXPECT_TRUE(t.hasText("Time to sell some stocks"));
  // Two slots carry a deadline, but the sentence counts 1: SHIVM, with 3 days left, is not in the
  // sell list.
  EXPECT_TRUE(
      t.hasText("A deadline is close for 1 stock. Check the \"Sell these now\" list below."));
  EXPECT_TRUE(t.hasText("Market looks weak right now"));
  EXPECT_TRUE(t.hasText("Weak"));
  EXPECT_TRUE(t.hasText("38%"));
  // The plan holds 40% in cash, so 100 - 40 = 60% is in stocks.
  EXPECT_TRUE(t.hasText("60%"));  // in stocks
  EXPECT_TRUE(t.hasText("The market has been getting weaker."));
  EXPECT_TRUE(t.hasText("3 days ago"));
  for (const char* s : {"Sell these now", "Dividend picks", "Steady picks", "Good to know"})
    EXPECT_TRUE(t.hasText(s)) << s;
  EXPECT_TRUE(t.hasText("1 day left to act"));
  EXPECT_TRUE(t.hasText("3 days left to act"));
  EXPECT_TRUE(t.hasText("15.0% dividend"));
  EXPECT_TRUE(t.hasText("20% of the plan"));
  EXPECT_TRUE(t.hasText("-1.50% today"));
  EXPECT_FALSE(t.hasText("Nothing to buy today"));

  // A toggle opens its details and keeps them open over a reload.
  ASSERT_TRUE(t.tap("lab-toggle-alpha-core-NTC"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Commercial Banks"); }));
  t.settle();
  t.screenshot("strategy-alpha-phone-light");
  t.key(GDK_KEY_F5);
  // The text is already on screen before the reload, so it proves nothing alone. The count of 2
  // shows that the key reached the repository, and the text then shows that the details stayed
  // open.
  ASSERT_TRUE(t.pumpUntil([&] { return repo_->alphaCalls == 2 && t.hasText("Commercial Banks"); }));

  // A failed reload keeps the plan and adds the strip.
  repo_->alpha.reset();
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Strategies could not load right now (503)."); }));
  // This headline can only come from the plan loaded earlier, since the last reply carried none.
  EXPECT_TRUE(t.hasText("Time to sell some stocks"));
  // The same page is widened and darkened with the error strip still up, so the desktop layout is
  // checked in that state without a new load.
  t.resize(1280, 900);
  t.setDark(true);
  t.settle();
  EXPECT_TRUE(t.hasText("Steady picks"));
  t.screenshot("strategy-alpha-desktop-dark");
}

TEST_F(StrategyLabPagesTest, DetailPageListsPicksDeadlinesAndOpensTheStockSheet) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<StrategyDetailPage>(StrategyKind::bookClosure), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER"); }));
  EXPECT_TRUE(t.hasText("Catch the dividend"));  // the header card
  EXPECT_TRUE(t.hasText("Dividend picks"));
  EXPECT_TRUE(t.hasText("2 days left to act"));
  EXPECT_TRUE(t.hasText("5 days left to act"));
  EXPECT_TRUE(t.hasText("+0.00%"));
  // The page's own wording of the rule stands in place of the backend's warning, which is checked
  // to be absent just below.
  EXPECT_TRUE(
      t.hasText("One rule matters most here: sell before the deadline. Holding past it usually "
                "loses money."));
  EXPECT_FALSE(t.hasText("exit before the book closure"));
  // The number is the count of candidates: NHPC and AKPL. They are folded away at first, and the
  // tap below opens them.
  EXPECT_TRUE(t.hasText("Show next in line (2)"));
  ASSERT_TRUE(t.tap("Show next in line (2)"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NHPC"); }));
  EXPECT_TRUE(t.hasText("Hide next in line"));
  t.settle();
  t.screenshot("strategy-detail-phone-dark");

  ASSERT_TRUE(t.tap("lab-pick-UPPER"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All the numbers"); }));
  EXPECT_TRUE(t.hasText("Total dividend"));
  EXPECT_TRUE(t.hasText("12.50%"));
  EXPECT_TRUE(t.hasText("Deadline date"));
  EXPECT_FALSE(t.hasText("The price and the key levels"));  // no chart for this plan
  t.settle();
  t.screenshot("strategy-stock-sheet-dark");
  t.key(GDK_KEY_Escape);
  // The sheet has to be gone before the help is tapped, or the next steps would run with it still
  // over the page.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("All the numbers"); }));

  ASSERT_TRUE(t.tap("lab-help"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(
        "This is a guide, not a promise. Prices can go down as well as up. Only "
        "invest what you can afford to keep invested.");
  }));
  // The book closure plan does not rest in a weak market, so its help must leave this note out.
  EXPECT_FALSE(
      t.hasText("This plan rests when the market is weak. An empty list then is "
                "normal, not a bug."));
}

TEST_F(StrategyLabPagesTest, AFailedFirstLoadOffersTryAgain) {
  // The fake fails for a kind without an entry, so the page's first load has no earlier rows to
  // fall back on and shows the full error state.
  repo_->results.erase(StrategyKind::lowVol);
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<StrategyDetailPage>(StrategyKind::lowVol), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load this plan"); }));
  EXPECT_TRUE(t.hasText("This strategy isn\u2019t available right now."));
  StrategyResult calm;
  calm.rows = {labRow("NTC", {})};
  calm.rows[0].annVolPct = 12;
  // Set before the tap, because the fake answers during the request that "Try again" makes.
  repo_->results[StrategyKind::lowVol] = calm;
  ASSERT_TRUE(t.tap("Try again"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stocks to hold"); }));
  EXPECT_TRUE(t.hasText("12%"));  // the yearly swing
  EXPECT_FALSE(t.hasText("Could not load this plan"));
  t.settle();
  t.screenshot("strategy-detail-desktop-light");
}

// On a phone the error's column starts 100 design units below the top, on the phone scale.
TEST_F(StrategyLabPagesTest, APhoneErrorSitsItsDesignDistanceDown) {
  repo_->results.erase(StrategyKind::lowVol);
  struct Case {
    int width, height;
    double scale;
  };
  // The second size is the first times 1.25: 375 x 812 becomes 468.75 x 1015, with the width
  // rounded up to 469.
  for (const Case& c : {Case{375, 812, 1.0}, Case{469, 1015, 1.25}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = c.width, .height = c.height, .dark = false});
    t.mountPage(std::make_unique<StrategyDetailPage>(StrategyKind::lowVol), overrides());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load this plan"); }));
    // Checked before measuring, so a wrong scale is reported as such and not as a wrong height.
    ASSERT_DOUBLE_EQ(ScreenScale::factor(), c.scale);
    // The gap is measured as the height of the first child in the column that holds the message,
    // so the spacer must stay first and the message a direct child.
    auto* column =
        static_cast<Gtk::Container*>(t.findText("Could not load this plan")->get_parent());
    const auto children = column->get_children();
    ASSERT_FALSE(children.empty());
    // Adding 0.5 before the cut rounds to the nearest pixel: 100 at scale 1.0, and 125.5 cut to
    // 125 at scale 1.25.
    EXPECT_EQ(children.front()->get_allocated_height(), static_cast<int>(100 * c.scale + 0.5));
  }
}

TEST_F(StrategyLabPagesTest, HubTabsBannerHelpAndRefreshOfTheShownPlan) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  auto page = std::make_unique<StrategyLabHubPage>();
  // Taken before the page is moved into the tester; it may be used only while the page stays
  // mounted.
  StrategyLabHubPage* hub = page.get();
  t.mountPage(std::move(page), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What to do today"); }));
  EXPECT_TRUE(t.hasText("The all-in-one plan"));
  // A tab out of sight loads nothing until it is shown.
  EXPECT_EQ(repo_->calls[StrategyKind::bookClosure], 0);
  t.settle();
  t.screenshot("strategy-lab-hub-phone-dark");

  ASSERT_TRUE(t.tap("lab-tab-book-closure"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("UPPER"); }));
  t.settle();
  EXPECT_EQ(hub->selectedTab(), 3);
  EXPECT_TRUE(t.hasText("Catch the dividend"));  // the banner (the tab has no header card)
  EXPECT_FALSE(t.hasText("The all-in-one plan"));
  EXPECT_TRUE(t.hasText("Dividend picks"));

  // The help of the shown plan: the dividend hunter's explainer, not the flagship's.
  const std::string guide =
      "This is a guide, not a promise. Prices can go down as well as up. Only invest what you can "
      "afford to keep invested.";
  ASSERT_TRUE(t.tap("lab-help"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(guide); }));
  EXPECT_FALSE(t.hasText("What is VeltaroAlpha?"));
  t.key(GDK_KEY_Escape);
  // Waits for the help to close, so the next tab is tapped on the hub itself.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(guide); }));

  // The resting plan; a refresh reloads that plan alone.
  ASSERT_TRUE(t.tap("lab-tab-trend-pullback"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Resting for now"); }));
  // The result also has the signal "cash"; resting must win over it.
  EXPECT_FALSE(t.hasText("In cash this month"));
  auto* tabs = dynamic_cast<Gtk::Stack*>(t.find("lab-tabs"));
  ASSERT_NE(tabs, nullptr);
  // While a stack animates, both the old and the new child are drawn. The refresh waits until one
  // plan is left on screen.
  ASSERT_TRUE(t.pumpUntil([&] { return !tabs->get_transition_running(); }));
  // The counts are compared with their values just before the key, so earlier loads do not matter.
  const int alphaBefore = repo_->alphaCalls;
  const int pullbackBefore = repo_->calls[StrategyKind::trendPullback];
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(
      t.pumpUntil([&] { return repo_->calls[StrategyKind::trendPullback] == pullbackBefore + 1; }));
  EXPECT_EQ(repo_->alphaCalls, alphaBefore);

  // The banner folds with the alpha list and each tab brings back its own fold.
  ASSERT_TRUE(t.tap("lab-tab-alpha"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("The all-in-one plan"); }));
  t.settle();
  auto* body = t.find("lab-tab-body-alpha");
  ASSERT_NE(body, nullptr);
  Gtk::ScrolledWindow* scroller = nullptr;
  // Searches the whole window and keeps a scroller only if it lies inside the alpha tab's body,
  // since other scrollers may exist at the same time.
  for (Gtk::Widget* w :
       t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr; })) {
    if (w->is_ancestor(*body)) scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(scroller, nullptr);
  auto* fold = t.find("lab-banner");
  ASSERT_NE(fold, nullptr);
  // Measured while the list is at its top and the banner is open, as the scroll distance below is
  // derived from the full height.
  const int bannerHeight = fold->get_allocated_height();
  ASSERT_GT(bannerHeight, 20);
  // Half the banner's height scrolled should give a fold of about one half.
  scroller->get_vadjustment()->set_value(bannerHeight / 2.0);
  t.pump();
  EXPECT_NEAR(hub->collapse(), 0.5, 0.1);
  // The banner fades faster than it folds: at half fold the opacity must lie between 0.10 and
  // 0.40, so a plain 1 - 0.5 would fail.
  EXPECT_NEAR(fold->get_opacity(), 0.25, 0.15);
  ASSERT_TRUE(t.tap("lab-tab-book-closure"));
  t.pump();
  // This tab's list was never scrolled, so its banner is fully open although the alpha tab was
  // left half folded.
  EXPECT_DOUBLE_EQ(hub->collapse(), 0);
  EXPECT_DOUBLE_EQ(fold->get_opacity(), 1);
  ASSERT_TRUE(t.tap("lab-tab-alpha"));
  t.pump();
  // Nothing scrolled the list again, so the half fold must come from the position the alpha tab
  // kept.
  EXPECT_NEAR(hub->collapse(), 0.5, 0.1);
  t.resize(1280, 800);
  t.setDark(false);
  t.settle();
  EXPECT_TRUE(t.hasText("What to do today"));
  t.screenshot("strategy-lab-hub-desktop-light");
}

}  // namespace
}  // namespace veltaro
