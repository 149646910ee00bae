/*
 * Stacks an icon, a heading and a line of text in a centred column with padding on all sides.
 * Without an action, both the button's place and the gap above it are passed as null, so the
 * layout relies on ui::column accepting null children.
 */
#include "app/features/trading_journal/widgets/journal_notice.h"

#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Gtk::Widget* journalNotice(const std::string& iconName, Color iconColour,
                           const std::string& heading, const std::string& line,
                           Gtk::Widget* action) {
  return ui::center(ui::padding(
      ui::column({ui::center(ui::icon(iconName, 48, iconColour)), ui::gap(14),
                  ui::text(heading, AppTextStyle::text16SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                           {.align = ui::TextAlign::center}),
                  action ? ui::gap(16) : nullptr, action ? ui::center(action) : nullptr}),
      Insets::all(32)));
}

}  // namespace veltaro
