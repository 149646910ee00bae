/*
 * Paints the two volume charts with Cairo from positions that volumeBarMarks and volumeChartMarks
 * work out. Each builder copies its look into the paint callback, so the widget does not depend on
 * the caller's data, and the marks are worked out again at each draw for the size given. Later
 * shapes cover earlier ones, so the drawing order counts: track, bar, marker in one, baseline,
 * columns, average line in the other.
 */
#include "app/features/volume_scanner/widgets/volume_charts.h"

#include <cmath>

#include "app/core/ui/builders.h"
#include "app/features/volume_scanner/models/volume_views.h"

namespace veltaro {

namespace {

// Cairo wants channels from 0 to 1, so 255 becomes 1.0. The colour's own alpha is ignored; callers
// that want it pass it as the last argument.
void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double alpha) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, alpha);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  // Keeps the corners from overlapping in a short bar: 3 wide and 8 high with a radius of 4 gives
  // 1.5.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, Cairo would join the first arc to the current point with a stray line.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// Rounded top corners, square bottom ones.
void topRounded(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                double r) {
  // With only the top corners rounded, the radius may use the full height, not half: a column 6
  // wide and 1 high with radius 3 gets 1. A negative size ends at 0.
  r = std::max(0.0, std::min({r, w / 2, h}));
  cr->begin_new_sub_path();
  cr->move_to(x, y + h);
  cr->line_to(x, y + r);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->line_to(x + w, y + h);
  cr->close_path();
}

}  // namespace

Gtk::Widget* volumeBar(const VolumeBarLook& look, int width, int height) {
  return ui::paint(
      [look](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const VolumeBarMarks m = volumeBarMarks(look.volume, look.average, w);
        roundedRect(cr, 0, 0, w, h, h / 2);
        source(cr, look.track, 0.5);
        cr->fill();
        if (m.barWidth) {
          roundedRect(cr, 0, 0, *m.barWidth, h, h / 2);
          source(cr, look.fill, 0.92);
          cr->fill();
        }
        if (m.markerX) {
          source(cr, look.marker, look.marker.alpha);
          cr->set_line_width(1.4);
          // Dashes of 2.5 every 5 pixels, the last one cut at the bottom edge: a height of 8 gives
          // 0 to 2.5 and 5 to 7.5, a height of 6 ends the second at 6.
          for (double y = 0; y < h; y += 5) {
            cr->move_to(*m.markerX, y);
            cr->line_to(*m.markerX, std::min(y + 2.5, h));
          }
          cr->stroke();
        }
      },
      {.width = width, .height = height});
}

Gtk::Widget* volumeSeriesChart(const VolumeSeriesLook& look, int height) {
  return ui::paint(
      [look](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const VolumeChartMarks m = volumeChartMarks(look.points, look.threshold, w, h);
        // Leaves the area blank, without even the baseline.
        if (!m.drawn) return;
        source(cr, look.baseline, look.baseline.alpha);
        cr->set_line_width(0.8);
        cr->move_to(0, m.axisY);
        cr->line_to(w, m.axisY);
        cr->stroke();
        for (const VolumeChartColumn& c : m.columns) {
          const Color color = c.tone == VolumeTone::up     ? look.up
                              : c.tone == VolumeTone::down ? look.down
                                                           : look.flat;
          // y grows downwards, so the height is the axis position less the column's top.
          topRounded(cr, c.x, c.top, c.width, m.axisY - c.top, m.radius);
          // The last column is opaque and the others fainter, which makes it stand out.
          source(cr, color, c.last ? 1.0 : 0.6);
          cr->fill();
        }
        // front() on an empty list is undefined. A single point passes, but leaves a bare move_to,
        // which strokes nothing.
        if (!m.average.empty()) {
          cr->move_to(m.average.front().first, m.average.front().second);
          for (std::size_t i = 1; i < m.average.size(); ++i) {
            cr->line_to(m.average[i].first, m.average[i].second);
          }
          source(cr, look.average, look.average.alpha);
          cr->set_line_width(2.2);
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          cr->set_line_join(Cairo::LINE_JOIN_ROUND);
          cr->stroke();
        }
      },
      {.height = height});
}

}  // namespace veltaro
