/*
 * Draws a price level for a table cell, the price above its tinted percent distance, with a
 * distance of exactly 0 taking the gain color.
 */
#include "app/features/premium_content/widgets/desk_trade_lab_frame.h"

namespace veltaro {

Gtk::Widget* TradeLabLevelCell::build() const {
  const DeskPalette& p = DeskPalette::of();
  if (!(level > 0))
    return ui::align(ui::text("-", DeskText::number(p)), ui::Alignment::centerRight);
  ui::Children parts{ui::text(DeskFormat::price(level), DeskText::number(p))};
  if (distance) {
    parts.push_back(ui::text(
        DeskFormat::percent(distance),
        DeskText::caption(p).size(11).weight(500).color(*distance >= 0 ? p.gain : p.loss)));
  }
  return ui::column(parts, {.main = ui::MainAxis::center, .cross = ui::CrossAxis::end});
}

}  // namespace veltaro
