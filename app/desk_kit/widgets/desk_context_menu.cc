#include "app/desk_kit/widgets/desk_context_menu.h"

#include <gdkmm/display.h>
#include <gdkmm/seat.h>
#include <gdkmm/window.h>
#include <gtkmm/container.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

namespace {

// The menu's colours in `p`: its surface, border, shadow and text, and each entry's own
// (destructive ones in the loss colour, muted and disabled ones in the muted colour).
void paintMenu(const DeskPalette& p, DeskMenuLook look,
               const std::vector<std::optional<DeskMenuEntry>>& entries, ui::MenuOptions& o,
               std::vector<ui::MenuItem>& items) {
  o.color = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF);
  o.textStyle = DeskText::body(p).weight(500).color(p.text);
  o.iconColor = p.textSecondary;
  o.borderColor = p.border;
  o.dividerColor = (p.isDark ? Color::hex(0xFFFFFF) : Color::hex(0x0F172A)).withOpacityFactor(0.08);
  // A context menu raised 6: black at 50 % on the dark theme, 10 % on the light; a tile's
  // raised 8: 60 % and 20 %.
  const bool tile = look == DeskMenuLook::tile;
  o.shadows = {Shadow{.color = Color::hex(0x000000).withOpacityFactor(
                          tile ? (p.isDark ? 0.6 : 0.2) : (p.isDark ? 0.5 : 0.1)),
                      .dy = tile ? 4.0 : 3.0,
                      .blur = tile ? 16.0 : 12.0}};
  for (std::size_t i = 0; i < entries.size() && i < items.size(); ++i) {
    const auto& e = entries[i];
    if (!e) continue;
    items[i].color.reset();
    if (e->destructive) items[i].color = p.loss;
    if (e->muted || !e->enabled) items[i].color = p.textMuted;
  }
}

void markContextLook(Gtk::Widget* w) {
  if (w == nullptr) return;
  auto style = w->get_style_context();
  if (style->has_class("vx-menu") || style->has_class("vx-menu-item"))
    style->add_class("vx-menu-context");
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) markContextLook(child);
  }
}

}  // namespace

bool showDeskContextMenu(Gtk::Widget* context, std::vector<std::optional<DeskMenuEntry>> entries,
                         std::pair<int, int> position, std::function<void()> onClosed,
                         DeskMenuLook look) {
  ui::OverlayLayer* overlay = context != nullptr ? overlayLayerOf(context) : nullptr;
  if (overlay == nullptr || entries.empty()) return false;
  std::vector<ui::MenuItem> items;
  for (const auto& e : entries) {
    if (!e) {
      items.push_back({.divider = true});
      continue;
    }
    items.push_back({.label = e->label, .icon = e->icon, .enabled = e->enabled});
  }
  auto chosen = std::make_shared<std::vector<std::optional<DeskMenuEntry>>>(std::move(entries));
  // A context menu's rows are 32 high; a tile's entries at least 200 by 30 inside the menu's
  // 5 px padding and 1 px outline.
  const bool tile = look == DeskMenuLook::tile;
  ui::MenuOptions options{.itemHeight = tile ? 30 : 32,
                          .minWidth = tile ? 200 + 2 * 5 + 2 * 1 : 200,
                          .radius = 10,
                          .at = position,
                          .maxWidth = 280,
                          .iconSize = 15,
                          .iconGap = 10,
                          .compact = true};
  // Opened in the palette now in force, and given the new one's colours on a theme switch.
  options.restyle = [chosen, look](ui::MenuOptions& o, std::vector<ui::MenuItem>& shown) {
    paintMenu(DeskPalette::of(), look, *chosen, o, shown);
  };
  paintMenu(DeskPalette::of(), look, *chosen, options, items);
  ui::ModalRef menu = overlay->showMenu(
      context, items,
      [chosen, onClosed = std::move(onClosed)](std::optional<std::size_t> index) {
        if (onClosed) onClosed();
        if (!index || *index >= chosen->size() || !(*chosen)[*index]) return;
        const auto& entry = *(*chosen)[*index];
        if (entry.enabled && entry.onTap) entry.onTap();
      },
      std::move(options));
  // The compact look is the tile's; a context menu's list and entries say they are one.
  if (look == DeskMenuLook::context) markContextLook(menu.surface());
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
