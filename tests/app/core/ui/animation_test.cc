/*
 * Checks ui::Tween, which drives a callback up to 1.0 over a duration on a widget's frames, and
 * fadeInOnMap, which fades a widget in once it is shown. A run ends with 1.0 and one call of its
 * done callback, also when it cannot animate or its widget is hidden. Restarting it, or destroying
 * the tween or the widget, drops that call instead. ManualAnimations lets most tests step time by
 * hand, so the values at a given moment are predictable.
 */
#include "app/core/ui/animation.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <memory>
#include <vector>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Shown and mounted, because a tween on a widget that is not on screen jumps straight to its end.
Gtk::Label* shownLabel(test::UiTester& t) {
  auto* label = Gtk::make_managed<Gtk::Label>("moving");
  label->show();
  t.mount(label);
  return label;
}

TEST(Tween, RunsThroughFramesToOneAndFinishesOnce) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations time(t);
  Gtk::Label* label = shownLabel(t);
  ui::Tween tween;
  std::vector<double> values;
  int done = 0;
  tween.start(
      *label, 300, Curve::easeOut, [&](double v) { values.push_back(v); }, [&] { ++done; });
  EXPECT_TRUE(tween.running());
  t.pump();
  // The run lasts 300 ms: after two steps it must still be going, and the fourth step, past the
  // end, must not finish it a second time.
  time.advance(100);
  time.advance(100);
  EXPECT_EQ(done, 0);
  time.advance(100);
  time.advance(100);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tween.running());
  ASSERT_GE(values.size(), 3u);  // frames in between, not only the end
  EXPECT_EQ(values.back(), 1.0);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  EXPECT_LT(values.front(), 1.0);
}

TEST(Tween, RestartBeginsAgainAndOnlyTheLastRunFinishes) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations time(t);
  Gtk::Label* label = shownLabel(t);
  ui::Tween tween;
  int firstDone = 0, secondDone = 0;
  tween.start(
      *label, 400, Curve::linear, [](double) {}, [&] { ++firstDone; });
  t.pump();
  time.advance(100);
  double last = -1;
  tween.start(
      *label, 600, Curve::linear, [&](double v) { last = v; }, [&] { ++secondDone; });
  t.pump();
  time.advance(300);
  // 300 of 600 ms on a linear curve. Had the 100 ms of the first run been counted in, this would
  // be about 0.67.
  EXPECT_DOUBLE_EQ(last, 0.5);
  time.advance(300);
  time.advance(100);
  // The replaced run's callback is dropped, neither called at the restart nor at the time it would
  // have ended.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(last, 1.0);
}

TEST(Tween, NoCallbackAfterTheTweenOrTheWidgetIsGone) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations time(t);
  Gtk::Label* label = shownLabel(t);
  int calls = 0;
  {
    auto tween = std::make_unique<ui::Tween>();
    tween->start(
        *label, 300, Curve::linear, [&](double) { ++calls; }, [&] { ++calls; });
    t.pump();
    time.advance(50);
    // Destroyed about 50 ms into a 300 ms run, so frames were still due.
    tween.reset();
  }
  const int before = calls;
  time.advance(400);
  EXPECT_EQ(calls, before);

  ui::Tween tween;
  calls = 0;
  // Finishing adds 1000 while a frame adds 1, so one counter tells the two apart: a total below
  // 1000 means the run never reported its end.
  tween.start(
      *label, 1000, Curve::linear, [&](double) { ++calls; }, [&] { calls += 1000; });
  t.pump();
  time.advance(50);
  // This destroys the GTK widget at once, even while references to it remain.
  gtk_widget_destroy(GTK_WIDGET(label->gobj()));
  const int afterDestroy = calls;
  time.advance(1000);
  EXPECT_EQ(calls, afterDestroy);
  EXPECT_LT(calls, 1000);
  EXPECT_FALSE(tween.running());

  // A tween destroyed from inside its own callback stops there.
  Gtk::Label* again = shownLabel(t);
  auto owned = std::make_unique<ui::Tween>();
  int ticks = 0;
  // The reset destroys the tween while its own callback is still running, so the tween must not
  // touch its members after the callback returns.
  owned->start(*again, 300, Curve::linear, [&](double) {
    ++ticks;
    owned.reset();
  });
  t.pump();
  time.advance(100);
  EXPECT_EQ(ticks, 1);
}

TEST(Tween, JumpsToTheEndWhenItCannotAnimate) {
  test::UiTester t({.width = 300, .height = 200});
  Gtk::Label* label = shownLabel(t);
  struct Case {
    const char* what;
    int durationMs;
    bool mapped;
    bool animations;
  };
  const Case cases[] = {{"zero duration", 0, true, true},
                        {"negative duration", -5, true, true},
                        {"widget not shown", 200, false, true},
                        {"animations off", 200, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Scoped to one pass of the loop, so the setting is back on before the next case.
    std::unique_ptr<test::AnimationsOff> off;
    if (!c.animations) off = std::make_unique<test::AnimationsOff>();
    Gtk::Label unmapped("hidden");
    Gtk::Widget& target = c.mapped ? static_cast<Gtk::Widget&>(*label) : unmapped;
    ui::Tween tween;
    std::vector<double> values;
    int done = 0;
    tween.start(
        target, c.durationMs, Curve::easeInOut, [&](double v) { values.push_back(v); },
        [&] { ++done; });
    // Nothing is pumped between start and here: the single 1.0 and the done call must come from
    // within start itself.
    EXPECT_EQ(values, std::vector<double>{1.0});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween.running());
  }
}

TEST(Tween, HidingTheWidgetEndsTheRun) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations time(t);
  Gtk::Label* label = shownLabel(t);
  ui::Tween tween;
  double last = -1;
  int done = 0;
  tween.start(
      *label, 2000, Curve::linear, [&](double v) { last = v; }, [&] { ++done; });
  t.pump();
  time.advance(50);
  EXPECT_EQ(done, 0);
  // Only about 50 of 2000 ms have passed and time is not advanced again, so the end can only come
  // from hiding. Unlike destroying the widget, this does report 1.0 and done.
  label->hide();
  ASSERT_TRUE(t.pumpUntil([&] { return done == 1; }));
  EXPECT_EQ(last, 1.0);
}

TEST(FadeIn, FadesFromClearToOpaqueOnceShown) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations time(t);
  auto* label = Gtk::make_managed<Gtk::Label>("section");
  ui::fadeInOnMap(*label, 150, Curve::easeOut, 300);
  // Clear already before it is shown, so it cannot flash up opaque during the delay.
  EXPECT_EQ(label->get_opacity(), 0.0);
  label->show();
  t.mount(label);
  time.advance(290);
  EXPECT_EQ(label->get_opacity(), 0.0);  // still waiting out the delay
  // 365 ms in all: 65 ms into the 150 ms fade that follows the 300 ms delay. The next step reaches
  // 465, past the end at 450.
  time.advance(75);
  EXPECT_GT(label->get_opacity(), 0.0);
  EXPECT_LT(label->get_opacity(), 1.0);
  time.advance(100);
  EXPECT_EQ(label->get_opacity(), 1.0);

  // Destroyed while waiting out its delay: nothing runs afterwards.
  auto* late = Gtk::make_managed<Gtk::Label>("late");
  ui::fadeInOnMap(*late, 150, Curve::easeOut, 100);
  late->show();
  t.mount(late);
  t.mount(Gtk::make_managed<Gtk::Label>("replaced"));
  // Longer than the delay and fade together (250 ms), so anything still scheduled for the replaced
  // label would run here. There is no value to check; the test only has to get through.
  time.advance(300);

  test::AnimationsOff off;
  Gtk::Label plain("plain");
  ui::fadeInOnMap(plain, 150);
  // This label is never shown: with animations off it is opaque as soon as the call returns,
  // without waiting to be mapped.
  EXPECT_EQ(plain.get_opacity(), 1.0);
}

}  // namespace
}  // namespace veltaro
