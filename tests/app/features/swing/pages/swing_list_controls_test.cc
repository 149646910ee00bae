// The phone swing list's pinned section bar and its pull to refresh, against a repository whose
// scans land two seconds after they are asked for, on the test's clock.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>

#include "app/core/state/timer_source.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toggle_role.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/notifiers/swing_notifier.h"
#include "app/features/swing/pages/swing_trades_page.h"
#include "app/features/swing/repositories/swing_repository.h"
#include "app/features/swing/widgets/swing_list_widgets.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

constexpr auto kScanTime = 2000ms;

// Options at once; every scan answers after kScanTime with rows enough for a long list.
class SlowSwingRepository : public SwingRepository {
 public:
  SlowSwingRepository() : SwingRepository(nullptr) {}
  int scans = 0;

  void scan(const SwingQuery&, LifetimeToken,
            std::function<void(Outcome<SwingScanResult>)> done) override {
    ++scans;
    SwingScanResult result;
    for (SwingSetup setup : {SwingSetup::breakoutBullish, SwingSetup::uptrend}) {
      for (int i = 0; i < 30; ++i) {
        SwingRow row;
        row.setup = setup;
        row.symbol = "S" + std::to_string(i);
        row.ltp = 100 + i;
        if (setup == SwingSetup::breakoutBullish) {
          SwingEvent broke;  // a break row shows by its move
          broke.setup = setup;
          broke.bullish = true;
          broke.level = 99 + i;
          broke.kind = "swing";
          row.events = {broke};
        }
        result.lists[setup].push_back(row);
      }
    }
    TimerSource::app()->startTimer(
        kScanTime, [done, result] { done(Outcome<SwingScanResult>::success(result)); });
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<SwingDiscovery>)> done) override {
    done(Outcome<SwingDiscovery>::success(SwingDiscovery{}));
  }
  void fetchSymbol(const std::string&, std::int64_t, double, LifetimeToken,
                   std::function<void(Outcome<SwingAnalysis>)>) override {}
};

// A widget by its name, shown or hidden (the tester's finders see only what is shown).
Gtk::Widget* namedAnywhere(Gtk::Widget* w, const std::string& name) {
  if (w->get_name() == name) return w;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Widget* found = namedAnywhere(child, name)) return found;
    }
  }
  return nullptr;
}

TEST(SwingListControls, PinnedSectionBarAndAPullThatWaitsForTheScan) {
  test::UiTester t({.width = 420, .height = 760, .dark = false});
  auto repo = std::make_shared<SlowSwingRepository>();
  t.mountPage(
      std::make_unique<SwingTradesPage>(),
      {swingRepositoryProvider.overrideWithValue(std::static_pointer_cast<SwingRepository>(repo))});
  auto state = [&]() -> const SwingState& { return t.container().read(swingProvider); };
  ASSERT_TRUE(t.pumpUntil([&] { return repo->scans == 1; }));
  t.advance(kScanTime);
  ASSERT_TRUE(t.pumpUntil([&] { return state().result.has_value(); }));
  t.pump();
  t.settle();

  Gtk::Widget* pinned =
      namedAnywhere(t.find("swing-section-Trend")->get_toplevel(), "swing-pinned-sections");
  ASSERT_NE(pinned, nullptr);
  auto* stack = pinned->get_parent();
  Gtk::ScrolledWindow* list = nullptr;
  ui::Refreshable* pull = nullptr;
  for (Gtk::Widget* w = t.find("swing-section-Trend"); w != nullptr && w != stack;
       w = w->get_parent()) {
    if (list == nullptr) list = dynamic_cast<Gtk::ScrolledWindow*>(w);
    if (pull == nullptr) pull = dynamic_cast<ui::Refreshable*>(w);
  }
  ASSERT_NE(list, nullptr);
  ASSERT_NE(pull, nullptr);
  auto adj = list->get_vadjustment();

  // At the top the bar is the list's own; scrolled past it, the pinned one stands at the top of
  // the view and works; back at the top it goes.
  EXPECT_FALSE(pinned->get_visible());
  ASSERT_GT(adj->get_upper() - adj->get_page_size(), 600);
  adj->set_value(600);
  t.pump();
  ASSERT_TRUE(pinned->get_visible());
  int x = 0, y = -1;
  ASSERT_TRUE(pinned->translate_coordinates(*stack, 0, 0, x, y));
  EXPECT_EQ(y, 0);
  Gtk::Widget* inList = t.find("swing-section-Trend");
  ASSERT_TRUE(inList->translate_coordinates(*stack, 0, 0, x, y));
  EXPECT_LT(y, 0);  // the list's own bar has scrolled out of view
  t.screenshot("swing-list-pinned-sections");
  ASSERT_TRUE(t.tap("swing-pinned-section-Trend"));
  ASSERT_TRUE(t.pumpUntil([&] { return state().query.section == SwingSection::trend; }));
  t.pump();
  {
    // Each segment reads as a toggle, checked for the current section only.
    Gtk::Widget* trend = t.find("swing-pinned-section-Trend");
    Gtk::Widget* zones = t.find("swing-pinned-section-Zones");
    ASSERT_TRUE(trend && zones);
    EXPECT_TRUE(ui::isToggleTarget(trend->gobj()));
    EXPECT_TRUE(ui::toggleChecked(trend->gobj()));
    EXPECT_FALSE(ui::toggleChecked(zones->gobj()));
  }
  t.pump();
  EXPECT_TRUE(pinned->get_visible());
  adj->set_value(0);
  t.pump();
  EXPECT_FALSE(pinned->get_visible());

  // A pull spins until the scan it started has landed, however long that takes.
  ASSERT_TRUE(pull->trigger());
  t.pump();
  EXPECT_EQ(repo->scans, 2);
  EXPECT_TRUE(pull->gesture().refreshing());
  t.advance(kScanTime - 1ms);
  t.pump();
  EXPECT_TRUE(pull->gesture().refreshing());
  EXPECT_FALSE(pull->trigger());  // one pull at a time
  t.advance(1ms);
  EXPECT_TRUE(t.pumpUntil([&] { return !pull->gesture().refreshing(); }));
  EXPECT_EQ(repo->scans, 2);
}

// In a narrow tile the facts are drawn smaller to fit their line, never cut.
TEST(SwingListControls, ANarrowTileShrinksItsFactsInsteadOfCuttingThem) {
  test::UiTester t({.width = 200, .height = 400, .dark = false});
  SwingRow row;
  row.setup = SwingSetup::atDemand;
  row.symbol = "NABIL";
  row.ltp = 512.4;
  const SwingCardSpec spec = SwingCardSpec::of(row, SwingSide::both, SwingBreakType::all, 5);
  ASSERT_FALSE(spec.facts.empty());
  t.mount(swingResultTile(
      row, [] {}, SwingBreakType::all, SwingSide::both, 5));
  t.settle();
  for (const SwingCardFact& f : spec.facts) {
    EXPECT_TRUE(t.hasText(f.text)) << f.text;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == f.text;
         })) {
      EXPECT_FALSE(static_cast<Gtk::Label*>(w)->get_layout()->is_ellipsized()) << f.text;
    }
  }
}

}  // namespace
}  // namespace veltaro
