/*
 * Makes the Pango layouts and Cairo paths that painters draw with. The font helper feeds the text
 * helper, and neither the text nor the rounded rectangle helper paints: the caller sets a source
 * and shows, fills or strokes the result. The gradient bar paints at once, using the rounded
 * rectangle as its outline.
 */
#include "app/features/market_views/widgets/heatmap_paint.h"

#include "app/core/theme/color.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

Pango::FontDescription heatmapFont(double size, int weight) {
  Pango::FontDescription font;
  font.set_family("Inter");
  // A size of 11.2 becomes round(44.8) / 4 = 11.25 pixels.
  font.set_absolute_size(std::round(size * 4) / 4 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  return font;
}

Glib::RefPtr<Pango::Layout> heatmapText(const Cairo::RefPtr<Cairo::Context>& cr,
                                        const std::string& text, double size, int weight) {
  auto layout = Pango::Layout::create(cr);
  layout->set_font_description(heatmapFont(size, weight));
  layout->set_text(text);
  return layout;
}

void heatmapRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, const HeatRect& r, double radius) {
  const double x = r.left, y = r.top, w = r.width(), h = r.height();
  radius = std::min({radius, w / 2, h / 2});
  // Without a new sub-path, the first arc would be joined by a line to any current point left by
  // earlier drawing.
  cr->begin_new_sub_path();
  cr->arc(x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cr->arc(x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cr->arc(x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cr->arc(x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void heatmapGradientBar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                        const std::vector<double>& percents, double radius) {
  auto gradient = Cairo::LinearGradient::create(0, 0, w, 0);
  // A single percent divides by 1, so its stop sits at 0 instead of 0 / 0; three percents get
  // stops at 0, 0.5 and 1.
  const double last = percents.size() > 1 ? static_cast<double>(percents.size() - 1) : 1;
  for (std::size_t i = 0; i < percents.size(); ++i) {
    const Color c = Color::argb(HeatmapColors::forPercent(percents[i]));
    gradient->add_color_stop_rgba(static_cast<double>(i) / last, c.red() / 255.0, c.green() / 255.0,
                                  c.blue() / 255.0, c.alpha);
  }
  heatmapRoundedRect(cr, {0, 0, w, h}, radius);
  cr->set_source(gradient);
  cr->fill();
}

}  // namespace veltaro
