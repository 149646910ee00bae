/*
 * Brings the results section into view and times that step to a finished layout. A page builds its
 * scroller here, asks for a step after the next painted frame, and then scrolls from within that
 * step, because positions read before the rebuilt section is laid out would be stale. The page
 * must keep the tween and the lifetime tokens for as long as the step may run.
 */
#include "app/features/scanner_views/widgets/results_scroll.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/features/scanner_views/utils/scan_results_case.h"

namespace veltaro {

namespace {

void scrollResults(Gtk::Widget* section, Gtk::ScrolledWindow* scroller, ui::Tween& tween,
                   bool evenWhenVisible) {
  // Coordinates mean nothing for unmapped widgets, and a section outside the scroller could not be
  // moved by it.
  if (section == nullptr || scroller == nullptr || !section->get_mapped() ||
      !scroller->get_mapped() || !section->is_ancestor(*scroller)) {
    return;
  }
  // Both tops are measured against the same toplevel, so they can be compared with each other and
  // with the screen height.
  Gtk::Widget* screen = section->get_toplevel();
  int sx = 0, sy = 0, vx = 0, vy = 0;
  if (!section->translate_coordinates(*screen, 0, 0, sx, sy) ||
      !scroller->translate_coordinates(*screen, 0, 0, vx, vy)) {
    return;
  }
  auto adj = scroller->get_vadjustment();
  const auto target =
      resultsScrollTarget({.top = static_cast<double>(sy),
                           .height = static_cast<double>(section->get_height()),
                           .screenHeight = static_cast<double>(screen->get_height()),
                           .scale = ScreenScale::factor(),
                           .viewportTop = static_cast<double>(vy),
                           .viewportHeight = static_cast<double>(scroller->get_height()),
                           .offset = adj->get_value(),
                           .maxOffset = adj->get_upper() - adj->get_page_size(),
                           .evenWhenVisible = evenWhenVisible});
  // No target means the list should stay where it is.
  if (!target) return;
  const double from = adj->get_value();
  const double to = *target;
  tween.start(*scroller, 520, Curve::easeOutCubic,
              [adj, from, to](double t) { adj->set_value(from + (to - from) * t); });
}

}  // namespace

void afterNextFrame(Gtk::Widget& widget, std::function<void()> fn) {
  // A widget has a frame clock once it is realized; before that the idle loop has to do.
  GdkFrameClock* clock =
      widget.get_realized() ? gtk_widget_get_frame_clock(widget.gobj()) : nullptr;
  if (clock == nullptr) {
    Glib::signal_idle().connect_once(std::move(fn));
    return;
  }
  struct Pending {
    std::function<void()> fn;
    gulong handler = 0;
  };
  auto* pending = new Pending{std::move(fn)};
  pending->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        // Moved out before the disconnect, which gives up `p`; disconnecting before the call also
        // keeps `fn` from running twice if it brings on another frame.
        std::function<void()> run = std::move(p->fn);
        g_signal_handler_disconnect(c, p->handler);  // frees `p`
        if (run) run();
      }),
      pending, +[](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
      GConnectFlags{});
  // Asks for a frame, so `fn` does not wait for some unrelated redraw.
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void scrollResultsIntoViewIfHidden(Gtk::Widget* section, Gtk::ScrolledWindow* scroller,
                                   ui::Tween& tween) {
  scrollResults(section, scroller, tween, false);
}

void alignResultsInView(Gtk::Widget* section, Gtk::ScrolledWindow* scroller, ui::Tween& tween) {
  scrollResults(section, scroller, tween, true);
}

Gtk::Widget* resultsScroller(Gtk::Widget* body, Gtk::ScrolledWindow*& scroller,
                             LifetimeToken& alive) {
  Gtk::Widget* out = ui::scroll(ui::padding(body, Insets::symmetric(scaled(16), scaled(12))));
  scroller = dynamic_cast<Gtk::ScrolledWindow*>(out);
  // `body` has to be a `ui::Region`, as this cast does not check it.
  alive = static_cast<ui::Region*>(body)->lifetime();
  return out;
}

void afterResultsLaidOut(Gtk::Widget* host, LifetimeToken page, const LifetimeToken* section,
                         std::function<void()> step) {
  if (host == nullptr) return;
  afterNextFrame(*host, [page, section, step = std::move(step)] {
    // The page is tested first because `section` points to a token the page keeps. That token is
    // read now, not when the step was asked for, since a rebuild replaces it.
    if (!page.alive() || !section->alive()) return;
    step();
  });
}

}  // namespace veltaro
