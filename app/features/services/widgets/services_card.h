#pragma once

// The catalogue's tool card with its LIVE ribbon and the dashed outline of the desk's Edit cells.

#include <cairomm/context.h>

#include <functional>
#include <string>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// One tool card: the icon (the vector icon first when both are given) above the title, on the
// card colour. With `liveCapable` the card paints the LIVE ribbon over its top-left corner while
// the market status reads "open" (in its own drawing: it scales with whatever scales the card).
struct ServicesCardWidget {
  Gtk::Widget* icon = nullptr;
  Gtk::Widget* svgIcon = nullptr;
  std::string title;
  std::function<void()> onTap;
  std::function<void()> onLongPress;
  bool liveCapable = false;
  std::string name;  // the tap target's name; empty: "service:" and the title
  Gtk::Widget* build(const ui::BuildContext& ctx) const;
};

// The LIVE ribbon over a square of side `side`: a green band across the corner with the word.
void paintLiveRibbon(const Cairo::RefPtr<Cairo::Context>& cr, double side, double fontSize);

// A dashed outline along a w x h rectangle with round corners: dashes `dash` long starting every
// `dash + gap` along the outline from its start, the last one cut at the outline's end.
void paintDashedOutline(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double radius,
                        Color color, double dash = 5, double gap = 4, double strokeWidth = 1.5);

// `content` inside a dashed outline (`paintDashedOutline` along its edge). Drawn on its parent's
// window, with no window of its own: inside a tap target, the target's input window stays the one
// under the pointer.
Gtk::Widget* dashedFrame(Gtk::Widget* content, double radius, Color color);

}  // namespace veltaro
