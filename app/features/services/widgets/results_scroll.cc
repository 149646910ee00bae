#include "app/features/services/widgets/results_scroll.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/animation.h"
#include "app/features/market_scanners/models/level_views.h"

namespace veltaro {

namespace {

void scrollResults(Gtk::Widget* section, Gtk::ScrolledWindow* scroller, ui::Tween& tween,
                   bool evenWhenVisible) {
  if (section == nullptr || scroller == nullptr || !section->get_mapped() ||
      !scroller->get_mapped() || !section->is_ancestor(*scroller)) {
    return;
  }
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
  if (!target) return;
  const double from = adj->get_value();
  const double to = *target;
  tween.start(*scroller, 520, Curve::easeOutCubic,
              [adj, from, to](double t) { adj->set_value(from + (to - from) * t); });
}

}  // namespace

void scrollResultsIntoViewIfHidden(Gtk::Widget* section, Gtk::ScrolledWindow* scroller,
                                   ui::Tween& tween) {
  scrollResults(section, scroller, tween, false);
}

void alignResultsInView(Gtk::Widget* section, Gtk::ScrolledWindow* scroller, ui::Tween& tween) {
  scrollResults(section, scroller, tween, true);
}

}  // namespace veltaro
