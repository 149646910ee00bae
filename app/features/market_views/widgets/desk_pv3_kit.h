#pragma once

// Small pieces of the desktop portfolio: the tinted notice strip, the rounded group of rows
// with its label-and-value rows, the sign colour, and a holder that builds its content again
// whenever its width crosses into another band.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

// A tinted strip: the icon in `color`, the message taking the free width, an optional action.
struct DeskNotice {
  std::string icon;
  Color color;
  Gtk::Widget* message = nullptr;
  Gtk::Widget* action = nullptr;
  Gtk::Widget* build() const;
};

// A rounded box of rows with a hairline between neighbours.
struct DeskGroup {
  ui::Children children;
  Gtk::Widget* build() const;
};

// A 34 px row: the label at the left, the value in figures at the right.
struct DeskKeyValue {
  std::string label;
  std::string value;
  std::string tooltip;
  std::optional<Color> valueColor;
  Gtk::Widget* build() const;
};

// A table cell of one figure, or of a figure over a smaller second line, right-aligned: a cell
// kind of the desk table, so a new value sets the texts (and, when it changed, the look) of the
// labels shown instead of building the cell.
struct DeskPv3Figures {
  std::string text;
  AppTextStyle style;
  std::optional<std::string> sub;
  AppTextStyle subStyle;
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

// A `DeskStat` built once whose figures take new values where they are: `deskPv3Stat` builds it
// and keeps its parts, `deskPv3ShowStat` shows another value of the same label in them (false,
// changing nothing, when the second line comes or goes: build it again).
struct DeskPv3StatParts {
  Gtk::Widget* value = nullptr;  // the value drawn to fit
  Gtk::Widget* sub = nullptr;    // the second line, if any
  DeskStat shown;
};
Gtk::Widget* deskPv3Stat(const DeskStat& stat, DeskPv3StatParts& parts);
bool deskPv3ShowStat(DeskPv3StatParts& parts, const DeskStat& stat);
bool deskPv3SameStat(const DeskStat& a, const DeskStat& b);

// The labels (and figure labels) under `root`, in tree order.
std::vector<Gtk::Widget*> deskPv3Texts(Gtk::Widget& root);

// Gain above zero, loss below, neutral at zero.
Color deskPv3Sign(const DeskPalette& palette, double value);

// Builds `build(width)` and builds it again (on the next main-loop turn) whenever the width it
// is given falls into another `band`. The first build uses `initialWidth`.
Gtk::Widget* deskPv3ByWidth(std::function<int(int width)> band,
                            std::function<Gtk::Widget*(int width)> build, int initialWidth);

}  // namespace veltaro
