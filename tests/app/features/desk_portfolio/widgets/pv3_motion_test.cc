// The new-style portfolio's entrance timing, the "Worth doing" list's rows and notes, and the
// haptics around the tab's pull-to-refresh; the Analysis tab's risk and movement cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/patch.h"
#include "app/features/desk_portfolio/widgets/pv3_dividend_card.h"
#include "app/features/desk_portfolio/widgets/pv3_health_tab.h"
#include "app/features/desk_portfolio/widgets/pv3_hero_card.h"
#include "app/features/desk_portfolio/widgets/pv3_performance_chart.h"
#include "app/features/desk_portfolio/widgets/pv3_sector_card.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(Pv3Motion, FadeInWaitsByItsPlaceThenRisesIntoView) {
  struct Case {
    int index;
    int delay;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 45}, Case{3, 135}, Case{6, 270}, Case{10, 270}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(pv3FadeInDelayMs(c.index), c.delay);
    // Still at the start until the delay is over, then 320 ms to rest.
    const Pv3FadeFrame waiting = pv3FadeInFrame(c.index, c.delay);
    EXPECT_DOUBLE_EQ(waiting.opacity, 0);
    EXPECT_DOUBLE_EQ(waiting.dropPx, 10);
    const Pv3FadeFrame done = pv3FadeInFrame(c.index, c.delay + 320);
    EXPECT_DOUBLE_EQ(done.opacity, 1);
    EXPECT_DOUBLE_EQ(done.dropPx, 0);
  }
  // Half way through its time an ease-out-cubic entrance is well past half.
  const Pv3FadeFrame middle = pv3FadeInFrame(0, 160);
  EXPECT_GT(middle.opacity, 0.75);
  EXPECT_LT(middle.opacity, 1);
  EXPECT_NEAR(middle.dropPx, (1 - middle.opacity) * 10, 1e-9);
}

TEST(Pv3Motion, WorthDoingShowsThreeThenUpToTwelve) {
  struct Case {
    std::size_t count;
    bool expanded;
    std::size_t rows;
    std::string button;
    std::string note;
  };
  const std::vector<Case> cases = {
      {2, false, 2, "", ""},
      {3, false, 3, "", ""},
      {4, false, 3, "Show 1 more", ""},
      {4, true, 4, "Show less", ""},
      {12, true, 12, "Show less", ""},
      {13, false, 3, "Show 9 more", ""},
      {13, true, 12, "Show less",
       "1 smaller item is not shown. These are the ones worth the most."},
      {20, true, 12, "Show less",
       "8 smaller items are not shown. These are the ones worth the most."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.expanded ? " open" : " closed"));
    const Pv3WorthDoingLayout layout = pv3WorthDoingLayout(c.count, c.expanded);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.button, c.button);
    EXPECT_EQ(layout.note, c.note);
  }
}

TEST(Pv3Motion, RefreshHapticsWrapTheRefreshAndStopOnAFailure) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    std::vector<std::string> events;
    std::function<void(bool)> finish;
    pv3RefreshHaptics(
        [&](std::function<void(bool)> done) {
          events.push_back("refresh");
          finish = std::move(done);
        },
        [&](bool result) { events.push_back(result ? "done" : "failed"); },
        {.started = [&] { events.push_back("medium"); },
         .finished = [&] { events.push_back("light"); }});
    // Nothing more until the refresh answers.
    EXPECT_EQ(events, (std::vector<std::string>{"medium", "refresh"}));
    finish(ok);
    EXPECT_EQ(events, ok ? (std::vector<std::string>{"medium", "refresh", "light", "done"})
                         : (std::vector<std::string>{"medium", "refresh", "failed"}));
  }
}

// On the tests' hand-moved animation time: a third item's entrance is still running after its
// 135 ms wait plus most of its 320 ms and over after them; a flipped card's cross-fade takes
// its 280 ms; an entrance already played under its key does not run again.
TEST(Pv3Motion, EntrancesAndExpandableRunForTheirTimeOnly) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  test::ManualAnimations time(t);
  auto fades = std::make_shared<Pv3FadeMemory>();
  auto motion = std::make_shared<Pv3SwitchMemory>();
  Gtk::Box* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(holder);
  auto show = [&](bool expanded) {
    for (Gtk::Widget* child : holder->get_children()) ui::discard(child);
    Gtk::Widget* card = pv3Expandable(
        expanded, [] { return ui::text("Collapsed"); },
        [] {
          return ui::column({ui::text("Expanded"), ui::gap(80)});
        },
        motion);
    holder->pack_start(*pv3FadeIn(card, 3, fades, "card"), Gtk::PACK_SHRINK);
    holder->show_all();
    t.pump();
  };
  show(false);
  ASSERT_GT(ui::animationsInFlight(), 0);
  time.advance(135 + 300);
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(30);
  ASSERT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));

  show(true);  // the same key: no second entrance, only the cross-fade
  EXPECT_TRUE(t.hasText("Expanded"));
  ASSERT_GT(ui::animationsInFlight(), 0);
  time.advance(260);
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(30);
  EXPECT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));
}

// A risk bar grows in over 550 ms of the hand-moved time and then stops; a bar built again for
// new figures while it grows goes on from where it stood (patched in or shown afresh), and one
// built after it has grown stands still.
TEST(Pv3Motion, BarsGrowInOnceOver550Ms) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  test::ManualAnimations time(t);
  auto memory = std::make_shared<Pv3GrowMemory>();
  Gtk::Box* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(holder);
  auto bar = [&](double fraction) {
    return pv3GrowingBar(fraction, AppColors::gain(), AppColors::surface(), 7, 550, memory, "b");
  };
  auto show = [&](Gtk::Widget* w) {
    for (Gtk::Widget* child : holder->get_children()) ui::discard(child);
    holder->pack_start(*w, Gtk::PACK_SHRINK);
    holder->show_all();
    t.pump();
  };
  auto grown = [&] { return *memory->grown.at("b"); };

  show(bar(0.4));
  ASSERT_GT(ui::animationsInFlight(), 0);
  time.advance(200);
  const double part = grown();
  EXPECT_GT(part, 0.4);  // ease-out: well on its way
  EXPECT_LT(part, 1);
  // A push while it grows: the patched bar keeps the run and its place.
  Gtk::Widget* shown = holder->get_children().front();
  ASSERT_TRUE(ui::patchAndFree(*shown, bar(0.5)));
  t.pump();
  EXPECT_GE(grown(), part);
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(330);
  EXPECT_LT(grown(), 1);
  time.advance(30);
  ASSERT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));
  EXPECT_DOUBLE_EQ(grown(), 1);

  show(bar(0.8));  // grown already: no second run
  EXPECT_EQ(ui::animationsInFlight(), 0);
  // Without a key every bar grows in when shown.
  show(pv3GrowingBar(0.3, AppColors::gain(), AppColors::surface(), 7, 550));
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(560);
  EXPECT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));
}

// The phone scale of a window the page host lays out: 1 at the 375 x 812 design, 1.25 at a
// quarter more each way.
test::UiTester::Options windowAtScale(double scale) {
  return {.width = static_cast<int>(375 * scale + 0.5),
          .height = static_cast<int>(812 * scale + 0.5),
          .dark = false};
}

// The sizes asked for by the icons (their width) and the painters (their height) under `root`,
// in the order they are shown.
std::vector<int> requestedSizes(Gtk::Widget* root) {
  std::vector<int> sizes;
  std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
    int width = 0, height = 0;
    w->get_size_request(width, height);
    if (dynamic_cast<Gtk::Image*>(w) != nullptr) sizes.push_back(width);
    if (dynamic_cast<Gtk::DrawingArea*>(w) != nullptr && height > 0) sizes.push_back(height);
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) walk(child);
    }
  };
  walk(root);
  return sizes;
}

// Builds `build` under the phone scale `scale` and shows it.
Gtk::Widget* mountAtScale(test::UiTester& t, double scale,
                          const std::function<Gtk::Widget*()>& build) {
  const double factor = ScreenScale::factor();
  ScreenScale::set(scale);
  Gtk::Widget* shown = build();
  ScreenScale::set(factor);
  t.mount(shown);
  t.pump();
  return shown;
}

// The sector card's icon and bar are phone design sizes: the design's own on the desktop
// (scale 1), a quarter larger on a tall phone window.
TEST(Pv3SectorCard, LengthsFollowTheScreenScale) {
  struct Case {
    double scale;
    int icon, bar;
  };
  const std::vector<SectorSlice> slices = {{"Commercial Banks", 600000, 60, 3},
                                           {"Hydro Power", 400000, 40, 2}};
  for (const Case& c : {Case{1.0, 18, 10}, Case{1.25, 23, 13}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 900, .height = 1000, .dark = false});
    Gtk::Widget* card = mountAtScale(t, c.scale, [&] { return pv3SectorCard(slices); });
    const std::vector<int> sizes = requestedSizes(card);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], c.icon);
    EXPECT_EQ(sizes[1], c.bar);
    Gtk::Widget* bar = t.find("sector-bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_allocated_height(), c.bar);
  }
}

// The dividend card's icon, its tile and the chevron grow with the phone scale.
TEST(Pv3DividendCard, LengthsFollowTheScreenScale) {
  struct Case {
    double scale;
    int tile;
    std::vector<int> icons;
  };
  DividendSummary summary;
  summary.estimates.push_back(
      {.symbol = "NABIL",
       .units = 100,
       .entry = {.fiscalYearAd = "2024/25", .cashPct = 10, .bookClosureDateAd = "2025-01-10"}});
  for (const Case& c : {Case{1.0, 34, {18, 16}}, Case{1.25, 43, {23, 20}}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 900, .height = 1000, .dark = false});
    Gtk::Widget* card = mountAtScale(t, c.scale, [&] {
      return pv3DividendCard(
          summary, false, [] {}, {}, 0);
    });
    EXPECT_EQ(requestedSizes(card), c.icons);
    Gtk::Image* icon = nullptr;
    std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
      if (auto* i = dynamic_cast<Gtk::Image*>(w); i != nullptr && icon == nullptr) icon = i;
      if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : box->get_children()) walk(child);
      }
    };
    walk(card);
    ASSERT_NE(icon, nullptr);
    // The tile is the icon and its padding on each side.
    EXPECT_EQ(icon->get_parent()->get_allocated_width(), c.tile);
  }
}

// A page that shows what `build` makes in the phone layout.
class BuiltPage : public ui::Page {
 public:
  explicit BuiltPage(std::function<Gtk::Widget*(ui::BuildContext&)> build)
      : build_(std::move(build)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return build_(ctx); }

 private:
  std::function<Gtk::Widget*(ui::BuildContext&)> build_;
};

// The chart's heights and its icons follow the phone scale of the window, collapsed and open.
TEST(Pv3PerformanceChart, LengthsFollowTheScreenScale) {
  struct Case {
    double scale;
    bool expanded;
    int chart;
  };
  std::vector<PortfolioPoint> points;
  for (int day = 0; day < 5; ++day) {
    points.push_back({DateTime::fromMicros(1'735'689'600'000'000LL + day * 86'400'000'000LL),
                      100000.0 + day * 1000, 100000});
  }
  for (const Case& c :
       {Case{1.0, false, 30}, Case{1.25, false, 38}, Case{1.0, true, 132}, Case{1.25, true, 165}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " expanded " << c.expanded);
    test::UiTester t(windowAtScale(c.scale));
    t.mountPage(std::make_unique<BuiltPage>([&](ui::BuildContext& ctx) {
      return pv3PerformanceChart(
          ctx,
          {.points = points, .expanded = c.expanded, .touch = std::make_shared<Pv3ChartTouch>()});
    }));
    t.pump();
    Gtk::Widget* chart = t.find("pv3-chart");
    ASSERT_NE(chart, nullptr);
    const std::vector<int> sizes = requestedSizes(chart);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), c.chart);
    Gtk::Widget* chevron = t.find("chevron");
    ASSERT_NE(chevron, nullptr);
    int width = 0, height = 0;
    chevron->get_size_request(width, height);
    EXPECT_EQ(width, c.scale == 1.0 ? 16 : 20);
  }
  // Too little history: the card's note and its icon.
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    test::UiTester t(windowAtScale(scale));
    t.mountPage(std::make_unique<BuiltPage>([&](ui::BuildContext& ctx) {
      return pv3PerformanceChart(ctx, {.points = {points.front()}});
    }));
    t.pump();
    Gtk::Widget* chart = t.find("pv3-chart");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(requestedSizes(chart), std::vector<int>{scale == 1.0 ? 16 : 20});
  }
}

// The Analysis tab's risk and movement cards from fixed analyses: the concentration note, the
// divergence sentence, the first five movers, the "new" note and taps opening the holding.
class HealthPage : public ui::Page {
 public:
  explicit HealthPage(std::vector<std::string>* opened) : opened_(opened) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return pv3HealthTab(ctx, [this](const std::string& s) { opened_->push_back(s); });
  }

 private:
  std::vector<std::string>* opened_;
};

PortfolioAnalysis sixConcentrations() {
  PortfolioAnalysis a;
  a.holdingCount = 6;
  a.sectorCount = 2;
  a.totalValue = 600000;
  const char* names[] = {"NABIL", "Commercial Banks", "NICA", "HDL", "UPPER", "Hydro Power"};
  for (int i = 0; i < 6; ++i) {
    a.concentrations.push_back({names[i], 60.0 - i * 5, 360000.0 - i * 30000, i == 1 || i == 5});
  }
  a.costDrag = {.charges = 1500, .taxPaid = 500, .grossProfit = 10000};
  return a;
}

// Seven measured holdings, largest risk first: HDL carries most of the swings, NABIL most money.
RiskAnalysis sevenMovers() {
  RiskAnalysis r;
  r.holdings = {{"HDL", 90000, 15, 60, 300},  {"NABIL", 240000, 40, 10, 400},
                {"NICA", 90000, 15, 12, 120}, {"UPPER", 60000, 10, 14, 300},
                {"SHL", 42000, 7, 16, 300},   {"API", 42000, 7, 10, 300},
                {"NTC", 36000, 6, 5, 300}};
  r.portfolioVolatilityPct = 22;
  r.coveragePct = 100;
  return r;
}

TEST(Pv3HealthTab, RiskAndMovementCardsSayWhatTheAnalysesFound) {
  test::UiTester t({.width = 900, .height = 2400, .dark = true});
  std::vector<std::string> opened;
  t.mountPage(std::make_unique<HealthPage>(&opened),
              {portfolioAnalysisProvider.overrideWithValue(sixConcentrations()),
               riskAnalysisProvider.overrideWithValue(sevenMovers()),
               riskAnalysisLoadingProvider.overrideWithValue(false),
               pv3SectorAllocationProvider.overrideWithValue(std::vector<SectorSlice>{})});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What moves your portfolio"); }));
  ASSERT_TRUE(t.settle());

  // Four bars, then the two left out counted against the 25 % threshold.
  EXPECT_EQ(pv3MoreConcentratedNote(6), "2 more above 25%.");
  EXPECT_EQ(pv3MoreConcentratedNote(5), "1 more above 25%.");
  EXPECT_TRUE(t.hasText("2 more above 25%."));
  EXPECT_NE(t.find("risk-NABIL"), nullptr);
  EXPECT_NE(t.find("risk-HDL"), nullptr);
  EXPECT_EQ(t.find("risk-UPPER"), nullptr);
  EXPECT_TRUE(t.hasText("If NABIL falls 10%, you lose about Rs 36,000."));

  // HDL is not the largest holding but drives most of the movement.
  const RiskAnalysis risk = sevenMovers();
  ASSERT_TRUE(risk.riskDivergesFromValue());
  const std::string drives = std::to_string(std::lround(risk.riskPercentFor(risk.holdings[0])));
  EXPECT_TRUE(
      t.hasText("Your biggest holding is not what moves you most. HDL is 15% of your "
                "money but drives " +
                drives + "% of your ups and downs."));
  // The first five movers only.
  for (const char* shown : {"HDL", "NABIL", "NICA", "UPPER", "SHL"}) {
    EXPECT_NE(t.find(std::string("moves-") + shown), nullptr) << shown;
  }
  EXPECT_EQ(t.find("moves-API"), nullptr);
  EXPECT_EQ(t.find("moves-NTC"), nullptr);
  // NICA has under a year of returns: its pill and the note on new listings.
  EXPECT_TRUE(t.hasText("new"));
  EXPECT_TRUE(
      t.hasText("Stocks marked \"new\" listed recently, so their swings look bigger "
                "than they may turn out to be."));
  // What the costs took of the profit, its share in amber, in a bordered box.
  EXPECT_TRUE(t.hasText("Charges and tax have taken 20% of what you made before costs."));
  auto* share = t.find("cost-share");
  ASSERT_NE(share, nullptr);
  auto* sentence = dynamic_cast<Gtk::Label*>(
      t.findText("Charges and tax have taken 20% of what you made before costs."));
  ASSERT_NE(sentence, nullptr);
  char amber[8];
  std::snprintf(amber, sizeof amber, "#%02x%02x%02x", kPv3Amber.red(), kPv3Amber.green(),
                kPv3Amber.blue());
  EXPECT_NE(std::string(sentence->get_label()).find(amber), std::string::npos)
      << sentence->get_label();
  t.screenshot("pv3-health-risk-movement-dark-900");

  // A mover and a stock bar open their holding; a sector bar is not a tap target.
  ASSERT_TRUE(t.tap("moves-NICA"));
  ASSERT_TRUE(t.tap("risk-HDL"));
  EXPECT_FALSE(t.tap("risk-Commercial Banks"));
  EXPECT_EQ(opened, (std::vector<std::string>{"NICA", "HDL"}));
}

TEST(Pv3HealthTab, NoDivergenceOrNewNoteWhenTheLargestHoldingMovesMostOnAYearOfReturns) {
  test::UiTester t({.width = 900, .height = 1600, .dark = false});
  std::vector<std::string> opened;
  PortfolioAnalysis a = sixConcentrations();
  a.concentrations.resize(4);
  RiskAnalysis r;
  r.holdings = {{"NABIL", 240000, 60, 30, 400}, {"NICA", 160000, 40, 10, 300}};
  r.coveragePct = 100;
  ASSERT_FALSE(r.riskDivergesFromValue());
  t.mountPage(
      std::make_unique<HealthPage>(&opened),
      {portfolioAnalysisProvider.overrideWithValue(a), riskAnalysisProvider.overrideWithValue(r),
       riskAnalysisLoadingProvider.overrideWithValue(false),
       pv3SectorAllocationProvider.overrideWithValue(std::vector<SectorSlice>{})});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What moves your portfolio"); }));
  EXPECT_EQ(t.find("risk-divergence"), nullptr);
  EXPECT_FALSE(t.hasText("new"));
  for (const std::string& text : t.texts()) {
    EXPECT_EQ(text.find("more above"), std::string::npos) << text;
    EXPECT_EQ(text.find("Stocks marked"), std::string::npos) << text;
  }
}

// The Analysis tab's icons and bars are phone design sizes: each is a quarter larger in a window
// at 1.25 times the design than in one at the design's own size.
TEST(Pv3HealthTab, LengthsFollowTheScreenScale) {
  std::vector<std::vector<int>> shown;
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    test::UiTester t(windowAtScale(scale));
    std::vector<std::string> opened;
    Gtk::Widget* root = nullptr;
    t.mountPage(std::make_unique<BuiltPage>([&](ui::BuildContext& ctx) {
                  root = pv3HealthTab(ctx, [&](const std::string& s) { opened.push_back(s); });
                  return root;
                }),
                {portfolioAnalysisProvider.overrideWithValue(sixConcentrations()),
                 riskAnalysisProvider.overrideWithValue(sevenMovers()),
                 riskAnalysisLoadingProvider.overrideWithValue(false),
                 pv3SectorAllocationProvider.overrideWithValue(std::vector<SectorSlice>{})});
    t.pump();
    ASSERT_NE(root, nullptr);
    shown.push_back(requestedSizes(root));
  }
  ASSERT_EQ(shown[0].size(), shown[1].size());
  ASSERT_FALSE(shown[0].empty());
  // The card headers' icons and the movement bars, at the design's own sizes...
  EXPECT_NE(std::find(shown[0].begin(), shown[0].end(), 18), shown[0].end());
  EXPECT_NE(std::find(shown[0].begin(), shown[0].end(), 7), shown[0].end());
  // ...and each a quarter larger.
  for (std::size_t i = 0; i < shown[0].size(); ++i) {
    EXPECT_EQ(shown[1][i], static_cast<int>(shown[0][i] * 1.25 + 0.5)) << "size " << i;
  }
}

}  // namespace
}  // namespace veltaro
