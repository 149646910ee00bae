#pragma once

// The small cells the desktop home's tables share with the other desk tables of stocks.

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "app/core/theme/color.h"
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

}  // namespace veltaro
