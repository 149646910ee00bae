/*
 * Sets colours and adds rounded-rectangle and quadratic-curve paths on a Cairo context; the path
 * helpers leave filling or stroking to the caller.
 */
#include "app/core/widgets/paint_helpers.h"

#include <algorithm>
#include <cmath>

namespace veltaro::paint {

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                      std::clamp(c.alpha * opacity, 0.0, 1.0));
}

void setArgb(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb, double opacity) {
  setColor(cr, Color::argb(argb), opacity);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  // A 40 by 10 box asked for radius 8 gets 5, and a negative size gets 0, so the corner arcs never
  // overlap.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  // Without a new sub-path, Cairo would draw a line from the previous current point to the first
  // arc.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void quadTo(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double x, double y) {
  double x0, y0;
  cr->get_current_point(x0, y0);
  // Cairo has only cubic curves, so both control points lie two thirds of the way to the quadratic
  // one: from (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
  cr->curve_to(x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
               y + 2.0 / 3.0 * (cy - y), x, y);
}

}  // namespace veltaro::paint
