// The seasonality page opened for a stock: the stock's sector is looked up first, a target the
// user picks meanwhile is kept when the lookup answers late, and a failed lookup opens on the
// index with a word saying so. The disclaimer's caveats open on a tap.
#include "app/features/seasonality/pages/seasonality_page.h"

#include <gtest/gtest.h>

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <cstdlib>

#include <gtkmm/image.h>
#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/seasonality/widgets/seasonality_widgets.h"
#include "app/features/signals/widgets/season_badges.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class SeasonalityPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set("GET /api/seasonality/list",
                {200, R"({"targets": [{"slug": "nepse", "name": "NEPSE", "kind": "index"},
                                      {"slug": "banking", "name": "Banking", "kind": "sector"}]})"});
    for (const char* slug : {"nepse", "banking", "hydro"}) {
      server_.set(std::string("GET /api/seasonality/") + slug,
                  {200, R"({"target": {"slug": ")" + std::string(slug) + R"("}, "months": []})"});
    }
  }
  SeasonalityPage* mount(test::UiTester& t, const std::string& symbol) {
    auto page = std::make_unique<SeasonalityPage>(symbol);
    SeasonalityPage* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server_.client())});
    return raw;
  }

  test::ScriptedServer server_;
};

TEST_F(SeasonalityPageTest, ALateLookupLeavesTheTargetTheUserPicked) {
  server_.set("GET /api/seasonality/symbol/NABIL",
              {200, R"({"target": {"slug": "hydro", "name": "Hydropower"}})", 0, true});
  test::UiTester t({.width = 420, .height = 900});
  SeasonalityPage* page = mount(t, " nabil ");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Finding the sector..."); }));
  ASSERT_TRUE(
      t.pumpUntil([&] { return server_.count("GET", "/api/seasonality/symbol/NABIL") == 1; }));
  page->selectTarget("banking");
  server_.release();
  ASSERT_TRUE(t.pumpUntil([&] { return page->ready(); }, 10000));
  t.settle();
  EXPECT_EQ(page->target(), "banking");
  EXPECT_TRUE(t.hasText("No month history for this target yet."));
  EXPECT_EQ(server_.count("GET", "/api/seasonality/hydro"), 0u);
}

TEST_F(SeasonalityPageTest, AFailedOrEmptyLookupOpensOnTheIndexAndSaysSo) {
  const char* replies[] = {R"({"message": "down"})", R"({"target": {"slug": ""}})"};
  for (int i = 0; i < 2; ++i) {
    server_.set("GET /api/seasonality/symbol/NABIL", {i == 0 ? 500 : 200, replies[i]});
    test::UiTester t({.width = 420, .height = 900});
    SeasonalityPage* page = mount(t, "nabil");
    ASSERT_TRUE(t.pumpUntil([&] { return page->ready(); }, 10000)) << i;
    EXPECT_EQ(page->target(), "nepse");
    EXPECT_TRUE(t.pumpUntil([&] {
      return AppSnackBar::currentMessage() ==
             "Couldn't find the sector of NABIL, so the NEPSE index is shown.";
    })) << i;
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No month history for this target yet."); }));
    AppSnackBar::clearQueue();
  }
}

TEST_F(SeasonalityPageTest, AMonthsEraStudyIsDrawnInTheReportAndItsSheet) {
  server_.set("GET /api/seasonality/nepse", {200, R"({"target": {"slug": "nepse", "name": "NEPSE"},
                 "months": [{"bsMonth": 1, "monthName": "Baisakh", "years": 11, "avgPct": 2.4,
                             "hitRatePct": 63.6, "reliability": "moderate"}],
                 "drift": [{"bsMonth": 1, "monthName": "Baisakh", "driftPts": 3.1,
                            "eras": [{"label": "BS 2070-2075", "years": 6, "avgPct": 4.0,
                                      "hitRatePct": 66.7},
                                     {"label": "BS 2076-2081", "years": 5, "avgPct": 0.9,
                                      "hitRatePct": 60}]}]})"});
  test::UiTester t({.width = 420, .height = 900});
  auto page = std::make_unique<SeasonalityPage>();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server_.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HAS BAISAKH CHANGED"); }, 10000));
  EXPECT_TRUE(
      t.hasText("This month behaves differently now than it used to. Lean on the recent era."));
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "season-drift-chart"; }).size(),
            1u);
  ASSERT_TRUE(t.tap("Full detail"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HAS IT CHANGED"); }));
  EXPECT_TRUE(t.hasText("The pattern has moved between eras. Weight the recent numbers more."));
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "season-drift-chart"; }).size(),
            2u);
  t.settle();
  // The month's name stays above the scrolling part; the worst and best years are two tiles of
  // one width (the toolkit gives an odd pixel to one of them); each line of numbers has 5 design
  // units above and below its text.
  auto scrolls = [](Gtk::Widget* w) {
    for (; w != nullptr; w = w->get_parent()) {
      if (dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr) return true;
    }
    return false;
  };
  Gtk::Widget* header = t.find("season-sheet-header");
  Gtk::Widget* worst = t.find("season-worst-year");
  Gtk::Widget* best = t.find("season-best-year");
  ASSERT_NE(header, nullptr);
  ASSERT_NE(worst, nullptr);
  ASSERT_NE(best, nullptr);
  EXPECT_FALSE(scrolls(header));
  EXPECT_TRUE(scrolls(worst));
  EXPECT_LE(std::abs(worst->get_allocated_width() - best->get_allocated_width()), 1);
  auto top = [&](Gtk::Widget* w) { return test::topInWindow(t, w); };
  Gtk::Label* average = t.findText("Average");
  Gtk::Label* median = t.findText("Median");
  ASSERT_NE(average, nullptr);
  ASSERT_NE(median, nullptr);
  EXPECT_EQ(top(median) - (top(average) + average->get_allocated_height()), 2 * scaledPx(5));
  t.screenshot("seasonality_month_sheet_drift_420_light");
}

// The backend's caveats wait, closed, under the disclaimer line until it is tapped.
TEST_F(SeasonalityPageTest, CaveatsOpenUnderTheDisclaimerOnATap) {
  server_.set("GET /api/seasonality/nepse", {200, R"({"target": {"slug": "nepse", "name": "NEPSE"},
                 "months": [{"bsMonth": 1, "monthName": "Baisakh", "years": 11, "avgPct": 2.4,
                             "hitRatePct": 63.6, "reliability": "moderate"}],
                 "caveats": {"sample": "Eleven years is a small sample.",
                             "costs": "Fees differ by broker."}})"});
  test::UiTester t({.width = 420, .height = 900});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(server_.client())});
  const std::string line =
      "Past months, not a forecast. Costs of about 1.4% per round trip are not included.";
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(line); }, 10000));
  t.settle();
  EXPECT_FALSE(t.hasText("Eleven years is a small sample."));
  EXPECT_FALSE(t.hasText("Fees differ by broker."));
  ASSERT_TRUE(t.tap("season-disclaimer"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fees differ by broker."); }));
  EXPECT_TRUE(t.hasText("Eleven years is a small sample."));
  EXPECT_FALSE(t.hasText("sample"));  // the keys are not shown
  for (Gtk::Widget* w = t.find("season-disclaimer"); w != nullptr; w = w->get_parent()) {
    if (auto* page = dynamic_cast<Gtk::ScrolledWindow*>(w)) {
      auto adj = page->get_vadjustment();
      adj->set_value(adj->get_upper() - adj->get_page_size());
      break;
    }
  }
  t.settle();
  t.screenshot("seasonality_caveats_open_420_light");
  ASSERT_TRUE(t.tap("season-disclaimer"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Fees differ by broker."); }));
}

// The catalogue's chips pick the target and the era switch turns. The Ahead view keeps its
// strongest-per-month heading and note when no month has an average to lead with.
TEST_F(SeasonalityPageTest, ChipsPickTheTargetAndAheadKeepsItsLeadersHeading) {
  server_.set("GET /api/seasonality/calendar",
              {200, R"({"upcoming": [{"bsMonth": 1, "monthName": "Baisakh"}],
                        "rows": [{"name": "Hydro", "months": [{"bsMonth": 1}]}]})"});
  test::UiTester t({.width = 420, .height = 900});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(server_.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("season-target-on") != nullptr; }, 10000));
  ASSERT_TRUE(t.tap("Banking"));
  EXPECT_TRUE(t.pumpUntil([&] { return server_.count("GET", "/api/seasonality/banking") > 0; }));
  t.settle();
  t.screenshot("seasonality_era_off_420_light");
  ASSERT_TRUE(t.tap("season-era"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Recent years only, from BS 2075"); }));
  t.settle();
  t.screenshot("seasonality_era_on_420_light");
  ASSERT_TRUE(t.tap("Ahead"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("THE NEXT FEW MONTHS"); }, 10000));
  t.settle();
  EXPECT_TRUE(t.hasText("STRONGEST IN EACH MONTH"));
  EXPECT_TRUE(t.hasText(
      "Strongest on past average only. A high average with few years behind it is not an edge."));
}

// The strongest sector of a month stands beside the month's name, which takes 62 of the
// phone's scaled units.
TEST_F(SeasonalityPageTest, AheadLeadersNameTheMonthInItsScaledColumn) {
  server_.set("GET /api/seasonality/calendar",
              {200, R"({"upcoming": [{"bsMonth": 1, "monthName": "Baisakh"}],
                        "rows": [{"name": "Hydro", "months": [{"bsMonth": 1, "avgPct": 2.5}]}]})"});
  test::UiTester t({.width = 420, .height = 900});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(server_.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("season-target-on") != nullptr; }, 10000));
  ASSERT_TRUE(t.tap("Ahead"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("season-leader-month") != nullptr; }, 10000));
  t.settle();
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(t.find("season-leader-month")->get_allocated_width(), scaledPx(62));
}

// A pull reads the shown report again and keeps it on screen until the new one lands.
TEST_F(SeasonalityPageTest, APullKeepsTheShownReportUntilTheNewOneLands) {
  const std::string report = R"({"target": {"slug": "nepse", "name": "NEPSE"},
      "months": [{"bsMonth": 1, "monthName": "Baisakh", "years": 11, "avgPct": 2.4}]})";
  server_.set("GET /api/seasonality/nepse", {200, report});
  test::UiTester t({.width = 420, .height = 900});
  auto page = std::make_unique<SeasonalityPage>();
  SeasonalityPage* raw = page.get();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server_.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap any month to open it"); }, 10000));
  server_.set("GET /api/seasonality/nepse", {200, report, 0, true});
  ASSERT_TRUE(raw->refresh());
  ASSERT_TRUE(t.pumpUntil([&] { return server_.count("GET", "/api/seasonality/nepse") == 2; }));
  t.settle();
  EXPECT_TRUE(t.hasText("Tap any month to open it"));
  EXPECT_FALSE(t.hasText("Reading month history..."));
  server_.release();
  t.settle();
  EXPECT_TRUE(t.hasText("Tap any month to open it"));
}

// The phone layout on the sample backend: a stock's sector read by month, then the grid.
TEST(SeasonalityPhoneTest, AStocksSectorByMonthThenTheGrid) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 900, .height = 900});
  auto page = std::make_unique<SeasonalityPage>("PAMC");
  SeasonalityPage* raw = page.get();
  t.mountPage(std::move(page),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap any month to open it"); }, 60000));
  EXPECT_NE(raw->target(), "nepse");
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "season-month-bars"; }).size(),
            1u);
  // The wheel and the bars are phone design sizes: they grow with the screen's scale.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  t.settle();
  ASSERT_NE(t.find("season-year-wheel"), nullptr);
  EXPECT_EQ(t.find("season-year-wheel")->get_allocated_width(), scaledPx(210));
  EXPECT_EQ(t.find("season-month-bars")->get_allocated_height(), scaledPx(132));
  for (bool dark : {false, true}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("seasonality_month_900_") + (dark ? "dark" : "light"));
  }
  ASSERT_TRUE(t.tap("Grid"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("AVERAGE MOVE BY MONTH"); }, 60000));
  t.settle();
  // Every row's name takes the same width, however long, so the cells line up under the months:
  // 84 design units, on this phone window's scale.
  EXPECT_GT(ScreenScale::factor(), 1.05);
  int names = 0;
  for (const char* n : {"NEPSE Index", "Manufacturing And Processing"}) {
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == n;
         })) {
      ++names;
      EXPECT_EQ(w->get_allocated_width(), scaledPx(84)) << n;
    }
  }
  EXPECT_EQ(names, 2);
  // The first line of cells sits 6 design units under the month names.
  auto topOf = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  Gtk::Widget* firstCell = nullptr;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         return w->get_tooltip_text().find(" in ") != Glib::ustring::npos;
       })) {
    if (firstCell == nullptr || topOf(w) < topOf(firstCell)) firstCell = w;
  }
  ASSERT_NE(firstCell, nullptr);
  const std::string tip = firstCell->get_tooltip_text();
  const std::string month = tip.substr(tip.find(" in ") + 4).substr(0, 3);
  std::vector<Gtk::Widget*> heads = t.findAll([&](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text() == month && topOf(w) < topOf(firstCell);
  });
  ASSERT_FALSE(heads.empty()) << month;
  EXPECT_EQ(topOf(firstCell) - (topOf(heads.front()) + heads.front()->get_allocated_height()),
            scaledPx(6));
  t.screenshot("seasonality_grid_900_dark");
}

// The kit's badges, pill, notice and disclaimer are phone design sizes: on a tall phone window
// their icons and insets grow with the screen like the rest of the page.
TEST(SeasonalityKitTest, BadgesAndNoticesFollowTheScreenScale) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  Gtk::Widget* shown = ui::column({seasonReliabilityBadge(SeasonalReliability::strong, 14),
                                   seasonNotePill("This month", "calendar", kBrandGreen),
                                   seasonSubstitutionNotice("NABIL", "Commercial Banks", ""),
                                   seasonalityDisclaimer({}, true)});
  ScreenScale::set(factor);
  t.mount(shown);
  std::vector<int> icons;
  std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
    if (auto* image = dynamic_cast<Gtk::Image*>(w)) {
      int width = 0, height = 0;
      image->get_size_request(width, height);
      icons.push_back(width);
    }
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) walk(child);
    }
  };
  walk(shown);
  // The badge's 12, the pill's 10, the notice's 13 and the disclaimer's 12, each times 1.25.
  EXPECT_EQ(icons, (std::vector<int>{15, 13, 16, 15}));
  EXPECT_TRUE(t.hasText("Strong \u00b7 14y"));
}

// The target chips are 34 design units high: on a tall phone window they grow with the screen.
TEST(SeasonalityKitTest, TargetChipsFollowTheScreenScale) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  SeasonalityCatalogue catalogue;
  catalogue.targets = {{"nepse", "NEPSE", "index"}, {"banking", "Banking", "sector"}};
  Gtk::Widget* chips = seasonTargetChips(catalogue, "nepse", [](const std::string&) {});
  ScreenScale::set(factor);
  t.mount(chips);
  t.settle();
  Gtk::Widget* chip = t.find("season-target-on");
  ASSERT_NE(chip, nullptr);
  int least = 0, natural = 0;
  chip->get_preferred_height(least, natural);
  EXPECT_EQ(least, 43);  // 34 x 1.25, rounded
}

}  // namespace
}  // namespace veltaro
