// The shell's small decisions: the splash hold and what the bars show.
#include <gtest/gtest.h>

#include "app/shell/desktop/desk_market_view.h"
#include "app/shell/desktop/desk_splash_hold.h"
#include "app/shell/desktop/desk_status_bar_layout.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using V = std::vector<std::string>;

TEST(DeskSplashHold, HoldsOnTheSplashPageAndAtMostFourSecondsForTheHomeToMount) {
  // The second argument of evaluate() says whether the home has mounted, and the times are passed
  // in, so the test steps through a minute without waiting.
  DeskSplashHold hold;
  auto t0 = DeskSplashHold::Clock::now();
  EXPECT_TRUE(hold.evaluate({}, false, t0).hold);
  // A minute on the splash page still holds: the four-second limit counts only the wait for the
  // home.
  EXPECT_TRUE(hold.evaluate(V{"/splash"}, false, t0 + 60s).hold);

  // The wait starts with the first /home evaluation. The splash calls before it used up nothing,
  // so the full 4,000,000 microseconds come back as the delay after which the caller must ask
  // again.
  auto first = hold.evaluate(V{"/home"}, false, t0);
  EXPECT_TRUE(first.hold);
  EXPECT_EQ(first.recheckAfter, std::chrono::microseconds(4'000'000));
  auto later = hold.evaluate(V{"/home"}, false, t0 + 3s);
  EXPECT_TRUE(later.hold);
  EXPECT_FALSE(later.recheckAfter);  // one timer only
  // The limit itself is already out: 3 s holds, 4 s does not, so the recheck asked for above ends
  // the hold when it fires.
  EXPECT_FALSE(hold.evaluate(V{"/home"}, false, t0 + 4s).hold);
  // A mounted home ends the hold at once, here with 3 s of the limit left.
  EXPECT_FALSE(hold.evaluate(V{"/home"}, true, t0 + 1s).hold);

  hold.startFade();
  // Once the fade has started, even the splash page cannot bring the hold back.
  EXPECT_FALSE(hold.evaluate(V{"/splash"}, false, t0).hold);
  hold.finishFade();
  EXPECT_FALSE(hold.visible());
}

TEST(DeskSplashHold, SignInPagesAndStacksAboveHomeNeverHold) {
  DeskSplashHold hold;
  auto t = DeskSplashHold::Clock::now();
  EXPECT_FALSE(hold.evaluate(V{"/login"}, false, t).hold);
  // A page above the home is already something to show, so this stack does not wait although the
  // home is reported as not mounted.
  EXPECT_FALSE(hold.evaluate(V{"/home", "/watchlist"}, false, t).hold);
}

TEST(DeskStatusBar, FittingTheRemainingWidth) {
  struct Case {
    double width;
    bool summary;
    DeskStatusBarLayout expected;
  };
  // The widths sit on the steps: 320 turns the first flag on, 615 adds the second chip. One chip
  // stays even at 319, and four is the most at 5000. Without the summary both flags stay off, and
  // 500 already has room for two chips.
  const Case cases[] = {
      {319, true, {false, false, 1}}, {320, true, {true, false, 1}},   {470, true, {true, true, 1}},
      {614, true, {true, true, 1}},   {615, true, {true, true, 2}},    {965, true, {true, true, 4}},
      {5000, true, {true, true, 4}},  {500, false, {false, false, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deskStatusBarLayout(c.width, c.summary, 10), c.expected) << c.width;
  }
  // The last argument caps the chips by what exists, so with no indices even the minimum of one
  // chip gives way to 0.
  EXPECT_EQ(deskStatusBarLayout(2000, true, 0).chips, 0);
  EXPECT_EQ(deskStatusBarLayout(2000, true, 2).chips, 2);
}

TEST(DeskStatusBar, NepseFirstAndShortChipNames) {
  auto idx = [](std::string n) {
    MarketIndexModel m;
    m.index = std::move(n);
    return m;
  };
  auto nepse = idx("NEPSE Index");
  // NEPSE moves from fourth place to the front without being repeated, and the list is cut at
  // four: NEPSE, A, B, C, with D dropped.
  auto main = deskMainIndices({idx("A"), idx("B"), idx("C"), nepse, idx("D")}, nepse);
  ASSERT_EQ(main.size(), 4u);
  EXPECT_EQ(main[0].index, "NEPSE Index");
  EXPECT_EQ(main[1].index, "A");
  EXPECT_EQ(main[3].index, "C");

  EXPECT_EQ(deskIndexChipName("Sensitive Index"), "Sensitive");
  EXPECT_EQ(deskIndexChipName("NEPSE INDEX"), "NEPSE");
  // The ending goes even inside a word and in either case; a name without it stays whole.
  EXPECT_EQ(deskIndexChipName("Banking SubIndex"), "Banking Sub");
  EXPECT_EQ(deskIndexChipName("Float"), "Float");
}

TEST(DeskTopBar, BadgeAndThemeButton) {
  EXPECT_EQ(deskBadgeText(0), std::nullopt);
  EXPECT_EQ(deskBadgeText(9), "9");
  EXPECT_EQ(deskBadgeText(10), "9+");
  EXPECT_EQ(deskThemeToggleTarget(ThemeMode::dark, true), ThemeMode::light);
  // In system mode the second argument, whether dark is showing now, decides, so the button always
  // leads to the opposite of what is on screen.
  EXPECT_EQ(deskThemeToggleTarget(ThemeMode::system, true), ThemeMode::light);
  EXPECT_EQ(deskThemeToggleTarget(ThemeMode::system, false), ThemeMode::dark);
  EXPECT_EQ(deskThemeToggleTarget(ThemeMode::light, false), ThemeMode::dark);
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(DeskMarketView, FindsNepseAndReadsTheSummary) {
  auto idx = [](std::string name, std::string key = {}) {
    MarketIndexModel m;
    m.index = std::move(name);
    m.key = std::move(key);
    return m;
  };
  auto list = std::make_shared<std::vector<MarketIndexModel>>(
      std::vector<MarketIndexModel>{idx("Sensitive Index"), idx("nepse index")});
  auto view = deskMarketView(AppState<IndexListPtr>::success(list), std::nullopt);
  ASSERT_TRUE(view.nepse);
  // The match ignores case and returns the name as the list spells it; the key is empty here, so
  // the name alone has to be enough.
  EXPECT_EQ(view.nepse->index, "nepse index");
  EXPECT_FALSE(view.hasSummary());
  EXPECT_FALSE(view.open);
  EXPECT_EQ(view.asOf, std::nullopt);

  // No index list yet: the summary alone gives the state and its own "as of".
  MarketSummary summary;
  summary.marketStatus = "open";
  summary.asOf = "2:45 PM";
  view = deskMarketView(AppState<IndexListPtr>::loading(), summary);
  EXPECT_TRUE(view.indices().empty());
  EXPECT_TRUE(view.open);
  EXPECT_EQ(view.asOf, "2:45 PM");

  // Any status but "open" is closed; an empty "as of" is none.
  summary.marketStatus = "pre-open";
  summary.asOf = "";
  view = deskMarketView(AppState<IndexListPtr>::success(list), summary);
  EXPECT_TRUE(view.hasSummary());
  EXPECT_FALSE(view.open);
  EXPECT_EQ(view.asOf, std::nullopt);
}

}  // namespace
}  // namespace veltaro
