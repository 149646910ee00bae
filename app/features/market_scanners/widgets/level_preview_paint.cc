/*
 * Draws the scanners' small schematics on a Cairo context: three previews that grow in with p, and
 * the size scale, which does not grow. Each painter works out its geometry from w and h, then
 * passes it to small helpers that stroke, fill or show text. The context is the shared state:
 * colour, line width and cap stay as last set, so a painter sets the colour before each shape and
 * the line helpers set width and cap. Later shapes cover earlier ones, so the order of calls is
 * the depth.
 */
#include "app/features/market_scanners/widgets/level_preview_paint.h"

#include <pangomm/attrlist.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/theme/app_colors.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/market_scanners/models/level_views.h"

namespace veltaro {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;

// The colour at exactly `opacity` (it replaces the colour's own).
void source(const Cr& cr, Color c, double opacity) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                      std::clamp(opacity, 0.0, 1.0));
}

struct Label {
  Glib::RefPtr<Pango::Layout> layout;
  int width = 0, height = 0;
};

// Pango counts PANGO_SCALE units to a pixel, hence the factors. The size is read after font,
// spacing and text are set, since callers place the label by it.
Label layOut(const Cr& cr, const std::string& text, int weight, double spacing = 0) {
  Label l{Pango::Layout::create(cr)};
  Pango::FontDescription font("Inter");
  font.set_absolute_size(9 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  l.layout->set_font_description(font);
  if (spacing > 0) {
    Pango::AttrList attrs;
    auto a = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(spacing * PANGO_SCALE));
    attrs.insert(a);
    l.layout->set_attributes(attrs);
  }
  l.layout->set_text(text);
  l.layout->get_pixel_size(l.width, l.height);
  return l;
}

// A layout is placed by its top left corner, so y moves up by half the height: a label 12 high
// centred on 20 starts at 14.
void show(const Cr& cr, const Label& l, double x, double centreY) {
  cr->move_to(x, centreY - l.height / 2.0);
  paint::showLayout(cr, l.layout);
}

// A dash of 4 every 7 px from x0 to x1, the last one cut at the end.
void dashed(const Cr& cr, double x0, double x1, double y) {
  if (x1 <= x0) return;
  cr->set_line_width(1.4);
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);
  for (double x = x0; x < x1; x += 7) {
    cr->move_to(x, y);
    cr->line_to(std::min(x + 4, x1), y);
  }
  cr->stroke();
}

void line(const Cr& cr, double x0, double y0, double x1, double y1, double width,
          Cairo::LineCap cap = Cairo::LINE_CAP_ROUND) {
  cr->set_line_width(width);
  cr->set_line_cap(cap);
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  cr->stroke();
}

void dot(const Cr& cr, double x, double y, double r) {
  if (r <= 0) return;
  cr->arc(x, y, r, 0, 2 * M_PI);
  cr->fill();
}

}  // namespace

void paintPivotPreview(const Cr& cr, double w, double h, const std::optional<std::string>& signal,
                       double p) {
  // Seven levels leave six steps between margins of 6: at h = 96 a step is 14 and the middle,
  // where PP lies, is 48. A breakout puts the price at 14.4, between R3 and R2, and a breakdown at
  // 81.6, between S2 and S3.
  const double top = 6, bottom = h - 6, step = (bottom - top) / 6, middle = h / 2;
  const double target = signal == "breakout"    ? top + 0.6 * step
                        : signal == "breakdown" ? bottom - 0.6 * step
                                                : middle;
  const double priceY = middle + (target - middle) * p;
  static const std::array<const char*, 7> names{"R3", "R2", "R1", "PP", "S1", "S2", "S3"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = names[i];
    const bool pp = name == "PP";
    const double y = 6 + static_cast<double>(i) * step;
    const double half = (pp ? 0.5 : 0.34) * w / 2;
    const Color c = pp ? kBrandGreen : name[0] == 'R' ? AppColors::loss() : AppColors::gain();
    // Levels fade with their distance from the price: half the range away gives 0.85 - 0.5 = 0.35,
    // and 0.18 is the least.
    const double strength =
        pp ? 0.9 : std::clamp(0.85 - std::abs(y - priceY) / (h - 12), 0.18, 0.85);
    source(cr, c, strength * p);
    line(cr, w / 2 - half, y, w / 2 + half, y, pp ? 2.4 : 2.0);
    const Label l = layOut(cr, name, 700);
    source(cr, c, strength * p);
    show(cr, l, w / 2 - half - 6 - l.width, y);
  }
  const Color price = signal == "breakout"    ? AppColors::gain()
                      : signal == "breakdown" ? AppColors::loss()
                                              : kBrandGreen;
  source(cr, price, 0.55 * p);
  dashed(cr, 8, w - 8, priceY);
  source(cr, price, p);
  dot(cr, w / 2 + 0.3 * w, priceY, 4.5 * p);
}

void paintFibPreview(const Cr& cr, double w, double h, const std::set<double>& highlighted,
                     const std::vector<double>& given, double p) {
  source(cr, AppColors::border(), 1.0);
  line(cr, 10, 8, 10, h - 8, 1.2, Cairo::LINE_CAP_BUTT);
  const std::vector<double> levels =
      given.empty() ? std::vector<double>{0.236, 0.382, 0.5, 0.618, 0.786} : given;
  // The list can't be empty here, as the defaults stand in, so a maximum exists. The highest level
  // lands at the bottom end: with the defaults, 0.5 is drawn 0.5 / 0.786 = 0.64 of the way down. A
  // maximum of 0 is replaced by 1 to avoid dividing by it.
  double divisor = *std::max_element(levels.begin(), levels.end());
  if (divisor == 0) divisor = 1;
  for (double v : levels) {
    const double n = std::clamp(v / divisor, 0.0, 1.0);
    // An exact match of doubles: a highlighted value marks a line only if it is the same number as
    // the level.
    const bool on = highlighted.count(v) > 0;
    const Color c = on ? kBrandGreen : AppColors::textSecondary();
    const double y = 8 + n * (h - 16) * p;
    const double xEnd = 10 + (on ? 0.92 : 0.7) * (w - 20);
    source(cr, c, (on ? 0.9 : 0.28) * p);
    line(cr, 10, y, xEnd, y, on ? 2.4 : 1.6);
    const Label l = layOut(cr, formatNumber(v), on ? 700 : 500);
    source(cr, c, (on ? 0.95 : 0.4) * p);
    show(cr, l, xEnd + 5, y);
  }
  source(cr, AppColors::textTertiary(), 1.0);
  dot(cr, 10, 8, 3 * p);
  dot(cr, 10, h - 8, 3 * p);
}

void paintSrPreview(const Cr& cr, double w, double h, const std::string& zoneKind, double proximity,
                    double p) {
  // A proximity of 0.01 gives a band of 0.08, and 0.005 is raised to 0.06. The cap of 0.4 keeps
  // the zone inside the drawing.
  const double band = std::clamp(proximity * 8, 0.06, 0.4);
  const double middle = h / 2;
  const double reach = (h - 20) * band * p;
  if (reach > 0) {
    const double x0 = 12, x1 = w - 12, y0 = middle - reach, y1 = middle + reach;
    // The radius can't exceed half the zone's height, or the corner arcs would overlap while it is
    // still thin.
    const double r = std::min({6.0, reach, (x1 - x0) / 2});
    // Without a new sub-path Cairo would join a current point left behind to the first arc.
    cr->begin_new_sub_path();
    cr->arc(x1 - r, y0 + r, r, -M_PI / 2, 0);
    cr->arc(x1 - r, y1 - r, r, 0, M_PI / 2);
    cr->arc(x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cr->arc(x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    source(cr, kBrandGreen, 0.1 * p);
    cr->fill();
  }
  auto bar = [&](double y, Color c, const char* text) {
    source(cr, c, 0.85 * p);
    line(cr, 12, y, (w - 12) - 70, y, 2.6);
    const Label l = layOut(cr, text, 700, 0.5);
    source(cr, c, 0.95 * p);
    show(cr, l, w - 12 - l.width, y);
  };
  // The bars lie four tenths of the way from a margin of 10 to the middle: at h = 96, 25.2 for
  // resistance and 70.8 for support. Other kinds show just the band and the price.
  if (zoneKind == "resistance") bar(10 + 0.4 * (middle - 10), AppColors::loss(), "RESISTANCE");
  if (zoneKind == "support")
    bar((h - 10) - 0.4 * ((h - 10) - middle), AppColors::gain(), "SUPPORT");
  source(cr, kBrandGreen, 0.6 * p);
  dashed(cr, 12, w - 12, middle);
  source(cr, kBrandGreen, p);
  dot(cr, 12 + (w - 24) / 2, middle, 4.5 * p);
}

void paintSizeScale(const Cr& cr, double w, double h, double marketCap, const SizeScaleColors& c) {
  const double top = h / 2 - 4, centre = h / 2;
  auto x = [w](double v) { return w * capScalePosition(v); };
  auto zone = [&](double from, double to, Color colour) {
    const double x0 = x(from), x1 = x(to), r = std::min(4.0, (x1 - x0) / 2);
    // A zone without width is skipped here, before its radius of 0 or less reaches an arc.
    if (x1 <= x0) return;
    cr->begin_new_sub_path();
    cr->arc(x1 - r, top + r, r, -M_PI / 2, 0);
    cr->arc(x1 - r, top + 8 - r, r, 0, M_PI / 2);
    cr->arc(x0 + r, top + 8 - r, r, M_PI / 2, M_PI);
    cr->arc(x0 + r, top + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    source(cr, colour, 0.5);
    cr->fill();
  };
  zone(1e8, kCapSmallBound, c.small);
  zone(kCapSmallBound, kCapLargeBound, c.medium);
  zone(kCapLargeBound, 1e11, c.large);
  // The helper replaces a colour's alpha, so the tick's own is handed back to keep it.
  source(cr, c.tick, c.tick.alpha);
  for (double bound : {kCapSmallBound, kCapLargeBound})
    line(cr, x(bound), top - 3, x(bound), top + 8 + 3, 1.4, Cairo::LINE_CAP_BUTT);
  if (marketCap > 0) {
    // At either end of the track the halo reaches past it, into the room the area leaves.
    const double mx = x(marketCap);
    source(cr, c.marker, 0.18);
    dot(cr, mx, centre, kSizeScaleHalo);
    source(cr, c.marker, 1.0);
    dot(cr, mx, centre, 5);
  }
}

}  // namespace veltaro
