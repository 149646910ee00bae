#include "app/desk_kit/widgets/desk_context_menu.h"

#include <gdkmm/display.h>
#include <gdkmm/seat.h>
#include <gdkmm/window.h>
#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

bool showDeskContextMenu(Gtk::Widget* context, std::vector<std::optional<DeskMenuEntry>> entries,
                         std::pair<int, int> position, std::function<void()> onClosed) {
  ui::OverlayLayer* overlay = context != nullptr ? overlayLayerOf(context) : nullptr;
  if (overlay == nullptr || entries.empty()) return false;
  const DeskPalette& p = DeskPalette::of();
  const Color loss = p.loss;
  const Color muted = p.textMuted;
  std::vector<ui::MenuItem> items;
  for (const auto& e : entries) {
    if (!e) {
      items.push_back({.divider = true});
      continue;
    }
    std::optional<Color> color;
    if (e->destructive) color = loss;
    if (e->muted || !e->enabled) color = muted;
    items.push_back({.label = e->label, .icon = e->icon, .enabled = e->enabled, .color = color});
  }
  auto chosen = std::make_shared<std::vector<std::optional<DeskMenuEntry>>>(std::move(entries));
  overlay->showMenu(
      context, items,
      [chosen, onClosed = std::move(onClosed)](std::optional<std::size_t> index) {
        if (onClosed) onClosed();
        if (!index || *index >= chosen->size() || !(*chosen)[*index]) return;
        const auto& entry = *(*chosen)[*index];
        if (entry.enabled && entry.onTap) entry.onTap();
      },
      {.itemHeight = 32,
       .minWidth = 200,
       .color = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF),
       .radius = 10,
       .textStyle = DeskText::body(p).weight(500).color(p.text),
       .at = position,
       .maxWidth = 280,
       .iconSize = 15,
       .iconGap = 10,
       .iconColor = p.textSecondary,
       .compact = true,
       .borderColor = p.border,
       .shadows = {Shadow{.color = Color::hex(0x000000).withOpacityFactor(p.isDark ? 0.5 : 0.1),
                          .dy = 3,
                          .blur = 12}}});
  return true;
}

std::pair<int, int> deskPointerIn(Gtk::Widget* widget) {
  if (widget == nullptr) return {0, 0};
  auto window = widget->get_window();
  auto display = Gdk::Display::get_default();
  if (!window || !display || !display->get_default_seat()) return {0, 0};
  auto pointer = display->get_default_seat()->get_pointer();
  if (!pointer) return {0, 0};
  int wx = 0, wy = 0;
  Gdk::ModifierType mask;
  window->get_device_position(pointer, wx, wy, mask);
  // The widget's window may be a parent's: turn window coordinates into the widget's own.
  const Gtk::Allocation a = widget->get_allocation();
  if (widget->get_has_window()) return {wx, wy};
  return {wx - a.get_x(), wy - a.get_y()};
}

}  // namespace veltaro
