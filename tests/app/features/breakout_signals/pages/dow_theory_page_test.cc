// The breakout scanner's desktop layout against the sample backend: the filter pane (the four
// kinds, the kind's signal types with their counts, sectors and "Broke within" only for break
// types), the count line and footnote, the columns of each kind and type, the sort shown, the
// inspector's facts, a discovery that fails, and the results that fit their contents at 1280
// and 1100 px.
#include <gtest/gtest.h>

#include <gtkmm/scrolledwindow.h>

#include <functional>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/widgets/state_views.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/pages/dow_theory_page.h"
#include "app/features/breakout_signals/utils/dow_desk_texts.h"
#include "app/features/breakout_signals/utils/dow_texts.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class DowTheoryPageTest : public ::testing::Test {
 protected:
  DowTheoryPage* mount(test::UiTester& t, const std::string& baseUrl) {
    ApiClientSettings settings;
    settings.baseUrl = baseUrl;
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    auto page = std::make_unique<DowTheoryPage>();
    DowTheoryPage* shown = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    return shown;
  }
  static const DowState& state(test::UiTester& t, DowKind kind) {
    return t.container().read(dowProvider(kind));
  }
  static bool settled(test::UiTester& t, DowKind kind) {
    const DowState& s = state(t, kind);
    return s.response && !s.isScanning && !s.isLoadingDiscovery;
  }
  // The count line of the kind's active type, from the state the page shows.
  static std::string countLine(test::UiTester& t, DowKind kind) {
    const DowState& s = state(t, kind);
    const auto shown = static_cast<std::int64_t>(s.response->listFor(s.activeSignalType).size());
    return dowDeskTitle(kind, s.activeSignalType,
                        std::max(shown, s.response->countFor(s.activeSignalType)));
  }
  // Every header of the table shown.
  static bool showsColumns(test::UiTester& t, const std::vector<std::string>& labels) {
    for (const std::string& l : labels) {
      if (!t.hasText(l)) return false;
    }
    return true;
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(DowTheoryPageTest, PaneCountLineColumnsSortAndInspectorOfEachKind) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  DowTheoryPage* page = mount(t, backend_.baseUrl());
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::level); }, 30000));
  EXPECT_EQ(state(t, DowKind::level).activeSignalType, "breakout");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(countLine(t, DowKind::level)); }));
  for (const char* text : {"Dow Signals", "Signal type", "Swings", "Trendlines", "Ranges",
                           "Broke up", "Near floor", "Sector", "All", "Broke within", "10D"}) {
    EXPECT_TRUE(t.hasText(text)) << text;
  }
  EXPECT_FALSE(t.hasText("How recent"));
  // The level kind's default sort is offered and shown by its name.
  EXPECT_TRUE(t.hasText(dowSortLabel("strength")));
  const auto& breakouts = state(t, DowKind::level).response->listFor("breakout");
  ASSERT_FALSE(breakouts.empty());
  const std::int64_t total = state(t, DowKind::level).response->countFor("breakout");
  const auto footnote = dowDeskFootnote(breakouts.size(), total);
  EXPECT_EQ(t.hasText("First " + std::to_string(breakouts.size()) + " of " + std::to_string(total)),
            footnote.has_value());
  ASSERT_TRUE(t.pumpUntil([&] { return showsColumns(t, {"Stock", "Level", "Broke"}); }));
  // The inspector explains the first row: its ceiling and touches.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Ceiling") && t.hasText("Touches"); }));
  t.settle();
  t.screenshot("dow-1280-light-level-breakout");

  // A near type: the level column names the floor, the distance replaces "Broke", and
  // "Broke within" goes.
  ASSERT_TRUE(t.tap("Near floor"));
  EXPECT_EQ(state(t, DowKind::level).activeSignalType, "nearSupport");
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(countLine(t, DowKind::level)); }));
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Broke within"); }));
  if (!state(t, DowKind::level).response->listFor("nearSupport").empty()) {
    EXPECT_TRUE(t.pumpUntil([&] { return showsColumns(t, {"Floor", "Away"}); }));
    EXPECT_FALSE(t.hasText("Level"));
  }

  // Each other kind: its own section of signal types, count line and columns; the range kind
  // offers no "Broke within" even for its breaks.
  struct KindCase {
    const char* label;
    DowKind kind;
    const char* firstType;
    std::vector<std::string> columns;
    bool recency;
  };
  const KindCase kinds[] = {
      {"Swings", DowKind::swing, "brokeSwingHigh", {"Stock", "Past level"}, true},
      {"Trendlines", DowKind::trendline, "breaksResistance", {"Stock", "Past level"}, true},
      {"Ranges", DowKind::range, "breakoutZone", {"Stock", "Past level"}, false},
  };
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.label);
    ASSERT_TRUE(t.tap(k.label));
    EXPECT_EQ(page->kind(), k.kind);
    ASSERT_TRUE(t.pumpUntil([&] { return settled(t, k.kind); }, 30000));
    EXPECT_EQ(state(t, k.kind).activeSignalType, k.firstType);
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(countLine(t, k.kind)); }));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Broke within") == k.recency; }));
    if (!state(t, k.kind).response->listFor(k.firstType).empty()) {
      EXPECT_TRUE(t.pumpUntil([&] { return showsColumns(t, k.columns); }));
    }
  }
  // The range kind's inspector: the broken edge and the box's size.
  ASSERT_FALSE(state(t, DowKind::range).response->listFor("breakoutZone").empty());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Edge") && t.hasText("Size"); }));
  EXPECT_TRUE(t.hasText(dowSortLabel("width")));
  t.settle();
  t.screenshot("dow-1280-light-range");

  // A stock selected on the range kind that also broke its last high: switching to the swing
  // kind keeps it selected, and the inspector follows its swing row, targets under the chart.
  std::string both;
  for (const DowRow& r : state(t, DowKind::range).response->listFor("breakoutZone")) {
    for (const DowRow& w : state(t, DowKind::swing).response->listFor("brokeSwingHigh")) {
      if (w.symbol() == r.symbol() && !w.targets().empty()) both = r.symbol();
    }
  }
  ASSERT_FALSE(both.empty()) << "the sample market has no stock in both lists";
  ASSERT_TRUE(t.tap(both));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + both) != nullptr; }));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Edge"); }));
  ASSERT_TRUE(t.tap("Swings"));
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::swing); }, 30000));
  EXPECT_TRUE(t.pumpUntil([&] {
    return t.find("scan-inspector-" + both) != nullptr && t.hasText("Targets") &&
           t.hasText("Target T1") && !t.hasText("Edge");
  }));
  t.setDark(true);
  t.settle();
  t.screenshot("dow-1280-dark-swing");
}

// A backend that cannot be reached: the table's error block with its retry, and the pane still
// offers the kinds, the signal types (without counts) and "Broke within", but no sectors.
// On a phone a pull spins until the rescan it asked for has answered.
TEST_F(DowTheoryPageTest, APhonePullSpinsUntilTheRescanAnswers) {
  test::UiTester t({.width = 420, .height = 900});
  DowTheoryPage* page = mount(t, backend_.baseUrl());
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, page->kind()); }, 20000));
  auto pulls =
      t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
  ASSERT_FALSE(pulls.empty());
  auto* list = dynamic_cast<ui::Refreshable*>(pulls.front());
  ASSERT_TRUE(list->trigger());
  EXPECT_TRUE(list->gesture().refreshing());
  EXPECT_TRUE(state(t, page->kind()).isScanning);
  ASSERT_TRUE(t.pumpUntil([&] { return !list->gesture().refreshing(); }, 20000));
  EXPECT_TRUE(settled(t, page->kind()));
}

// Until the first reply the phone page is the shimmering skeleton, with no words of its own.
TEST_F(DowTheoryPageTest, APhoneFirstLoadIsTheSkeleton) {
  test::HeldApiServer server;
  test::UiTester t({.width = 420, .height = 900});
  mount(t, server.url(""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("dow-skeleton") != nullptr; }));
  EXPECT_GT(runningShimmers(), 0);
  EXPECT_FALSE(t.hasText("Finding breakouts..."));
  EXPECT_TRUE(t.hasText("Levels"));  // the kind switch stays above it
  t.screenshot("dow-phone-skeleton");
  server.answer();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Dow signals could not load"); }, 30000));
  EXPECT_EQ(t.find("dow-skeleton"), nullptr);
}

// The phone cards' captions are upper-cased, and the "Sort by" sheet marks the key in effect:
// the first one offered when the query's key is not among them.
TEST_F(DowTheoryPageTest, PhoneCardsCaptionsAndTheSortSheetsMark) {
  test::UiTester t({.width = 420, .height = 900});
  mount(t, backend_.baseUrl());
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::level); }, 30000));
  ASSERT_FALSE(state(t, DowKind::level).response->listFor("breakout").empty());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("BOUNCES") && t.hasText("CROSSED"); }));
  EXPECT_FALSE(t.hasText("Bounces"));

  // A card's sheet: its headline stats and its grid cells take equal thirds whatever their
  // texts.
  {
    const DowRow first = state(t, DowKind::level).response->listFor("breakout").front();
    ASSERT_TRUE(t.tap(first.symbol()));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PRICE") && t.hasText("WHAT HAPPENED"); }));
    t.settle();
    auto third = [&](const std::string& text) -> Gtk::Widget* {
      for (Gtk::Widget* w = t.findText(text); w != nullptr; w = w->get_parent()) {
        if (dynamic_cast<ui::ShareRow*>(w->get_parent()) != nullptr) return w;
      }
      return nullptr;
    };
    for (const auto& [a, b] :
         {std::pair<std::string, std::string>{"PRICE", "CHANGE"}, {"LEVEL", "BOUNCES"}}) {
      SCOPED_TRACE(a);
      Gtk::Widget* left = third(a);
      Gtk::Widget* right = third(b);
      ASSERT_NE(left, nullptr);
      ASSERT_NE(right, nullptr);
      EXPECT_EQ(left->get_parent(), right->get_parent());
      EXPECT_EQ(left->get_allocated_width(), right->get_allocated_width());
    }
    // The sheet's design sizes follow the phone scale (420x900: about a tenth larger): the
    // handle 40 by 4, the signal chart 150 high, its legend's sample 16 by 8.
    ASSERT_GT(ScreenScale::factor(), 1.05);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("dow-signal-chart") != nullptr; }));
    EXPECT_EQ(t.find("dow-signal-chart")->get_allocated_height(), scaledPx(150));
    Gtk::Widget* sample = t.find("dow-legend-sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->get_allocated_width(), scaledPx(16));
    EXPECT_EQ(sample->get_allocated_height(), scaledPx(8));
    auto handles = t.findAll(
        [](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-sheet-handle"); });
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles.front()->get_allocated_width(), scaledPx(40));
    EXPECT_EQ(handles.front()->get_allocated_height(), scaledPx(4));
    t.screenshot("dow-phone-level-sheet");
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("WHAT HAPPENED"); }));
  }

  // The sheet marks the option whose row holds the check.
  auto marked = [&]() -> std::string {
    Gtk::Widget* check = t.find("dow-pick-check");
    for (Gtk::Widget* w = check; w != nullptr; w = w->get_parent()) {
      const std::string name = w->get_name();
      if (w != check && name.rfind("dow-pick-", 0) == 0) return name.substr(9);
    }
    return "";
  };
  const auto keys = state(t, DowKind::level).discovery->sortKeys();
  ASSERT_GE(keys.size(), 2u);
  struct SortCase {
    std::string sort, marked;
  };
  for (const SortCase& c : {SortCase{keys[1], dowSortLabel(keys[1])},
                            SortCase{"not-offered", dowSortLabel(keys.front())}}) {
    SCOPED_TRACE(c.sort);
    t.container().notifier(dowProvider(DowKind::level)).setSort(c.sort);
    ASSERT_TRUE(t.pumpUntil([&] { return !state(t, DowKind::level).isScanning; }, 30000));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.marked) && t.tap("SORT"); }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sort by") && !marked().empty(); }));
    EXPECT_EQ(marked(), c.marked);
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Sort by"); }));
  }

  // A kind chosen past the strip's visible end glides into view (the last pill stops at the
  // strip's end), and the strip keeps that place over the rescans that follow.
  auto kinds = [&] { return dynamic_cast<Gtk::ScrolledWindow*>(t.find("dow-kinds")); };
  auto kindsOffset = [&] { return kinds() ? kinds()->get_hadjustment()->get_value() : -1.0; };
  auto kindsEnd = [&] {
    auto adj = kinds()->get_hadjustment();
    return adj->get_upper() - adj->get_page_size();
  };
  ASSERT_EQ(kindsOffset(), 0);
  ASSERT_TRUE(t.tap("Ranges"));
  // Waits out the rebuilds and the glide (a rebuild a frame after a state change may start
  // another animation).
  auto restsAtTheEnd = [&] {
    return t.pumpUntil([&] { return t.settle() && kindsOffset() > 0 && t.settle(); }) &&
           kindsOffset() == kindsEnd();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::range); }, 30000));
  EXPECT_TRUE(restsAtTheEnd());
  t.container().notifier(dowProvider(DowKind::range)).setDirection("asc");
  ASSERT_TRUE(t.pumpUntil([&] { return state(t, DowKind::range).isScanning; }));
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::range); }, 30000));
  EXPECT_TRUE(restsAtTheEnd());
  t.screenshot("dow-phone-ranges");

  // A new choice blends the pills it concerns to their looks over their durations, carried
  // across the body's rebuilds: the kind pills over 220 ms, the tabs over 180 ms.
  auto chosenShare = [&](const std::string& name) { return test::chosenShareOf(t, name); };
  struct LookCase {
    std::function<void()> choose;
    std::string chosen, left;
    int durationMs;
  };
  const LookCase looks[] = {
      {[&] { ASSERT_TRUE(t.tap("dow-kind-level")); }, "dow-kind-level", "dow-kind-range", 220},
      {[&] { ASSERT_TRUE(t.tap("dow-tab-nearResistance")); }, "dow-tab-nearResistance",
       "dow-tab-breakout", 180},
  };
  for (const LookCase& c : looks) {
    SCOPED_TRACE(c.chosen);
    ASSERT_EQ(chosenShare(c.chosen), 0);
    test::ManualAnimations clock(t);
    c.choose();
    t.pump();
    clock.advance(c.durationMs / 2);
    EXPECT_NEAR(chosenShare(c.chosen), 0.5, 0.1);
    EXPECT_NEAR(chosenShare(c.left), 0.5, 0.1);
    clock.advance(c.durationMs / 2);
    EXPECT_TRUE(t.pumpUntil([&] { return chosenShare(c.chosen) == 1; }, 3000));
    EXPECT_EQ(chosenShare(c.left), 0);
  }
}

TEST_F(DowTheoryPageTest, DiscoveryFailureKeepsThePaneWithoutSectors) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t, "http://127.0.0.1:9");
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const DowState& s = state(t, DowKind::level);
        return s.discoveryError && !s.isLoadingDiscovery;
      },
      30000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load") && t.hasText("Retry"); }));
  for (const char* text : {"Signal type", "Levels", "Broke up", "Near ceiling", "Broke within"}) {
    EXPECT_TRUE(t.hasText(text)) << text;
  }
  EXPECT_FALSE(t.hasText("Sector"));
  EXPECT_FALSE(t.hasText("0 stocks broke above a ceiling"));
}

// The results fit their contents at 1280 and 1100 px: the symbols are whole (not cut to two
// letters or an ellipsis while other columns have room) and "Change" does not run into "Level";
// the filter pane's rows stay inside its 264 px.
TEST_F(DowTheoryPageTest, ColumnsFitTheirContents) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t, backend_.baseUrl());
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t, DowKind::level); }, 30000));
  const DowState& dow = state(t, DowKind::level);
  std::vector<std::string> symbols;
  for (const auto& r : dow.response->listFor(dow.activeSignalType)) symbols.push_back(r.symbol());
  ASSERT_FALSE(symbols.empty());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbols.front()); }));
  for (const int width : {1280, 1100}) {
    SCOPED_TRACE(width);
    t.resize(width, 860);
    t.settle();
    EXPECT_EQ(test::tableFaults(t.window(), symbols), std::vector<std::string>{});
    // The filter pane's rows stay inside it: the "Broke within" choices.
    Gtk::Widget* recent = t.findShown("10D");
    ASSERT_NE(recent, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(recent->translate_coordinates(t.window(), recent->get_allocated_width(), 0, x, y));
    EXPECT_LE(x, 264);
    t.screenshot("dow-" + std::to_string(width) + "-light-columns");
  }
}

}  // namespace
}  // namespace veltaro
