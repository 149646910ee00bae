/*
 * Draws a trade plan's status as a pill whose dot, label and soft fill share one status colour.
 */
#include "app/features/desk_alerts/widgets/desk_journal_status_chip.h"

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/features/desk_alerts/kit/journal_figures.h"

namespace veltaro {

Gtk::Widget* DeskJournalStatusChip::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color colour = deskJournalStatusColor(p, status);
  // The box has no child; its minimum size of 6 by 6 with a radius of 3 makes the round dot.
  Gtk::Widget* dot =
      ui::box(nullptr, BoxStyle{.color = colour, .radius = 3, .minWidth = 6, .minHeight = 6});
  Gtk::Widget* label =
      ui::text(deskJournalStatusLabel(status),
               DeskText::caption(p).color(colour).weight(600).size(compact ? 11 : 11.5),
               {.maxLines = 1, .ellipsis = false, .wrap = false});
  // The radius of 999 is far more than half the pill's height, which rounds the ends fully at
  // either size.
  Gtk::Widget* chip =
      ui::box(ui::row({ui::center(dot), ui::gap(5), label}),
              BoxStyle{.color = colour.withOpacityFactor(p.isDark ? 0.16 : 0.10),
                       .radius = 999,
                       .padding = compact ? Insets::symmetric(7, 2) : Insets::symmetric(8, 3)});
  // Only as wide as its content.
  return ui::align(chip, ui::Alignment::centerLeft);
}

}  // namespace veltaro
