// The phone scanner kit's pieces and motions on screen, and the new-style portfolio's press,
// turn and page-switch motions, on animation time the test moves by hand.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/live_pulse_dot.h"
#include "app/features/candlestick_patterns/widgets/pattern_visuals.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::sendButton;

// Swaps what a holder shows, as a page's rebuild would.
struct Holder {
  test::UiTester& t;
  // A managed widget belongs to the container it is put in, so the box has to be mounted before
  // show() is used.
  Gtk::Box* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  void show(Gtk::Widget* child) {
    // Old children go before the new one is packed, so nothing of the previous build is left to be
    // found by text or counted.
    for (Gtk::Widget* old : box->get_children()) ui::discard(old);
    box->pack_start(*child, Gtk::PACK_SHRINK);
    // GTK 3 widgets start hidden, so a freshly packed child has to be shown before it can be
    // mapped and drawn.
    box->show_all();
    // Pumping here gives motions started by the new child their first frame, so callers can count
    // or advance them straight after show().
    t.pump();
  }
};

// Each press target shrinks over its press time and comes back over its release time: the
// kit's card (90 ms down, 220 ms back with a little overshoot), the motion set's wrapper and
// the portfolio's pressable (120 ms each way).
TEST(ScannerMotionUi, PressTargetsShrinkAndComeBackOverTheirTimes) {
  test::UiTester t({.width = 900, .height = 600, .dark = true});
  test::ManualAnimations time(t);
  int taps = 0;
  struct Case {
    std::string name;
    Gtk::Widget* widget;
    // The scale while held down; 1 is the size at rest.
    double scale;
    int downMs;
    int upMs;
    // Whether the way back passes 1 before it settles there.
    bool overshoots;
  };
  // The widgets are built here but only mounted further down; the name given to each is also the
  // key that t.find() looks it up by.
  std::vector<Case> cases = {
      {"scanner-card",
       ScannerPressable{.child = ui::text("Card"),
                        .onTap = [&] { ++taps; },
                        .scale = 0.975,
                        .name = "scanner-card"}
           .build(),
       0.975, 90, 220, true},
      {"pressable-scale",
       PressableScale{.child = ui::text("Button"),
                      .onTap = [&] { ++taps; },
                      .scale = 0.92,
                      .name = "pressable-scale"}
           .build(),
       0.92, 120, 120, false},
      {"pv3-press",
       pv3Pressable(
           ui::text("Row"), [&] { ++taps; }, "pv3-press"),
       0.97, 120, 120, false},
  };
  ui::Children all;
  for (const Case& c : cases) all.push_back(c.widget);
  // Without an action the motion set's wrapper neither shrinks nor takes taps.
  Gtk::Widget* inert = PressableScale{.child = ui::text("Inert")}.build();
  // Kept out of the cases, since it has no press run to measure, but mounted with them so that it
  // can be tapped.
  all.push_back(inert);
  t.mount(ui::column(all));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gtk::Widget* w = t.find(c.name);
    ASSERT_NE(w, nullptr);
    // Press and release are sent apart, so the held state can be measured between them.
    sendButton(w, GDK_BUTTON_PRESS);
    t.pump();  // the run's first frame
    // Half the press time, 45 ms for the card and 60 ms for the others: the scale must be strictly
    // between rest and fully pressed.
    time.advance(c.downMs / 2);
    const double middle = drawnPressScale(w);
    EXPECT_LT(middle, 1);
    EXPECT_GT(middle, c.scale);
    // The extra millisecond carries the run past its end: 45 + 46 = 91 of 90 ms for the card, 60 +
    // 61 = 121 of 120 ms for the others. The scale must then be exact, not just close.
    time.advance(c.downMs / 2 + 1);
    EXPECT_DOUBLE_EQ(drawnPressScale(w), c.scale);
    sendButton(w, GDK_BUTTON_RELEASE);
    t.pump();
    // An overshoot shows only during the way back, so the release is sampled every 10 ms instead
    // of being jumped over in one step.
    bool over = false;
    for (int ms = 0; ms < c.upMs; ms += 10) {
      time.advance(10);
      over = over || drawnPressScale(w) > 1;
    }
    // One step beyond the release time, 230 ms for the card and 130 ms for the others, after which
    // the scale must be exactly 1 again.
    time.advance(10);
    EXPECT_DOUBLE_EQ(drawnPressScale(w), 1);
    EXPECT_EQ(over, c.overshoots);
  }
  EXPECT_DOUBLE_EQ(drawnPressScale(inert), 1);
  t.tap("Inert");
  // Still 0 after the three press and release pairs above, so those bare button events moved the
  // scale without running an action. The tap on the inert wrapper added nothing either.
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(t.tap("pressable-scale"));
  EXPECT_EQ(taps, 1);
}

// A rebuilt segment bar slides its thumb for 220 ms, a toggle its thumb for 280 ms, a rail
// its highlight for 380 ms, a new result
// key cross-fades the result for 260 ms (the same key swaps at once), a rebuilt chevron turns for
// 260 ms, and a row's entrance waits for its place.
TEST(ScannerMotionUi, SlidesFadesTurnsAndEntrancesRunForTheirTimeOnly) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  test::ManualAnimations time(t);
  Holder h{t};
  t.mount(h.box);
  // This only waits for the count of running animations to reach zero. A run has to be advanced
  // past its end first, as animation time is moved by hand.
  auto idle = [&] { return t.pumpUntil([] { return ui::animationsInFlight() == 0; }); };
  struct Run {
    std::string what;
    // The two states are factories, not widgets, because the second must be built after the first
    // was shown. Only then does the memory they share hold a state to move from.
    std::function<Gtk::Widget*()> first;
    std::function<Gtk::Widget*()> second;
    // Time from showing the second state to the end of its motion, any wait before it included.
    int runsMs;
  };
  // Each rebuild makes a new widget, so the place a thumb slides from survives only in these
  // memories. Every kind of control has its own, and the builders below capture the shared pointer
  // by value, so successive builds see the same memory.
  auto slide = std::make_shared<ScannerSlideMemory>();
  auto toggleSlide = std::make_shared<SlideMemory>();
  auto railSlide = std::make_shared<SlideMemory>();
  auto rail = [railSlide](const std::string& chosen, bool fullWidth) {
    return AppPillRail{.items = {"1D", "1W", "1M", "3M", "6M", "1Y"},
                       .selected = chosen,
                       .accentOf = [](const std::string&) { return Color::hex(0x009E72); },
                       .fullWidth = fullWidth,
                       .memory = railSlide}
        .build();
  };
  auto toggle = [toggleSlide](int i) {
    return SlidingToggle{.options = {{"Buyers", "trending-up", Color::hex(0x16A34A)},
                                     {"Sellers", "trending-down", Color::hex(0xDC2626)}},
                         .selectedIndex = i,
                         .memory = toggleSlide}
        .build();
  };
  auto result = std::make_shared<ui::SwitchMemory>();
  auto turns = std::make_shared<Pv3AmountMemory>();
  // Remembers by key which entrances have played; the last check of this test relies on it.
  auto played = std::make_shared<MotionMemory>();
  auto bar = [slide](int i) {
    return ScannerSegmentBar{.labels = {"1D", "1W", "1M"}, .selectedIndex = i, .memory = slide}
        .build();
  };
  auto chipSeen = std::make_shared<ScannerLookMemory>();
  auto chip = [chipSeen](bool on) {
    return ScannerQuickChip{.label = "Gainers", .selected = on, .memory = chipSeen}.build();
  };
  auto tileSeen = std::make_shared<ScannerLookMemory>();
  auto tile = [tileSeen](bool on) {
    return ScannerChoiceTile{.selected = on, .child = ui::text("Above"), .memory = tileSeen}
        .build();
  };
  auto shell = [result](const std::string& key, const std::string& text) {
    return ScannerResultShell{.resultKey = key, .child = ui::text(text), .memory = result}.build();
  };
  // The chip goes from off to on and the choice tile from on to off, so the look change is timed
  // in both directions.
  const std::vector<Run> runs = {
      {"segment thumb", [&] { return bar(0); }, [&] { return bar(2); }, 220},
      {"toggle thumb", [&] { return toggle(0); }, [&] { return toggle(1); }, 280},
      {"chip look", [&] { return chip(false); }, [&] { return chip(true); }, 200},
      {"choice tile look", [&] { return tile(true); }, [&] { return tile(false); }, 180},
      {"full-width rail", [&] { return rail("1D", true); }, [&] { return rail("1M", true); }, 380},
      {"result shell", [&] { return shell("rsi-30", "Thirty"); },
       [&] { return shell("rsi-70", "Seventy"); }, 260},
      {"chevron", [&] { return pv3Chevron(false, Color::hex(0x009E72), 18, turns, "c"); },
       [&] { return pv3Chevron(true, Color::hex(0x009E72), 18, turns, "c"); }, 260},
      {"row 3 entrance", [&] { return ui::gap(1); },
       [&] {
         // The first state is a bare gap, so key "r" has not played when this row appears. Its
         // total is 555 ms, a 135 ms wait for place 3 and 420 ms of motion, so the checks below
         // fall at 535 and 575 ms.
         return ScannerReveal{.index = 3, .child = ui::text("Row"), .memory = played, .key = "r"}
             .build();
       },
       135 + 420},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    h.show(r.first());
    // A first build has no earlier state to move from, so it must be idle without any time being
    // advanced.
    ASSERT_TRUE(idle());
    h.show(r.second());
    // Without this a widget that never moved would be reported as if it simply had ended early.
    ASSERT_GT(ui::animationsInFlight(), 0);
    // The end is bracketed by 20 ms on each side: a 220 ms slide must still run at 200 ms and be
    // over at 240 ms.
    time.advance(r.runsMs - 20);
    EXPECT_GT(ui::animationsInFlight(), 0);
    time.advance(40);
    EXPECT_TRUE(idle());
  }
  // Half way through a chip's change its surface is half way between its two looks; a chip
  // rebuilt in the state it was last seen in does not move.
  const ScannerKitPalette theme{AppColors::card(), AppColors::border(), AppColors::textSecondary()};
  const Color brand = Color::hex(0x009E72);
  // The table left the chip selected, so this starts a 200 ms change of its own, and 210 ms takes
  // it past the end. The measured change then starts from a settled, unselected look.
  h.show(chip(false));  // back from the run above
  time.advance(210);
  ASSERT_TRUE(idle());
  // The pointer is kept because the look is read from this very widget, not from the memory.
  Gtk::Widget* shown = chip(true);
  h.show(shown);
  // 100 of 200 ms. The exact 0.5 mixes below also require the easing curve to be at half its way
  // at half its time.
  time.advance(100);
  const std::optional<ScannerKitLook> half = drawnKitLook(shown);
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(half->fill, theme.card.mix(brand, 0.5));
  EXPECT_EQ(half->foreground, theme.textSecondary.mix(Color::hex(0xFFFFFF), 0.5));
  // 100 + 110 = 210 ms, so the drawn look must now equal the plain selected look with no blend
  // left.
  time.advance(110);
  ASSERT_TRUE(idle());
  EXPECT_EQ(drawnKitLook(shown), scannerChipLook(true, brand, theme));
  // A new widget with the old memory: the last state seen was already selected, so nothing may
  // start.
  h.show(chip(true));
  EXPECT_EQ(ui::animationsInFlight(), 0);
  // A rail's newly chosen pill and the one it left change style over 260 ms: part-way both
  // styles of "1M" show, the new one most; once over, only the chosen style.
  auto opacities = [&](const std::string& text) {
    std::vector<double> out;
    // A pill's text can be on screen in two labels, one for each style, which differ in opacity.
    // Labels that are not mapped are left out, so leftovers off screen cannot add to the count.
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == text && l->get_mapped();
         }))
      out.push_back(w->get_opacity());
    // Sorted upwards, so the fainter style is at 0 and the stronger at 1, whatever order the
    // labels have in the widget tree.
    std::sort(out.begin(), out.end());
    return out;
  };
  // The rail run above ended on "1M", so going back to "1D" slides again; 400 ms outlasts the 380
  // ms highlight before the measured change begins.
  h.show(rail("1D", true));
  time.advance(400);
  ASSERT_TRUE(idle());
  h.show(rail("1M", true));
  // Half of the 260 ms. The new style must already be above 0.5 here, while both are still clearly
  // visible.
  time.advance(130);
  const auto partWay = opacities("1M");
  ASSERT_EQ(partWay.size(), 2u);
  EXPECT_GT(partWay[0], 0.05);
  EXPECT_LT(partWay[1], 0.95);
  EXPECT_GT(partWay[1], 0.5);
  // 130 + 300 = 430 ms is past both the 260 ms style change and the 380 ms highlight slide.
  time.advance(300);
  ASSERT_TRUE(idle());
  // Both labels stay mapped after the change; opacity alone hides the style not in use.
  EXPECT_EQ(opacities("1M"), (std::vector<double>{0, 1}));
  // The same result key, or a row that already played: nothing moves.
  h.show(shell("rsi-70", "Seventy again"));
  // The shell last showed "rsi-70" in the table above. The text differs this time, so it is the
  // key and not the content that decides whether a fade runs.
  EXPECT_EQ(ui::animationsInFlight(), 0);
  EXPECT_TRUE(t.hasText("Seventy again"));
  h.show(ScannerReveal{.index = 3, .child = ui::text("Row"), .memory = played, .key = "r"}.build());
  EXPECT_EQ(ui::animationsInFlight(), 0);
}

// The page switch follows the pager position it is given: the thumb and both labels move with
// it, and a tap reports its segment.
TEST(ScannerMotionUi, PageSwitchFollowsThePagerPosition) {
  test::UiTester t({.width = 900, .height = 300, .dark = true});
  // Shared by the test and the switch: the test plays the pager by setting it, and the switch
  // follows.
  auto position = std::make_shared<Pv3PagePosition>();
  std::vector<int> picked;
  t.mount(ui::sized(
      pv3Segmented({"Portfolio", "Analysis"}, position, [&](int i) { picked.push_back(i); }), 300,
      -1));
  // Returns the colour as text, so a value taken now can still be compared after the label has
  // been restyled.
  auto colourOf = [&](const std::string& text) {
    Gtk::Label* l = t.findText(text);
    return l->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).to_string();
  };
  // Both reference colours are read from the labels before anything moves, so the test depends on
  // no fixed colour value.
  const std::string white = colourOf("Portfolio");
  const std::string dim = colourOf("Analysis");
  // If the two were equal, the comparisons below would pass without any colour having changed.
  EXPECT_NE(white, dim);
  position->set(0.5);
  t.pump();
  EXPECT_EQ(colourOf("Portfolio"), colourOf("Analysis"));  // both half way
  position->set(1);
  t.pump();
  EXPECT_EQ(colourOf("Analysis"), white);
  EXPECT_EQ(colourOf("Portfolio"), dim);
  // A tap only reports: nothing here moves the position in answer, so it stays at 1. Analysis is
  // therefore the page already shown when it is tapped, and its index is reported all the same.
  ASSERT_TRUE(t.tap("segment-Portfolio"));
  ASSERT_TRUE(t.tap("segment-Analysis"));
  EXPECT_EQ(picked, (std::vector<int>{0, 1}));
}

// Crossing chips: one with a count of 0 that is not selected is dim and takes no taps, a
// selected one does; an empty row takes no space.
TEST(ScannerMotionUi, CrossingChipsAndRow) {
  test::UiTester t({.width = 900, .height = 300, .dark = true});
  int taps = 0, clears = 0;
  // An unset count differs from 0: "Any" has no count and is tappable though not selected, while
  // "Above 70" with 0 is not.
  auto chip = [&](const std::string& label, bool selected, std::optional<int> count) {
    return LiveCrossingChip{.label = label,
                            .selected = selected,
                            .up = label != "Below 30",
                            .onTap = [&] { ++taps; },
                            .count = count}
        .build();
  };
  // Built on its own so that its height can be measured. It claims a selection, yet without chips
  // it must still collapse.
  Gtk::Widget* empty = LiveCrossingRow{.chips = {}, .hasSelection = true}.build();
  t.mount(
      ui::column({LiveCrossingRow{.chips = {chip("Above 70", false, 0), chip("Below 30", true, 0),
                                            chip("Any", false, std::nullopt)},
                                  .hasSelection = true,
                                  .onClear = [&] { ++clears; }}
                      .build(),
                  empty}));
  EXPECT_TRUE(t.hasText("Crossed today"));
  EXPECT_FALSE(t.tap("crossing:Above 70"));
  EXPECT_TRUE(t.tap("crossing:Below 30"));
  EXPECT_TRUE(t.tap("crossing:Any"));
  EXPECT_TRUE(t.tap("crossing-clear"));
  // Three chips were tapped and two answered; the refused one added nothing.
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(clears, 1);
  // GTK reports a height of 1 for a widget that was never given any space, so 1 has to be accepted
  // along with 0.
  EXPECT_LE(empty->get_allocated_height(), 1);
}

TEST(ScannerMotionUi, HapticPatternsWaitOnTheAppClockAndTheDotBreathes) {
  auto clock = std::make_shared<test::FakeClock>();
  // Set before the first pattern starts, since the patterns take their waits from the app's timer
  // source.
  TimerSource::setAppForTesting(clock);
  int success = 0, confirm = 0;
  PremiumHaptics::success([&] { ++success; });
  PremiumHaptics::success([&] { ++success; });  // a second one runs beside the first
  PremiumHaptics::confirm([&] { ++confirm; });
  // The confirm pattern ends at 60 ms, so the checks stand at 59 and 60 ms.
  clock->advance(std::chrono::milliseconds(59));
  EXPECT_EQ(confirm, 0);
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_EQ(confirm, 1);
  // 60 + 109 = 169 ms since the start.
  clock->advance(std::chrono::milliseconds(109));  // 169 ms: one wait of 80 + 90 still open
  EXPECT_EQ(success, 0);
  clock->advance(std::chrono::milliseconds(1));
  // Both calls finish at 170 ms: the second neither replaced the first nor was queued behind it.
  EXPECT_EQ(success, 2);
  // The timer source is app-wide, so it is put back before the test ends; otherwise later tests
  // would run on this fake clock.
  TimerSource::setAppForTesting(nullptr);
  EXPECT_EQ(premiumAccentGradient(Color::hex(0x009E72)).angle, 135);  // top left to bottom right
  // The live dot breathes from 35 % to 100 % and back, 1.4 s each way (ease-in-out).
  for (auto [ms, opacity] : std::vector<std::pair<double, double>>{
           {0, 0.35}, {700, 0.675}, {1400, 1}, {2100, 0.675}, {2800, 0.35}}) {
    // At 700 ms the dot is half way up: 0.35 + 0.65 × 0.5 = 0.675. At 2100 ms it is 700 ms into
    // the way back, which gives the same value.
    EXPECT_NEAR(livePulseOpacity(ms), opacity, 1e-9) << ms;
  }
}

// Lays out the kit's pieces in one scrolling column. The callbacks hold `segment` and `events` by
// reference, so the caller's variables must still exist when a tap arrives. A change of segment is
// only written back; the column is not rebuilt.
Gtk::Widget* gallery(int& segment, std::vector<std::string>& events) {
  auto panel = [](Gtk::Widget* child) { return ScannerPanel{.child = child}.build(); };
  ui::Children bones = {ScannerBone{.width = 120, .height = 14, .radius = 6}.build(), ui::gap(8),
                        ScannerBone{.height = 10, .radius = 5}.build(), ui::gap(8),
                        ScannerBone{.width = 80, .height = 10, .radius = 5}.build()};
  return ui::scroll(ui::padding(
      ui::column(
          {ScannerSegmentBar{.labels = {"Month", "Grid", "Ahead"},
                             .selectedIndex = segment,
                             .onChanged = [&](int i) { segment = i; }}
               .build(),
           ui::gap(10),
           ScannerQuickChipRow{
               .chips = {ScannerQuickChip{.label = "Oversold", .selected = true}.build(),
                         ScannerQuickChip{.label = "Overbought"}.build()}}
               .build(),
           ui::gap(10),
           ui::row({ui::expanded(ScannerChoiceTile{.selected = true,
                                                   .onTap = [&] { events.push_back("tile"); },
                                                   .child = ui::text("Bullish")}
                                     .build()),
                    ui::gap(8),
                    ui::expanded(ScannerChoiceTile{.child = ui::text("Bearish")}.build())}),
           ui::gap(10),
           panel(ui::row(
               {ScannerIconTile{.icon = "activity", .size = 40}.build(), ui::gap(12),
                ScannerMiniStat{.label = "LTP", .value = "1,240.5"}.build(), ui::gap(12),
                ScannerStatDivider{.height = 28}.build(), ui::gap(12),
                ScannerMiniStat{.label = "Change",
                                .value = "+2.4%",
                                .valueColor = Color::hex(0x009E72),
                                .alignment = ScannerStatAlign::end}
                    .build(),
                ui::spacer(), ScannerDatePill::fromDate(CalendarDay{2025, 3, 5}).build(),
                ui::gap(8),
                ScannerCardInfoButton{.onTap = [&] { events.push_back("info"); }}.build()})),
           ui::gap(10), panel(ScannerShimmer{.child = ui::column(bones)}.build()), ui::gap(10),
           panel(ui::row(
               {CandleGlyph{.open = 100, .high = 112, .low = 96, .close = 110}.build(), ui::gap(16),
                ui::expanded(ui::column(
                    {RangePositionBar{.position = 0.82, .nearExtreme = true}.build(), ui::gap(10),
                     PatternStrengthMeter{.value = 0.72, .label = "Strong"}.build()}))})),
           ui::gap(10), FormingBanner{.lead = "46% of the session", .progress = 0.456}.build(),
           ui::gap(10),
           LiveCrossingRow{
               .chips = {LiveCrossingChip{.label = "Above 70", .count = 3}.build(),
                         LiveCrossingChip{
                             .label = "Below 30", .selected = true, .up = false, .count = 0}
                             .build()},
               .hasSelection = true}
               .build(),
           ui::gap(10),
           SheenSweep{
               .child =
                   PressableScale{
                       .child = ui::box(
                           ui::center(ui::text(
                               "Continue",
                               AppTextStyle().text14().semiBold().color(Color::hex(0xFFFFFF)))),
                           BoxStyle{.gradient = premiumAccentGradient(Color::hex(0x009E72)),
                                    .radius = 14,
                                    .padding = Insets::all(14)}),
                       .onTap = [&] { events.push_back("cta"); }}
                       .build(),
               .borderRadius = 14}
               .build()}),
      Insets::all(16)));
}

TEST(ScannerMotionUi, KitGalleryInBothThemes) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    int segment = 9;  // beyond the last: the last segment shows
    std::vector<std::string> events;
    t.mount(gallery(segment, events));
    // Starting from an index out of range, a tap still reports the real place of the segment:
    // "Grid" is the second, so 1.
    ASSERT_TRUE(t.tap("segment:Grid"));
    EXPECT_EQ(segment, 1);
    ASSERT_TRUE(t.tap("Bullish"));
    ASSERT_TRUE(t.tap("scanner-info"));
    // Exact contents in the order of the taps; the "Continue" button was not tapped, so "cta" must
    // be absent.
    EXPECT_EQ(events, (std::vector<std::string>{"tile", "info"}));
    EXPECT_TRUE(t.hasText("Mar 5"));
    EXPECT_TRUE(t.hasText("Shape quality"));
    // The caller supplies only the lead; the banner adds the full stop and the sentence about the
    // close.
    EXPECT_TRUE(t.hasText("46% of the session. These shapes can change before the 3:00 PM close."));
    t.settle();
    // The theme is part of the name, so the second pass does not overwrite the picture of the
    // first.
    t.screenshot(std::string("scanner-kit-motion-900-") + (dark ? "dark" : "light"));
  }
}

// A tool page whose hero opens the learn sheet for its record.
class LearnPage : public ui::Page {
 public:
  explicit LearnPage(ScannerEducation e, int* closed) : e_(std::move(e)), closed_(closed) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    // The context is copied because the tap comes after buildPhone() has returned, when the
    // reference it was given may no longer be valid. The lambda keeps this copy.
    ui::BuildContext page = ctx;
    return ScannerHero{
        .icon = e_.icon,
        .title = e_.title,
        .subtitle = e_.subtitle,
        .onLearn = [this,
                    page]() mutable { showScannerLearnSheet(page, e_, [this] { ++*closed_; }); }}
        .build();
  }

 private:
  ScannerEducation e_;
  // Not owned: it points at the test's counter, which goes up by one each time the sheet reports
  // that it closed.
  int* closed_;
};

// The sheet shows the record's texts as they stand, the glossary only when it has terms, and
// closes by "Got it" or Escape.
TEST(ScannerMotionUi, LearnSheetShowsItsRecordAndCloses) {
  const ScannerEducation bollinger{
      .title = "Bollinger Scanner",
      .subtitle = "See when a stock is stretched, quiet, or breaking out.",
      .icon = "activity",
      .whatItIs = "  Bands two deviations either side of a 20-day average.",
      .howToRead = "price near the upper band — stretched",
      .beginnerNote = "A touch of a band is not a signal on its own.",
      .traderNote = "Squeezes often come before big moves.",
      .glossary = {{"%B",
                    "Where the price sits in the band. 0 is the lower line, 0.5 is the "
                    "middle, 1 is the upper line."},
                   {"Squeeze", "The bands at their narrowest in months."}}};
  for (bool dark : {true, false}) {
    for (bool withTerms : {true, false}) {
      SCOPED_TRACE(std::to_string(dark) + std::to_string(withTerms));
      test::UiTester t({.width = 900, .height = 900, .dark = dark});
      // A copy, because the glossary may be cleared and the other rounds need the full record.
      ScannerEducation e = bollinger;
      if (!withTerms) e.glossary.clear();
      int closed = 0;
      t.mountPage(std::make_unique<LearnPage>(e, &closed));
      ASSERT_TRUE(t.tap("Learn"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What it is"); }));
      // The two leading spaces and the long dash are part of the expected texts, so trimming or
      // rewriting them in the sheet would fail here.
      for (const char* text : {"How to read it", "New to this", "If you trade these",
                               "  Bands two deviations either side of a 20-day average.",
                               "price near the upper band — stretched"}) {
        EXPECT_TRUE(t.hasText(text)) << text;
      }
      EXPECT_EQ(t.hasText("Quick glossary"), withTerms);
      // The way of closing is tied to the glossary: Escape with terms, the button without. Each
      // theme thus goes through both.
      if (withTerms) {
        t.settle();
        t.screenshot(std::string("scanner-learn-sheet-900-") + (dark ? "dark" : "light"));
        t.key(GDK_KEY_Escape);
      } else {
        ASSERT_TRUE(t.tap("Got it"));
      }
      // Waits for the callback, as closing may take more than one turn of the main loop. Once it
      // has run, the sheet's texts must be gone too.
      ASSERT_TRUE(t.pumpUntil([&] { return closed == 1; }));
      EXPECT_FALSE(t.hasText("What it is"));
    }
  }
}

}  // namespace
}  // namespace veltaro
