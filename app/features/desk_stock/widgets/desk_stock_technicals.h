#pragma once

// The technicals tab of the desktop stock page: the stock's signals record as a dashboard of
// panels (verdict, price with its levels, key levels, trend, momentum, volume, signal table,
// score breakdown, last candle, next-day odds, season) on a grid of one to three columns.

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

#include "app/core/ui/consumer.h"

namespace veltaro {

Gtk::Widget* deskTechnicalsTab(ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> onOpenSeasonality);

// The gauge's open arc of 240 degrees from 150 degrees (clockwise, the gap at the bottom), round
// at both ends, shaded from the first colour at its start to the last at its end with the colours
// spread evenly. One seamless band: no hairline shows between its shades.
void paintTechSweepArc(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double r,
                       double strokeWidth, const std::vector<Color>& colors);

}  // namespace veltaro
