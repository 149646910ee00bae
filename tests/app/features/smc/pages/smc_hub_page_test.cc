// The smart-money hub against the sample backend: the phone page (900 px) with a concept's tab,
// its results and a result's detail sheet with its chart; the desktop page (1280 px) with the
// concept picker, the result table and the signal inspector; both themes.
#include "app/features/smc/pages/smc_hub_page.h"

#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <filesystem>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/smc_panel.h"
#include "app/features/smc/models/smc_views.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/widgets/smc_common.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class SmcHubPageTest : public ::testing::Test {
 protected:
  SmcHubPage* mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    auto page = std::make_unique<SmcHubPage>();
    SmcHubPage* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    return raw;
  }
  const SmcState& state(test::UiTester& t, SmcConcept c) {
    return t.container().read(smcProvider(c));
  }
  bool scanned(test::UiTester& t, SmcConcept c) {
    return t.pumpUntil(
        [&] {
          return smcNotifierExists(t.container(), c) && state(t, c).response &&
                 !state(t, c).isScanning;
        },
        30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(SmcHubPageTest, PhoneTabResultsAndDetailSheet) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  SmcHubPage* page = mount(t);
  ASSERT_TRUE(scanned(t, SmcConcept::structure));
  EXPECT_TRUE(t.hasText("Follow the smart money"));
  EXPECT_TRUE(t.hasText("Spot where the trend just broke, and which way."));
  // Only the shown tab's concept is loaded.
  EXPECT_FALSE(smcNotifierExists(t.container(), SmcConcept::liquidity));

  ASSERT_TRUE(t.tap("smc-tab-orderBlocks"));
  ASSERT_TRUE(scanned(t, SmcConcept::orderBlocks));
  EXPECT_EQ(page->current(), SmcConcept::orderBlocks);
  const SmcState& s = state(t, SmcConcept::orderBlocks);
  ASSERT_FALSE(s.response->rows.empty());
  const SmcRow row = s.response->rows.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-tile-" + row.symbol()) != nullptr; }));
  const auto all = smcTotal(SmcConcept::orderBlocks, s.response);
  ASSERT_TRUE(all);
  EXPECT_TRUE(t.hasText(std::to_string(*all)));  // the "All" chip's count
  EXPECT_TRUE(t.hasText("Nearest"));             // the toolbar's sort
  t.settle();
  t.screenshot("smc-900-light-order-blocks");

  // The sort and filter sheet: changes go to the notifier at once and give one scan.
  ASSERT_TRUE(t.tap("smc-results-toolbar"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sort & filter"); }));
  EXPECT_TRUE(t.hasText("Hide blocks price has already mitigated"));
  ASSERT_TRUE(t.tap("smc-segment-Highest first"));
  ASSERT_TRUE(t.tap("smc-fresh-card"));
  EXPECT_EQ(state(t, SmcConcept::orderBlocks).query.direction, "desc");
  EXPECT_TRUE(state(t, SmcConcept::orderBlocks).query.freshOnly);
  t.settle();
  t.screenshot("smc-900-light-filters");
  ASSERT_TRUE(t.tap("smc-show-results"));
  t.advance(std::chrono::milliseconds(300));
  ASSERT_TRUE(scanned(t, SmcConcept::orderBlocks));
  ASSERT_TRUE(t.tap("Learn"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Quick glossary"); }));
  EXPECT_TRUE(t.hasText("Mark the candle where big money stepped in."));
  EXPECT_TRUE(t.hasText("If you trade these"));
  t.settle();
  t.screenshot("smc-900-light-lesson");
  ASSERT_TRUE(t.tap("smc-got-it"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Quick glossary"); }));

  // A bucket chip narrows the scan after the pause.
  ASSERT_TRUE(t.tap("smc-bucket-bearish"));
  EXPECT_EQ(state(t, SmcConcept::orderBlocks).query.bucket, "bearish");
  t.advance(std::chrono::milliseconds(300));
  ASSERT_TRUE(scanned(t, SmcConcept::orderBlocks));
  for (const SmcRow& r : state(t, SmcConcept::orderBlocks).response->rows) {
    EXPECT_EQ(r.bucket, "bearish");
  }
  const SmcRow bear = state(t, SmcConcept::orderBlocks).response->rows.front();

  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-tile-" + bear.symbol()) != nullptr; }));
  ASSERT_TRUE(t.tap("smc-tile-" + bear.symbol()));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + bear.symbol() + " details"); }));
  EXPECT_TRUE(t.hasText("Last 90 days \u00b7 daily"));
  EXPECT_TRUE(t.hasText("ORDER BLOCKS"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-candle-chart") != nullptr; }, 30000));
  t.settle();
  // The chart's 220 are design units: taller on this window's larger scale.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(t.find("smc-candle-chart")->get_allocated_height(), scaledPx(220));
  t.screenshot("smc-900-light-detail");
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-candle-chart") != nullptr; }, 30000));
  t.settle();
  t.screenshot("smc-900-dark-detail");
  ASSERT_TRUE(t.tap("smc-open-stock"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = bear.symbol()}.location(); }));
}

// The LookFade that shows a sort card's two looks.
ui::LookFade* cardLook(Gtk::Widget* card) {
  if (card == nullptr) return nullptr;
  if (auto* fade = dynamic_cast<ui::LookFade*>(card)) return fade;
  if (!GTK_IS_CONTAINER(card->gobj())) return nullptr;
  ui::LookFade* found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(card->gobj()),
      [](GtkWidget* w, gpointer out) {
        auto** f = static_cast<ui::LookFade**>(out);
        if (*f == nullptr) *f = cardLook(Glib::wrap(w));
      },
      &found);
  return found;
}

// A sort card of the filters sheet is 46 design units high; choosing another one moves both
// cards between their looks over 180 ms instead of switching at once.
TEST_F(SmcHubPageTest, AChosenSortCardMovesToItsLook) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  test::ManualAnimations time(t);
  mount(t);
  ASSERT_TRUE(scanned(t, SmcConcept::structure));
  const std::string before = state(t, SmcConcept::structure).query.sort;
  std::string other;
  for (const SmcSortOption& o : SmcConceptX::sortOptions(SmcConcept::structure)) {
    if (o.value != before) {
      other = o.value;
      break;
    }
  }
  time.advance(0);
  time.advance(2000);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-results-toolbar") != nullptr; }));
  t.settle();
  ASSERT_TRUE(t.tap("smc-results-toolbar"));
  time.advance(0);
  time.advance(600);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-sort-" + other) != nullptr; }));
  t.settle();
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(t.find("smc-sort-" + other)->get_allocated_height(), scaledPx(46));
  ASSERT_NE(cardLook(t.find("smc-sort-" + other)), nullptr);
  EXPECT_EQ(cardLook(t.find("smc-sort-" + other))->share(), 0);

  ASSERT_TRUE(t.tap("smc-sort-" + other));
  EXPECT_EQ(state(t, SmcConcept::structure).query.sort, other);
  t.pump();
  time.advance(0);
  time.advance(90);
  const double mid = cardLook(t.find("smc-sort-" + other))->share();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1);
  time.advance(200);
  EXPECT_EQ(cardLook(t.find("smc-sort-" + other))->share(), 1);
  if (!before.empty()) {
    EXPECT_EQ(cardLook(t.find("smc-sort-" + before))->share(), 0);
  }
}

// Every concept's tab on a phone: its scan lands, its sort and filter sheet opens and closes, and
// its first result's detail sheet draws the candles with the concept's overlay.
TEST_F(SmcHubPageTest, EveryConceptFiltersAndDetailChartOnAPhone) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  mount(t);
  for (const SmcConcept c : kSmcConcepts) {
    const std::string name = SmcConceptX::name(c);
    ASSERT_TRUE(t.tap("smc-tab-" + name)) << name;
    ASSERT_TRUE(scanned(t, c)) << name;
    const SmcState& s = state(t, c);
    ASSERT_FALSE(s.response->rows.empty()) << name << ": the sample market finds rows";
    const SmcRow row = s.response->rows.front();
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-tile-" + row.symbol()) != nullptr; })) << name;

    ASSERT_TRUE(t.tap("smc-results-toolbar")) << name;
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sort & filter"); })) << name;
    ASSERT_TRUE(t.tap("smc-show-results")) << name;
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-filters-sheet") == nullptr; })) << name;

    ASSERT_TRUE(t.tap("smc-tile-" + row.symbol())) << name;
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + row.symbol() + " details"); }))
        << name;
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-candle-chart") != nullptr; }, 30000)) << name;
    if (c == SmcConcept::sweep) {
      t.settle();
      t.screenshot("smc-900-dark-sweep-detail");
    }
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-detail-sheet") == nullptr; })) << name;
  }
}

// Whether any pixel of what the widget draws is painted.
bool paints(Gtk::Widget* widget) {
  const auto pixels = test::pixelsOf(*widget);
  return std::any_of(pixels.begin(), pixels.end(), [](unsigned char c) { return c != 0; });
}

// Started from another folder the introduction still shows its picture; scrolling the tab's list
// takes the introduction up and away while the tab bar stays at the top, and the tab's list
// starts below both.
TEST_F(SmcHubPageTest, TheIntroductionScrollsAwayUnderAPinnedTabBar) {
  test::UiTester t({.width = 900, .height = 700, .dark = false});
  {
    // Built and drawn from another working folder.
    struct Elsewhere {
      std::filesystem::path back = std::filesystem::current_path();
      test::TempDir dir;
      Elsewhere() { std::filesystem::current_path(dir.path()); }
      ~Elsewhere() { std::filesystem::current_path(back); }
    } elsewhere;
    mount(t);
    ASSERT_TRUE(scanned(t, SmcConcept::structure));
    Gtk::Widget* picture = t.find("assets/svg/smart_money.svg");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(t.pumpUntil([&] { return paints(picture); }));
  }

  ASSERT_TRUE(t.pumpUntil([&] {
    return t.find("smc-tile-" + state(t, SmcConcept::structure).response->rows.front().symbol()) !=
           nullptr;
  }));
  t.settle();
  Gtk::Widget* header = t.find("smc-hub-header");
  Gtk::Widget* tab = t.find("smc-tab-structure");
  ASSERT_NE(header, nullptr);
  ASSERT_NE(tab, nullptr);
  // The tab and the bar with its rule are sizes of the phone window's scale (900 by 700: 1.1).
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(tab->get_allocated_height(), scaledPx(46));
  auto top = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(*t.host(), 0, 0, x, y);
    return y;
  };
  const int headerTop = top(header);
  const int tabTop = top(tab);
  EXPECT_GT(tabTop - headerTop, 60);  // the introduction above the tabs
  EXPECT_EQ(header->get_allocated_height(), tabTop - headerTop + scaledPx(47));

  auto* list = dynamic_cast<Gtk::ScrolledWindow*>(t.find("smc-scroll-structure"));
  if (list == nullptr) {
    auto* bin = dynamic_cast<Gtk::Container*>(t.find("smc-scroll-structure"));
    ASSERT_NE(bin, nullptr);
    for (Gtk::Widget* child : bin->get_children()) {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(child)) list = s;
    }
  }
  ASSERT_NE(list, nullptr);
  auto adjustment = list->get_vadjustment();
  ASSERT_GT(adjustment->get_upper() - adjustment->get_page_size(), 400);
  adjustment->set_value(30);
  t.settle();
  EXPECT_EQ(top(tab), tabTop - 30);  // the header goes up with the list
  adjustment->set_value(400);
  t.settle();
  EXPECT_EQ(top(tab), headerTop);  // the tab bar stays at the top
  EXPECT_EQ(header->get_allocated_height(), scaledPx(47));
  t.screenshot("smc-900-light-scrolled");
  adjustment->set_value(0);
  t.settle();
  EXPECT_EQ(top(tab), tabTop);
}

// A sideways swipe over the tab's list moves to the neighbouring tab as a tap on it does, and
// only the current tab's view is built; a short drag, or one past the first or last tab, stays.
TEST_F(SmcHubPageTest, ASwipeMovesBetweenTheTabs) {
  test::UiTester t({.width = 900, .height = 800, .dark = false});
  SmcHubPage* page = mount(t);
  ASSERT_TRUE(scanned(t, SmcConcept::structure));
  t.settle();
  auto swipe = [&](const std::string& tab, double from, double to) {
    Gtk::Widget* view = t.find("smc-scroll-" + tab);
    ASSERT_NE(view, nullptr) << tab;
    const double w = view->get_allocated_width();
    test::swipeAcross(t, view, w * from, w * to);
    t.settle();
  };
  swipe("structure", 0.55, 0.45);  // a tenth of the width: no swipe
  EXPECT_EQ(page->current(), SmcConcept::structure);
  swipe("structure", 0.2, 0.8);  // to the right on the first tab
  EXPECT_EQ(page->current(), SmcConcept::structure);
  swipe("structure", 0.8, 0.2);
  EXPECT_EQ(page->current(), SmcConcept::liquidity);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-scroll-liquidity") != nullptr; }));
  EXPECT_EQ(t.find("smc-scroll-structure"), nullptr);
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name().find("smc-scroll-") == 0; }).size(),
            1u);
  ASSERT_TRUE(scanned(t, SmcConcept::liquidity));
  swipe("liquidity", 0.8, 0.2);
  EXPECT_EQ(page->current(), SmcConcept::orderBlocks);
  swipe("orderBlocks", 0.2, 0.8);
  EXPECT_EQ(page->current(), SmcConcept::liquidity);
  // The last tab: a swipe to the left stays on it.
  ASSERT_TRUE(t.tap("smc-tab-sweep"));
  t.settle();
  swipe("sweep", 0.8, 0.2);
  EXPECT_EQ(page->current(), SmcConcept::sweep);
}

TEST_F(SmcHubPageTest, DesktopPickerTableAndInspector) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  SmcHubPage* page = mount(t);
  ASSERT_TRUE(scanned(t, SmcConcept::structure));
  const SmcState& s = state(t, SmcConcept::structure);
  const std::size_t rows = s.response->rows.size();
  ASSERT_GT(rows, 0u);
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText(smcDeskCountLabel(SmcConcept::structure, rows)); }));
  EXPECT_TRUE(t.hasText("Smart Money Concepts"));
  EXPECT_TRUE(t.hasText("Market structure"));
  EXPECT_TRUE(t.hasText("Broken level"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-pattern-chart") != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("smc-candle-chart") != nullptr; }, 30000));
  t.settle();
  t.screenshot("smc-1280-dark-structure");

  // Another concept from the picker; the concept shown before keeps its count.
  ASSERT_TRUE(t.tap("Liquidity pools"));
  EXPECT_EQ(page->deskConcept(), SmcConcept::liquidity);
  ASSERT_TRUE(scanned(t, SmcConcept::liquidity));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nearest pool"); }));
  EXPECT_TRUE(t.hasText(std::to_string(*smcTotal(SmcConcept::structure, s.response))));
  EXPECT_FALSE(smcNotifierExists(t.container(), SmcConcept::sweep));
  t.setDark(false);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("smc-1280-light-liquidity");

  // Narrowed to the phone layout the page shows the tab it had; the desktop choice stays there.
  t.resize(600, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Follow the smart money"); }));
  EXPECT_EQ(page->current(), SmcConcept::structure);
  // A tab beyond the strip's end, once chosen, is scrolled into view.
  Gtk::Widget* last = t.find("smc-tab-sweep");
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(t.tap("smc-tab-sweep"));
  t.settle();
  last = t.find("smc-tab-sweep");
  ASSERT_NE(last, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(last->translate_coordinates(*t.host(), 0, 0, x, y));
  EXPECT_LE(x + last->get_allocated_width(), t.host()->get_allocated_width());
  t.screenshot("smc-600-light-sweep");
}

// The filters sheet's order bar: its thumb slides to a new selection over 220 ms, carried from
// the bar shown before to the one built for the new selection; a label not among the segments
// selects the first.
TEST(SmcSegmentBar, TheThumbSlidesToANewSelectionAcrossRebuilds) {
  test::UiTester t({.width = 400, .height = 200});
  test::ManualAnimations time(t);
  auto thumb = smcSegmentThumb();
  auto bar = [&](const std::string& selected) {
    return SmcSegmentBar{
        .segments = {"Lowest first", "Highest first"}, .selected = selected, .thumb = thumb}
        .build();
  };
  t.mount(bar("Lowest first"));
  t.pump();
  EXPECT_EQ(thumb->value(), 0);
  ASSERT_NE(t.find("smc-segment-thumb"), nullptr);

  t.mount(bar("Highest first"));
  t.pump();
  time.advance(110);
  EXPECT_GT(thumb->value(), 0.5) << "ease-out: past half way at half the time";
  EXPECT_LT(thumb->value(), 1);
  time.advance(120);
  EXPECT_EQ(thumb->value(), 1);

  // An unknown label puts the thumb back on the first segment.
  t.mount(bar("Sideways"));
  t.pump();
  time.advance(230);
  EXPECT_EQ(thumb->value(), 0);
}

// The shared smart-money blocks draw their design sizes on the phone scale: the segment bar 42
// high and the panel's default padding 12 at scale 1, a quarter larger at 1.25.
TEST(SmcSegmentBar, TheBarAndThePanelFollowThePhoneScale) {
  struct Case {
    double scale;
    int bar, padding;
  };
  for (const Case& c : {Case{1.0, 42, 12}, Case{1.25, 53, 15}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 400, .height = 300});
    const double factor = ScreenScale::factor();
    ScreenScale::set(c.scale);
    Gtk::Widget* bar =
        SmcSegmentBar{.segments = {"Lowest first", "Highest first"}, .selected = "Lowest first"}
            .build();
    Gtk::Widget* inside = ui::named(ui::gap(10), "smc-panel-child");
    Gtk::Widget* panel = SmcPanel{.child = inside}.build();
    ScreenScale::set(factor);
    t.mount(ui::column({ui::align(bar, ui::Alignment::topCenter), panel}));
    t.settle();
    EXPECT_EQ(bar->get_allocated_height(), c.bar);
    int x = 0, y = 0;
    ASSERT_TRUE(inside->translate_coordinates(*panel, 0, 0, x, y));
    EXPECT_EQ(x, 1 + c.padding);  // inside the 1 px border
    EXPECT_EQ(y, 1 + c.padding);
  }
}

}  // namespace
}  // namespace veltaro
