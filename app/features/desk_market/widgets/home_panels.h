#pragma once

// The panels of the desktop home grid, each a desk panel that watches its own providers, and
// the small cells their tables share.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/widgets/desk_cells.h"

namespace veltaro {

// A stock's badge, symbol and, when not blank, a second line.
// Both are table cell kinds too (see desk_cells.h).
struct HomeSymbolCell {
  std::string symbol;
  std::optional<std::string> name;
  double badgeSize = 26;
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

// One number on one line, never cut.
struct HomeNum {
  std::string text;
  std::optional<Color> color;
  bool small = false;
  DeskFigureCell figure() const;
  Gtk::Widget* build() const { return figure().build(); }
  std::string shows() const { return figure().shows(); }
  bool update(Gtk::Widget& shown) const { return figure().update(shown); }
};

// A small section heading with an optional count at the right.
struct HomeSectionLabel {
  std::string label;
  std::optional<std::string> trailing;
  Gtk::Widget* build() const;
};

// Placeholder rows of a home table.
struct HomeTableSkeleton {
  int rows = 10;
  double rowHeight = 38;
  Gtk::Widget* build() const;
};

enum class HomeActiveBy { turnover, volume, trades };

Gtk::Widget* homeIndexChartPanel(const ui::BuildContext& ctx);
Gtk::Widget* homeMarketPulsePanel(const ui::BuildContext& ctx);
Gtk::Widget* homeMoversPanel(const ui::BuildContext& ctx, bool gainers, int limit);
// `selected` is the metric shown; it outlives the panel's rebuilds.
Gtk::Widget* homeMostActivePanel(const ui::BuildContext& ctx, int limit,
                                 std::shared_ptr<ui::Observable<HomeActiveBy>> selected);
Gtk::Widget* homeSectorsPanel(const ui::BuildContext& ctx);
Gtk::Widget* homeHeatmapPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeSupplyDemandPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeWatchlistPanel(const ui::BuildContext& ctx);
Gtk::Widget* homePortfolioPanel(const ui::BuildContext& ctx, int limit);
Gtk::Widget* homeNewsPanel(const ui::BuildContext& ctx, int count, int columns);

}  // namespace veltaro
