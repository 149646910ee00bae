#include "app/core/ui/pulse_ticker.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <algorithm>
#include <functional>

#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

// A live dot repaints on the app's clock a few times a second, only while it is on screen, and
// leaves the timer when it goes.
TEST(PulseTicker, RepaintsOnTheAppClockOnlyWhileMapped) {
  test::UiTester t({.width = 300, .height = 200});
  auto* dot = Gtk::make_managed<Gtk::Label>("dot");
  std::vector<double> ticks;
  ui::attachPulse(*dot, [&](double ms) { ticks.push_back(ms); });
  EXPECT_EQ(ui::pulsingWidgets(), 0);  // not shown yet
  dot->show();
  t.mount(dot);
  t.pump();
  ASSERT_EQ(ui::pulsingWidgets(), 1);

  t.advance(milliseconds(1000));
  // Ten frames a second, never one per display frame, each told its exact time.
  EXPECT_EQ(ticks, (std::vector<double>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));

  dot->hide();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 0);
  const std::size_t hidden = ticks.size();
  t.advance(milliseconds(500));
  EXPECT_EQ(ticks.size(), hidden);

  dot->show();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 1);
  ui::discard(dot);
  ui::freeDiscarded();
  EXPECT_EQ(ui::pulsingWidgets(), 0);
  t.advance(milliseconds(500));
  EXPECT_EQ(ticks.size(), hidden);
}

// Every pulsing widget of a window is drawn in the same frames, on one beat of the clock, however
// late each came.
TEST(PulseTicker, WidgetsShareOneBeatOfTenFramesASecond) {
  test::UiTester t({.width = 300, .height = 200});
  auto* first = Gtk::make_managed<Gtk::Label>("first");
  auto* second = Gtk::make_managed<Gtk::Label>("second");
  std::vector<long long> firstAt, secondAt;
  auto at = [] {
    return std::chrono::duration_cast<milliseconds>(TimerSource::app()->now().time_since_epoch())
        .count();
  };
  std::vector<double> secondMs;
  ui::attachPulse(*first, [&](double) { firstAt.push_back(at()); });
  ui::attachPulse(*second, [&](double ms) {
    secondAt.push_back(at());
    secondMs.push_back(ms);
  });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->add(*first);
  column->add(*second);
  first->show();
  column->show();
  t.mount(column);
  t.pump();
  const long long start = at();
  t.advance(milliseconds(250));
  second->show();  // between two frames
  t.pump();
  t.advance(milliseconds(1750));
  ASSERT_EQ(firstAt.size(), 20u);  // 2 s
  for (std::size_t i = 0; i < firstAt.size(); ++i) EXPECT_EQ(firstAt[i] - start, 100 * (i + 1));
  // The late one joins the next frame and counts its own time from there.
  ASSERT_EQ(secondAt.size(), 18u);
  EXPECT_TRUE(std::equal(secondAt.begin(), secondAt.end(), firstAt.begin() + 2));
  EXPECT_EQ(secondMs.front(), 0.0);
  EXPECT_EQ(secondMs.back(), 1700.0);
}

// A live dot draws five frames a second, on every other beat of the shared timer (in the same
// frames as a ten-a-second widget).
TEST(PulseTicker, ALiveDotDrawsOnEveryOtherBeat) {
  test::UiTester t({.width = 300, .height = 200});
  auto* dot = Gtk::make_managed<Gtk::Label>("dot");
  auto* shimmer = Gtk::make_managed<Gtk::Label>("shimmer");
  std::vector<double> dotMs, shimmerMs;
  ui::attachPulse(*dot, [&](double ms) { dotMs.push_back(ms); }, ui::kLiveDotFrame);
  ui::attachPulse(*shimmer, [&](double ms) { shimmerMs.push_back(ms); });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->add(*dot);
  column->add(*shimmer);
  dot->show();
  column->show();
  t.mount(column);
  t.pump();
  t.advance(milliseconds(1000));
  EXPECT_EQ(dotMs, (std::vector<double>{0, 200, 400, 600, 800}));

  // A widget of ten frames a second shown beside it: the dot keeps its beats.
  shimmer->show();
  t.pump();
  t.advance(milliseconds(1000));
  EXPECT_EQ(shimmerMs.size(), 10u);
  EXPECT_EQ(dotMs, (std::vector<double>{0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}));

  // Alone again, in phase.
  shimmer->hide();
  t.pump();
  t.advance(milliseconds(1000));
  EXPECT_EQ(dotMs.size(), 15u);
  EXPECT_EQ(dotMs.back(), 2800.0);
}

// What the window system tells a window when it is minimised or covered, and when it shows again.
void tellWindow(GtkWidget* top, bool seen, bool byCovering) {
  GdkEvent* e = gdk_event_new(byCovering ? GDK_VISIBILITY_NOTIFY : GDK_WINDOW_STATE);
  e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
  if (byCovering) {
    e->visibility.state = seen ? GDK_VISIBILITY_UNOBSCURED : GDK_VISIBILITY_FULLY_OBSCURED;
  } else {
    e->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    e->window_state.new_window_state = seen ? GdkWindowState(0) : GDK_WINDOW_STATE_ICONIFIED;
  }
  gtk_widget_event(top, e);
  gdk_event_free(e);
}

// A minimised or wholly covered window stops the timer; shown again, the dot goes on in phase.
TEST(PulseTicker, StopsWhileItsWindowCannotBeSeen) {
  for (const bool byCovering : {false, true}) {
    SCOPED_TRACE(byCovering ? "covered" : "minimised");
    test::UiTester t({.width = 300, .height = 200});
    auto* dot = Gtk::make_managed<Gtk::Label>("dot");
    std::vector<double> ticks;
    ui::attachPulse(*dot, [&](double ms) { ticks.push_back(ms); });
    dot->show();
    t.mount(dot);
    t.pump();
    t.advance(milliseconds(300));
    ASSERT_FALSE(ticks.empty());
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(dot->gobj()));
    ASSERT_TRUE(GTK_IS_WINDOW(top));

    tellWindow(top, false, byCovering);
    t.advance(milliseconds(100));  // a tick already waiting finds nothing to draw
    const std::size_t unseen = ticks.size();
    EXPECT_FALSE(ui::pulseTimerRunning());
    t.advance(milliseconds(2000));
    EXPECT_EQ(ticks.size(), unseen);
    EXPECT_EQ(ui::pulsingWidgets(), 1);  // still mapped

    tellWindow(top, true, byCovering);
    EXPECT_TRUE(ui::pulseTimerRunning());
    t.advance(milliseconds(100));
    ASSERT_GT(ticks.size(), unseen);
    EXPECT_GT(ticks.back(), 2300.0);  // counted from the first tick, as if it had run on
  }
}

// Style updates of every spinner while it lives: an active spinner restyles on each frame of its
// window's clock.
class SpinnerRestyles {
 public:
  SpinnerRestyles() {
    id_ = g_signal_add_emission_hook(
        g_signal_lookup("style-updated", GTK_TYPE_WIDGET), 0,
        +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
          if (GTK_IS_SPINNER(g_value_get_object(&values[0]))) ++*static_cast<int*>(data);
          return TRUE;
        },
        &count, nullptr);
  }
  ~SpinnerRestyles() {
    g_signal_remove_emission_hook(g_signal_lookup("style-updated", GTK_TYPE_WIDGET), id_);
  }
  SpinnerRestyles(const SpinnerRestyles&) = delete;
  SpinnerRestyles& operator=(const SpinnerRestyles&) = delete;
  int count = 0;

 private:
  gulong id_ = 0;
};

bool turning(Gtk::Widget* spinner) {
  return static_cast<Gtk::Spinner*>(spinner)->property_active().get_value();
}

// A spinner turns only while it is seen: scrolled out of its list, or on a page under another,
// it stops, and the window's frames restyle it no more; back in sight it turns again.
TEST(Sight, SpinnerStopsWhereNobodySeesIt) {
  test::UiTester t({.width = 300, .height = 200});
  Gtk::Widget* spinner = ui::spinner(24);
  auto* tall = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tall->pack_start(*spinner, false, false);
  auto* filler = ui::sized(ui::gap(0), -1, 2000);
  tall->pack_start(*filler, false, false);
  tall->show_all();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*tall);
  auto* cover = Gtk::make_managed<Gtk::Label>("another page");
  auto* pages = Gtk::make_managed<Gtk::Stack>();
  pages->add(*scroller, "list");
  pages->add(*cover, "other");
  pages->show_all();
  t.mount(pages);
  t.pump();
  ASSERT_TRUE(turning(spinner));
  ASSERT_TRUE(ui::inSight(*spinner));
  {
    SpinnerRestyles seen;
    for (int i = 0; i < 3; ++i) t.frame();
    EXPECT_GT(seen.count, 0);  // what the count sees when it turns
  }

  auto stopsThenTurnsAgain = [&](const char* how, const std::function<void()>& away,
                                 const std::function<void()>& back) {
    SCOPED_TRACE(how);
    away();
    t.pump();
    EXPECT_FALSE(ui::inSight(*spinner));
    EXPECT_FALSE(turning(spinner));
    {
      SpinnerRestyles unseen;
      for (int i = 0; i < 3; ++i) t.frame();
      EXPECT_EQ(unseen.count, 0);
    }
    back();
    t.pump();
    EXPECT_TRUE(turning(spinner));
  };
  auto v = scroller->get_vadjustment();
  stopsThenTurnsAgain(
      "scrolled away", [&] { v->set_value(1000); }, [&] { v->set_value(10); });
  stopsThenTurnsAgain(
      "under another page", [&] { pages->set_visible_child("other"); },
      [&] { pages->set_visible_child("list"); });
  // The loading state ends: the region drops its spinner, and nothing of it ticks on.
  ui::discard(spinner);
  ui::freeDiscarded();
  SpinnerRestyles gone;
  for (int i = 0; i < 3; ++i) t.frame();
  EXPECT_EQ(gone.count, 0);
}

// The skeletons and dots of the pulse timer draw nothing while scrolled out of their list.
TEST(Sight, PulseDrawsNothingScrolledOut) {
  test::UiTester t({.width = 300, .height = 200});
  auto* dot = ui::sized(ui::gap(0), 20, 20);
  int draws = 0;
  dot->signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) {
    ++draws;
    return false;
  }, false);
  std::vector<double> ticks;
  ui::attachPulse(*dot, [&](double ms) { ticks.push_back(ms); });
  auto* tall = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tall->pack_start(*dot, false, false);
  tall->pack_start(*ui::sized(ui::gap(0), -1, 2000), false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*tall);
  scroller->show_all();
  t.mount(scroller);
  t.pump();
  t.advance(milliseconds(300));
  ASSERT_FALSE(ticks.empty());
  scroller->get_vadjustment()->set_value(1000);
  t.pump();
  const std::size_t away = ticks.size();
  draws = 0;
  t.advance(milliseconds(1000));
  t.frame();
  EXPECT_EQ(ticks.size(), away);
  EXPECT_EQ(draws, 0);
  scroller->get_vadjustment()->set_value(0);
  t.pump();
  t.advance(milliseconds(300));
  EXPECT_GT(ticks.size(), away);
}

}  // namespace
}  // namespace veltaro
