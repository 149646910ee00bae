#pragma once

// The technicals tab of the desktop stock page: the stock's signals record as a dashboard of
// panels (verdict, price with its levels, key levels, trend, momentum, volume, signal table,
// score breakdown, last candle, next-day odds, season) on a grid of one to three columns.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

Gtk::Widget* deskTechnicalsTab(ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> onOpenSeasonality);

}  // namespace veltaro
