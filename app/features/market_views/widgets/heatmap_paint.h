#pragma once

// What the heatmap painters share: tile text laid out at a size, and rounded tile rectangles.

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <string>
#include <vector>

#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

// `text` in Inter at `size` pixels and `weight`; sizes step in quarter pixels, since the tiles
// change size with every tick and every distinct font size stays in the font caches for the run.
Pango::FontDescription heatmapFont(double size, int weight);
Glib::RefPtr<Pango::Layout> heatmapText(const Cairo::RefPtr<Cairo::Context>& cr,
                                        const std::string& text, double size, int weight);
// A rounded rectangle path (the radius at most half the sides).
void heatmapRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, const HeatRect& r, double radius);
// A legend bar `w` by `h`: a left-to-right gradient through the heatmap colours of `percents`,
// spread evenly, in a rounded rectangle of `radius`.
void heatmapGradientBar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                        const std::vector<double>& percents, double radius);

}  // namespace veltaro
