/*
 * Draws a workspace layout as a small picture and offers the layouts as tiles to pick from. The
 * cells come from the shared layout rules, scaled to the glyph's size, and each tile of the picker
 * holds one such glyph over the layout's label. Nothing here keeps the choice: the current layout
 * is read while building, and a click only reports through `onPick`, so the caller has to build
 * the picker again to move the mark.
 */
#include "app/features/desk_workspace/widgets/ws_layout_picker.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace veltaro {

Gtk::Widget* WsLayoutGlyph::build() const {
  // The painter copies the fields because it runs after this call, when a temporary glyph such as
  // the picker's is already gone.
  return ui::paint(
      [layout = layout, gap = gap, radius = radius, c = color](
          const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        for (const WsRect& r : wsGlyphCells(layout, width, height, gap)) {
          // Caps the corner at half the cell's shorter side so that opposite arcs cannot cross:
          // with radius 3, a cell 4 wide gets corners of 2.
          const double rr = std::min({radius, r.width / 2, r.height / 2});
          cr->begin_new_sub_path();
          // Goes clockwise from the top right corner; cairo joins each arc to the next with a
          // straight line, which forms the sides.
          cr->arc(r.x + r.width - rr, r.y + rr, rr, -M_PI / 2, 0);
          cr->arc(r.x + r.width - rr, r.y + r.height - rr, rr, 0, M_PI / 2);
          cr->arc(r.x + rr, r.y + r.height - rr, rr, M_PI / 2, M_PI);
          cr->arc(r.x + rr, r.y + rr, rr, M_PI, 1.5 * M_PI);
          cr->close_path();
          cr->fill();
        }
      },
      {.width = static_cast<int>(width), .height = static_cast<int>(height)});
}

Gtk::Widget* WsLayoutPicker::build() const {
  const auto& pal = DeskPalette::of();
  std::vector<Gtk::Widget*> tiles;
  for (WsLayout l : kWsLayouts) {
    const bool cur = l == layout;
    auto* tile = Gtk::make_managed<DeskHover>(
        ui::column({ui::center(WsLayoutGlyph{.layout = l,
                                             .width = 46,
                                             .height = 32,
                                             .gap = 2.5,
                                             .radius = 3,
                                             .color = cur ? DeskPalette::brandGreen
                                                          : pal.textMuted.withOpacityFactor(0.55)}
                                   .build()),
                    ui::gap(8),
                    ui::text(label(l),
                             DeskText::label(pal)
                                 .size(11)
                                 .weight(cur ? 600 : 500)
                                 .color(cur ? pal.text : pal.textSecondary),
                             {.maxLines = 1, .align = ui::TextAlign::center})},
                   {.main = ui::MainAxis::center}),
        DeskHoverOptions{.onTap =
                             [onPick = onPick, l] {
                               // Picking the layout already in use is reported too.
                               if (onPick) onPick(l);
                             },
                         .borderRadius = 8,
                         .selected = cur,
                         .selectedColor = DeskPalette::brandGreen.withOpacityFactor(0.14),
                         .name = std::string("ws-layout:") + name(l)});
    tile->show();
    // The size of the wrap below counts on these numbers: 4 * 76 + 3 * 6 = 322 wide and 2 * 74 + 6
    // = 154 high. Change them together, or the rows break elsewhere.
    tiles.push_back(ui::sized(tile, 76, 74));
  }
  // Four tiles in the first row and three in the second (a wrap asks for the height of its
  // narrowest form).
  return ui::padding(
      ui::sized(ui::wrap(tiles, {.spacing = 6, .runSpacing = 6}), 4 * 76 + 3 * 6, 2 * 74 + 6),
      Insets::all(8));
}

}  // namespace veltaro
