/*
 * Builds the controls and the menu of one alert row. They keep no alert state: each shows the
 * values it was given and reports a click through its callbacks. The switch and the buttons pass
 * their callbacks on as they are, so the caller adds the token check, while the menu wraps its
 * page actions itself.
 */
#include "app/features/desk_alerts/pages/desk_alert_table.h"

#include "app/core/router/app_routes.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_controls.h"

namespace veltaro {

Gtk::Widget* deskAlertSwitch(bool enabled, std::function<void(bool)> onChanged,
                             const std::string& name) {
  // The tooltip names what a click would do, not the present state: an enabled alert reads "Turn
  // off".
  return ui::named(DeskSwitch{.value = enabled,
                              .onChanged = std::move(onChanged),
                              .tooltip = enabled ? "Turn off" : "Turn on"}
                       .build(),
                   name);
}

Gtk::Widget* deskAlertRowButtons(const std::string& editTooltip, std::function<void()> onEdit,
                                 const std::string& removeTooltip, std::function<void()> onRemove) {
  return ui::row({DeskIconButton{.icon = "pencil",
                                 .onPressed = std::move(onEdit),
                                 .tooltip = editTooltip,
                                 .size = 28,
                                 .iconSize = 15}
                      .build(),
                  DeskIconButton{.icon = "trash-2",
                                 .onPressed = std::move(onRemove),
                                 .tooltip = removeTooltip,
                                 .size = 28,
                                 .iconSize = 15}
                      .build()});
}

void DeskAlertRowMenu::show(Gtk::Widget* anchor) const {
  if (anchor == nullptr) return;
  // Captures a copy of the token rather than `this`, because entries are tapped after `show` has
  // returned, when a menu description built as a temporary no longer exists.
  auto guarded = [token = token](std::function<void()> fn) {
    return [token, fn] {
      if (token.alive()) fn();
    };
  };
  const auto at = deskPointerIn(anchor);
  // The toggle's target is fixed when the menu opens: for an enabled alert it calls
  // `onToggle(false)`, even if the alert changes while the menu is up. "Open" holds only its own
  // copy of the symbol and uses nothing of the page, so it runs without the token check.
  showDeskContextMenu(
      anchor,
      {DeskMenuEntry{.label = editLabel, .icon = "pencil", .onTap = guarded(onEdit)},
       DeskMenuEntry{.label = "Open " + symbol,
                     .icon = "external-link",
                     .onTap = [symbol = symbol] { StockDetailRoute{.symbol = symbol}.push(); }},
       DeskMenuEntry{.label = enabled ? "Turn off" : "Turn on",
                     .icon = enabled ? "bell-off" : "bell",
                     .onTap = guarded([toggle = onToggle, on = !enabled] { toggle(on); })},
       std::nullopt,
       DeskMenuEntry{.label = removeLabel,
                     .icon = "trash-2",
                     .onTap = guarded(onRemove),
                     .destructive = true}},
      at);
}

}  // namespace veltaro
