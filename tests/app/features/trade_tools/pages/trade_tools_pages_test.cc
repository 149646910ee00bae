// The trade tools' screens typed into as a user would: the calculator tabs, the risk/reward
// planner, the comparison and the education list with its failure view.

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/widgets/app_snack_bar.h"
#include "app/features/trade_tools/notifiers/education_notifier.h"
#include "app/features/trade_tools/pages/calculator_page.h"
#include "app/features/trade_tools/pages/compare_stocks_page.h"
#include "app/features/trade_tools/pages/education_page.h"
#include "app/features/trade_tools/pages/risk_reward_page.h"
#include "app/features/trade_tools/repositories/education_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Waits until the snack bar's current message equals the text exactly, and comes back false if the
// pump gives up first. The message is read through a static call, so the tester is here only to
// run the loop.
bool snack(test::UiTester& t, const std::string& text) {
  return t.pumpUntil([&] { return AppSnackBar::currentMessage() == text; });
}

// Goes through the Buy tab and then the Sell tab in one window. A result shows only after
// "Calculate", and an edit to a field or a choice takes it away again, so each new figure needs
// its own tap.
TEST(CalculatorPageTest, BuyAndSellTabsCalculateAndHideTheirResultOnEdit) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<CalculatorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buying Price (Per Unit)"); }));
  // The price is valid here, so the message can only come from the units, and no result may appear
  // beside it.
  ASSERT_TRUE(t.enter("Units", "abc"));
  ASSERT_TRUE(t.enter("Buying Price (Per Unit)", "500"));
  ASSERT_TRUE(t.tap("Calculate"));
  EXPECT_TRUE(snack(t, "Please enter valid units and buying price"));
  EXPECT_FALSE(t.hasText("Total Paying Amount"));

  ASSERT_TRUE(t.enter("Units", "100"));
  ASSERT_TRUE(t.enter("SEBON Rate (%)", ""));  // an empty rate is the regulator's 0.015 %
  ASSERT_TRUE(t.tap("Calculate"));
  // 100 units at 500 cost 50,000. On top come 165.00 (0.33 %), 7.50 (0.015 %) and 25, together
  // 197.50. The total of 50,197.50 is shown shortened as 50.20 K, and a hundredth of it, 501.975,
  // as 501.98 per unit.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50.20 K"); }));
  for (const char* v : {"Rs 50.00 K", "Rs 7.50", "Rs 165.00", "Rs 25", "Rs 197.50", "Rs 501.98"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  t.screenshot("calculator_buy_420_dark");
  // No tap on "Calculate" follows: the edit alone must remove the result, or the old total would
  // stand beside 200 units.
  ASSERT_TRUE(t.enter("Units", "200"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Total Paying Amount"); }));

  ASSERT_TRUE(t.tap("Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Seller Type:"); }));
  ASSERT_TRUE(t.enter("Units", "100"));
  ASSERT_TRUE(t.enter("Purchased Price (Per Unit)", "500"));
  ASSERT_TRUE(t.enter("Selling Price (Per Unit)", "600"));
  ASSERT_TRUE(t.tap("Calculate"));
  // The sale brings 60,000 less 9.00, 198.00 and 25, so 59,768. Against the bare purchase cost of
  // 50,000, without buying fees, the gain is 9,768 and 5 % of it is 488.40. That leaves 59,279.60
  // to receive and a profit of 9,279.60, which is 18.56 % of 50,000.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Capital Gain Tax (5.00%)"); }));
  for (const char* v :
       {"Rs 60.00 K", "Rs 9.00", "Rs 198.00", "Rs 488.40", "Rs 59.28 K", "Rs 9.28 K", "18.56%"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  // Changing a choice drops the result just as typing does. The wait for it to go proves that the
  // 7.50 % seen next comes from the new calculation.
  ASSERT_TRUE(t.tap("Less than 1 year"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Receivable Amount"); }));
  ASSERT_TRUE(t.tap("Calculate"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Capital Gain Tax (7.50%)"); }));
  ASSERT_TRUE(t.tap("Institutional"));
  ASSERT_TRUE(t.tap("Calculate"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Capital Gain Tax (10.00%)"); }));

  // A sale at a loss pays no tax: 45,000 less 6.75, 148.50 and 25 is 44,819.75, which is 5,180.25
  // under the 50,000 paid, or -10.36 %. The loss is written in full, without the K that the gains
  // above are shortened with.
  ASSERT_TRUE(t.enter("Selling Price (Per Unit)", "450"));
  ASSERT_TRUE(t.tap("Calculate"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Capital Gain Tax (0.00%)"); }));
  EXPECT_TRUE(t.hasText("Rs -5180.25"));
  EXPECT_TRUE(t.hasText("-10.36%"));
  t.setDark(false);
  t.screenshot("calculator_sell_loss_420_light");
  // Back on the Buy tab, it starts afresh.
  ASSERT_TRUE(t.tap("Buy"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buying Price (Per Unit)"); }));
  EXPECT_FALSE(t.hasText("Total Paying Amount"));
}

// Visits the remaining tabs in one window. Each tab is waited for by a text of its own before
// anything is typed, since the fields are found by their labels.
TEST(CalculatorPageTest, AdjustmentSipGrahamAndAveragingTabs) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<CalculatorPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Adjustment"); }));

  ASSERT_TRUE(t.tap("Adjustment"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bonus Share Percentage"); }));
  ASSERT_TRUE(t.enter("Market Price (Before Book Closure)", "1000"));
  ASSERT_TRUE(t.enter("Bonus Share Percentage", "10"));
  ASSERT_TRUE(t.tap("Calculate"));
  // A 10 % bonus spreads the same value over 1.1 shares: 1000 / 1.1 = 909.09.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price After Adjustment: 909.09"); }));
  ASSERT_TRUE(t.tap("Right Share"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Right Share Percentage"); }));
  // Switching between bonus and right shares clears the result but not the market price, which the
  // next calculation uses again.
  EXPECT_FALSE(t.hasText("Price After Adjustment: 909.09"));
  ASSERT_TRUE(t.enter("Right Share Percentage", "50"));  // the typed price stays
  ASSERT_TRUE(t.tap("Calculate"));
  // Half a right share joins each share held: (1000 + 0.5 × 100) / 1.5 = 700. The 100 paid per
  // right share is not typed by the test.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price After Adjustment: 700.00"); }));

  ASSERT_TRUE(t.tap("SIP"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Investment Amount (monthly)"); }));
  ASSERT_TRUE(t.enter("Investment Amount (monthly)", "1000"));
  ASSERT_TRUE(t.enter("Expected Annual Return (%)", "12"));
  ASSERT_TRUE(t.enter("Investment Period (Years)", "60"));
  ASSERT_TRUE(t.tap("Calculate"));
  EXPECT_TRUE(snack(t, "Please enter an investment period of at most 50 years"));
  ASSERT_TRUE(t.enter("Investment Period (Years)", "1"));
  ASSERT_TRUE(t.tap("Calculate"));
  // Twelve payments of 1,000, each made at the end of its month, at 1 % a month grow to 12,682.50.
  // That is 682.50 over the 12,000 paid in, which also appears rounded as 683. The 115.67 is the
  // last month's return, 1 % of the 11,566.83 held before it.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 12682.50"); }));
  EXPECT_TRUE(t.hasText("Rs 682.50"));
  EXPECT_TRUE(t.hasText("Rs 115.67"));
  EXPECT_TRUE(t.hasText("Rs 683"));
  t.screenshot("calculator_sip_420_light");

  ASSERT_TRUE(t.tap("Graham"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Book Value Per Share"); }));
  ASSERT_TRUE(t.enter("Earning Per Share (EPS)", "20"));
  ASSERT_TRUE(t.enter("Book Value Per Share", "150"));
  ASSERT_TRUE(t.tap("Calculate"));
  // The square root of 22.5 × 20 × 150 = 67,500. It is shown with twelve decimals, so a change to
  // how the number is written fails here too.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Graham Number: 259.807621135332"); }));

  ASSERT_TRUE(t.tap("Averaging"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("+ Add More"); }));
  auto removeButtons = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name() == "remove-entry"; }).size();
  };
  // Two entries are there from the start, each with its remove button. Taking one away removes
  // both buttons, as the last entry cannot be removed, and adding one brings both back.
  EXPECT_EQ(removeButtons(), 2u);
  ASSERT_TRUE(t.tap("remove-entry"));
  ASSERT_TRUE(t.pumpUntil([&] { return removeButtons() == 0; }));  // one entry always stays
  ASSERT_TRUE(t.tap("+ Add More"));
  ASSERT_TRUE(t.pumpUntil([&] { return removeButtons() == 2; }));
  auto units = t.findAll([](Gtk::Widget* w) { return w->get_name() == "Units"; });
  // Only one of the two entries is filled in. The blank one neither stops the calculation nor
  // changes the average: 100 units at 500.00.
  ASSERT_TRUE(t.enter("Units", "100"));
  ASSERT_TRUE(t.enter("Price (Per Unit)", "500"));
  ASSERT_TRUE(t.tap("Calculate"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Total Units: 100"); }));
  EXPECT_TRUE(t.hasText("Average Price of Stock: Rs 500.00"));

  // However many purchases are listed, they scroll above the buttons, which stay in the window.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.tap("+ Add More"));
  // Two entries and ten more make twelve. The layout has to settle before the button is measured,
  // or its old place would be read.
  ASSERT_TRUE(t.pumpUntil([&] { return removeButtons() == 12; }));
  t.settle();
  Gtk::Widget* calculate = t.find("Calculate");
  ASSERT_NE(calculate, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(calculate->translate_coordinates(t.window(), 0, 0, x, y));
  EXPECT_LE(y + calculate->get_allocated_height(), t.window().get_allocated_height());
}

TEST(RiskRewardPageTest, PreviewsChecksAndResults) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  auto& host = t.mountPage(std::make_unique<RiskRewardPage>());
  (void)host;
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price Settings"); }));
  // The grouped amount is read as 5000. Capital alone gives no quantity, as that needs an entry
  // price too.
  ASSERT_TRUE(t.enter("Total Capital", "5,000"));
  EXPECT_FALSE(t.hasText("Max Quantity"));
  // The quantity strip comes over the entry price as it is typed: the field stays where it is.
  auto entryTop = [&] {
    int x = 0, y = 0;
    Gtk::Widget* entry = t.find("Entry Price");
    return entry != nullptr && entry->translate_coordinates(t.window(), 0, 0, x, y) ? y : -1;
  };
  const int before = entryTop();
  ASSERT_GE(before, 0);
  ASSERT_TRUE(t.enter("Entry Price", "1000"));
  // The strip offers 10 units although 5,000 buys only 5 at 1,000. Their cost of 10,000 is what
  // later brings the warning about exceeding the capital.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10 units"); }));
  EXPECT_TRUE(t.hasText("NPR 10,000.00"));
  EXPECT_EQ(entryTop(), before);
  ASSERT_TRUE(t.enter("Stop Loss", "1000"));
  ASSERT_TRUE(t.enter("Target Price", "1100"));
  ASSERT_TRUE(t.tap("Calculate"));
  EXPECT_TRUE(snack(t, "Stop loss must be below entry price"));
  ASSERT_TRUE(t.enter("Stop Loss", "849"));
  // The risk is 1000 - 849 = 151, or 15.10 % of the entry price, and the reward is 100, or 10.00
  // %. Both previews appear before "Calculate" is tapped.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("15.10% (NPR 151.00)"); }));
  EXPECT_TRUE(t.hasText("10.00% (NPR 100.00)"));
  ASSERT_TRUE(t.tap("Calculate"));
  // Unlike a stop loss at the entry price, which is refused with a message, these two warnings
  // stand beside the results and do not hold them back.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Investment exceeds your capital!"); }));
  EXPECT_TRUE(t.hasText("Stop loss beyond circuit breaker"));
  EXPECT_TRUE(t.hasText("Bad"));  // 100 / 151
  EXPECT_TRUE(t.hasText("1:0.66"));
  // The page scrolls down to the results it just showed.
  EXPECT_TRUE(t.pumpUntil([&] {
    // Every scrolled window is looked at, and one moved more than 300 px down is enough, so the
    // test does not depend on which of them holds the page.
    for (Gtk::Widget* w : t.findAll(
             [](Gtk::Widget* w) { return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr; })) {
      if (static_cast<Gtk::ScrolledWindow*>(w)->get_vadjustment()->get_value() > 300) return true;
    }
    return false;
  }));
  t.screenshot("risk_reward_420_dark");
  ASSERT_TRUE(t.enter("Target Price", "1400"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Risk-Reward Ratio"); }));
}

// How opaque `w` is drawn: its own opacity times its ancestors'.
double drawnOpacity(Gtk::Widget* w) {
  double o = 1;
  // A widget reports only its own opacity, so a fade run on a parent would go unseen without this
  // walk: 0.5 inside a parent at 0.5 is drawn at 0.25.
  for (; w != nullptr; w = w->get_parent()) o *= w->get_opacity();
  return o;
}

// The quantity strip and the risk chip fade in when their value comes and out when it goes; the
// strip keeps its room, so the entry price stays where it is.
TEST(RiskRewardPageTest, PreviewsFadeInAndOut) {
  // The fade checks must catch an opacity between 0 and 1, which a quick fade could pass through
  // between two looks.
  test::SlowAnimations slow(6);
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<RiskRewardPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price Settings"); }));
  // Gives -1 for a widget that is absent or not shown, which keeps "gone" apart from "there but
  // still at 0".
  auto opacity = [&](const char* name) {
    Gtk::Widget* w = t.find(name);
    return w != nullptr && w->get_mapped() && w->get_child_visible() ? drawnOpacity(w) : -1.0;
  };
  // Asks for a partial opacity first and the full one after it, so a preview that simply pops up
  // fails. Zero counts as a start, since the first frame may still be fully clear.
  auto fadesIn = [&](const char* name) {
    return t.pumpUntil([&] {
      const double o = opacity(name);
      return o >= 0 && o < 1;
    }) && t.pumpUntil([&] { return opacity(name) == 1.0; });
  };
  // Here 0 does not count as partial: the widget must be seen partly drawn and then no longer
  // shown at all.
  auto fadesOut = [&](const char* name) {
    return t.pumpUntil([&] {
      const double o = opacity(name);
      return o > 0 && o < 1;
    }) && t.pumpUntil([&] { return opacity(name) < 0; });
  };
  ASSERT_TRUE(t.enter("Total Capital", "5,000"));
  ASSERT_TRUE(t.enter("Entry Price", "1000"));
  EXPECT_TRUE(fadesIn("rr-max-quantity"));
  ASSERT_TRUE(t.enter("Stop Loss", "900"));
  EXPECT_TRUE(fadesIn("rr-risk-chip"));
  // Typing on while a preview shows changes its figures without fading it again.
  ASSERT_TRUE(t.enter("Stop Loss", "950"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("5.00% (NPR 50.00)"); }));
  // Read at once, without waiting: a fade started again by the new figure would show here as less
  // than 1.
  EXPECT_EQ(opacity("rr-risk-chip"), 1.0);
  ASSERT_TRUE(t.enter("Stop Loss", ""));
  EXPECT_TRUE(fadesOut("rr-risk-chip"));
  ASSERT_TRUE(t.enter("Total Capital", ""));
  EXPECT_TRUE(fadesOut("rr-max-quantity"));
  EXPECT_FALSE(t.hasText("Max Quantity"));
}

TEST(CompareStocksPageTest, OneSidePickedShowsDashesAndNaForTheOther) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  auto page = std::make_unique<CompareStocksPage>();
  // Mounting takes over ownership of the page, so the pointer is taken before the move. It is used
  // to pick a stock directly, without going through the search.
  CompareStocksPage* compare = page.get();
  t.mountPage(std::move(page));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Select stocks to compare"); }));
  StockModel s;
  s.symbol = "NABIL";
  s.ltp = 1234.5;
  s.change = 0;
  s.changePercent = 0;
  s.totalTradeValue = 12345678;
  s.sharesOutstanding = 12000000;
  s.totalTrades = 1500;
  compare->pick(1, s);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  EXPECT_FALSE(t.hasText("Select stocks to compare"));
  EXPECT_TRUE(t.hasText("--"));
  EXPECT_TRUE(t.hasText("Rs 1,234.50"));
  // A change of exactly zero is written with a plus sign, both as an amount and as a percentage.
  EXPECT_TRUE(t.hasText("+Rs 0.00"));
  EXPECT_TRUE(t.hasText("+0.00%"));
  // A crore is 10,000,000, so the 12,345,678 traded reads 1.23 Cr and the 12,000,000 shares read
  // 1.20 Cr.
  EXPECT_TRUE(t.hasText("Rs 1.23 Cr"));
  EXPECT_TRUE(t.hasText("1.20 Cr"));
  EXPECT_TRUE(t.hasText("1,500"));
  EXPECT_TRUE(t.hasText("N/A"));
  t.screenshot("compare_stocks_420_light");
}

// Answers from memory and calls back before it returns, so the test decides each outcome. The base
// is given null because the overridden read makes no use of it.
class FakeEducation : public EducationRepository {
 public:
  FakeEducation() : EducationRepository(nullptr) {}
  void fetchArticles(std::function<void(Outcome<std::vector<EducationArticle>>)> done) override {
    ++reads;
    if (fail) {
      return done(Outcome<std::vector<EducationArticle>>::failure(
          std::make_exception_ptr(std::runtime_error("offline"))));
    }
    done(Outcome<std::vector<EducationArticle>>::success(articles));
  }
  // Starts as true so that the read made when the page opens fails.
  bool fail = true;
  int reads = 0;
  std::vector<EducationArticle> articles;
};

EducationArticle article(const std::string& id, const std::string& title,
                         const std::string& category) {
  // Built from JSON, so the date text goes through the model's own parsing. The content repeats
  // the title, which lets the test tell whose detail is open.
  return EducationArticle::fromJson({{"id", id},
                                     {"title", title},
                                     {"content", "What " + title + " means for you."},
                                     {"category", category},
                                     {"createdAt", "2025-01-05T10:00:00"}});
}

TEST(EducationPageTest, FailedReadOffersRetryThenGroupsAndOpensArticles) {
  // The test keeps its own share of the repository so that it can change the answers after the
  // page is mounted.
  auto repo = std::make_shared<FakeEducation>();
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(
      std::make_unique<EducationPage>(),
      {educationRepositoryProvider.overrideWithValue(std::shared_ptr<EducationRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load articles"); }));
  // A failed read must not pass for an empty list.
  EXPECT_FALSE(t.hasText("No articles yet"));
  // Both are set before "Retry" is tapped, since the fake answers as soon as it is asked.
  repo->fail = false;
  // The "Risk" article comes between the two of "Basics", so showing them in the order received
  // would fail the order checks below.
  repo->articles = {article("1", "Shares", "Basics"), article("2", "Stop losses", "Risk"),
                    article("3", "The index", "Basics")};
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stop losses"); }));
  const auto shown = t.texts();
  // Gives a text's place among the texts shown, or the length of the list if it is not there.
  auto at = [&](const std::string& s) {
    return std::find(shown.begin(), shown.end(), s) - shown.begin();
  };
  EXPECT_LT(at("Basics"), at("The index"));
  EXPECT_LT(at("The index"), at("Risk"));
  EXPECT_TRUE(t.hasText("Jan 05, 2025"));
  t.screenshot("education_420_dark");
  ASSERT_TRUE(t.tap("Stop losses"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What Stop losses means for you."); }));
  // The detail's text can be selected, but opening it selects nothing (the sheet focuses it).
  Gtk::Label* body = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] {
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_selectable() && l->get_mapped();
         })) {
      body = static_cast<Gtk::Label*>(w);
    }
    return body != nullptr;
  }));
  // GTK can select all of a selectable label's text when it takes the focus, so the focus has to
  // have landed before the selection is read.
  t.settle();
  int start = 0, end = 0;
  EXPECT_FALSE(body->get_selection_bounds(start, end)) << start << "-" << end;
}

}  // namespace
}  // namespace veltaro
