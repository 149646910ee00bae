#include "app/features/desk_scanners/widgets/desk_scan_path_card.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/box_style.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

Gtk::Widget* deskScanLineKey(const DeskPalette& p, Color color, const std::string& label,
                             bool dashed) {
  Gtk::Widget* mark =
      dashed ? ui::row({ui::box(ui::sized(ui::gap(0), 5, 2), BoxStyle{.color = color}), ui::gap(2),
                        ui::box(ui::sized(ui::gap(0), 5, 2), BoxStyle{.color = color})})
             : ui::box(ui::sized(ui::gap(0), 12, 2), BoxStyle{.color = color});
  return ui::row({mark, ui::gap(5), ui::text(label, DeskText::caption(p))});
}

Gtk::Widget* DeskScanPathCard::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* body = nullptr;
  if (loading) {
    body = ui::center(ui::spinner(16, kBrandGreen, spinnerStroke));
  } else if (failed) {
    body = ui::center(ui::text("Couldn't load", DeskText::caption(p)));
  } else if (chart) {
    body = chart();
  } else {
    body = ui::center(ui::text("No history", DeskText::caption(p)));
  }
  ui::Children head{ui::expanded(ui::text(title, DeskText::overline(p)))};
  head.insert(head.end(), keys.begin(), keys.end());
  return ui::box(ui::padding(ui::column({ui::row(head), ui::gap(10), ui::sized(body, -1, height)}),
                             Insets::all(10)),
                 BoxStyle{.radius = 8, .border = Border{.width = 1, .color = p.border}});
}

}  // namespace veltaro
