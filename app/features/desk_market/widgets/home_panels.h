#pragma once

// The panels of the desktop home grid, each a desk panel that watches its own providers (the small
// cells their tables share are in market_views/widgets/home_cells.h).

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/features/market_views/widgets/home_cells.h"

namespace veltaro {

enum class HomeActiveBy { turnover, volume, trades };

Gtk::Widget* homeIndexChartPanel(const ui::BuildContext& ctx);
Gtk::Widget* homeMarketPulsePanel(const ui::BuildContext& ctx);
Gtk::Widget* homeMoversPanel(const ui::BuildContext& ctx, bool gainers, int limit);
// The metric shown is the panel's own: it starts at turnover whenever the panel is made.
Gtk::Widget* homeMostActivePanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeSectorsPanel(const ui::BuildContext& ctx);
Gtk::Widget* homeHeatmapPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeSupplyDemandPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeWatchlistPanel(const ui::BuildContext& ctx);
Gtk::Widget* homePortfolioPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeNewsPanel(const ui::BuildContext& ctx, int count, int columns);

}  // namespace veltaro
