/*
 * Builds the contents of the workspace's menus as plain widgets, without any state of its own. The
 * link menu turns the link groups into items, `wsMenu` stacks the items, and each item builds its
 * own row. No row closes the popover around it: that is left to the callbacks, for which
 * `wsMenuAction` joins a close and an action into one.
 */
#include "app/features/desk_workspace/widgets/ws_menu.h"

#include <cmath>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

// Both functions must be set, since calling an empty `std::function` throws.
std::function<void()> wsMenuAction(std::function<void()> close, std::function<void()> act) {
  return [close = std::move(close), act = std::move(act)] {
    close();
    act();
  };
}

Gtk::Widget* WsMenuItem::build() const {
  const auto& p = DeskPalette::of();
  std::vector<Gtk::Widget*> parts;
  // A leading widget wins over an icon, and with neither the label starts at the row's edge. The
  // widget is placed straight into the row and can have only one parent, so an item with one can
  // be built once.
  if (leading != nullptr) {
    parts.push_back(ui::sized(ui::center(leading), 16, 16));
    parts.push_back(ui::gap(9));
  } else if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 15, p.textSecondary));
    parts.push_back(ui::gap(9));
  }
  // The label takes all the spare width, which pushes the check to the right edge.
  parts.push_back(ui::expanded(ui::text(
      label, DeskText::body(p).weight(selected ? 600 : 500).color(enabled ? p.text : p.textMuted),
      {.maxLines = 1})));
  if (selected) {
    parts.push_back(
        ui::icon("check", 14, p.isDark ? Color::argb(0xFF009E72) : Color::argb(0xFF007A58)));
  }
  // A disabled row gets an empty action as well as the disabled look. Without a name the label
  // serves, so "Close" becomes "ws-menu-item:Close".
  auto* hover = Gtk::make_managed<DeskHover>(
      ui::row(parts),
      DeskHoverOptions{.onTap = enabled ? onTap : std::function<void()>(),
                       .borderRadius = 6,
                       .padding = Insets::symmetric(9, 0),
                       .hoverColor = DeskPalette::brandGreen.withOpacityFactor(0.14),
                       .enabled = enabled,
                       .name = name.empty() ? "ws-menu-item:" + label : name});
  hover->show();
  return ui::sized(hover, -1, 30);
}

Gtk::Widget* wsMenu(const std::vector<std::optional<WsMenuItem>>& items) {
  const auto& p = DeskPalette::of();
  std::vector<Gtk::Widget*> rows;
  for (const auto& item : items) {
    if (item) {
      rows.push_back(item->build());
    } else {
      // With 4 pixels above and below its line, a divider is 9 pixels high.
      rows.push_back(ui::padding(
          ui::box(ui::sized(ui::spacer(), -1, 1),
                  {.color = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A)}),
          Insets::symmetric(8, 4)));
    }
  }
  return ui::padding(ui::column(rows), Insets::all(5));
}

Gtk::Widget* wsLinkDot(WsLink link) {
  const auto& p = DeskPalette::of();
  return ui::paint(
      [link, muted = p.textMuted](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double r = 5;
        // A stroke lies half on each side of its path, so the ring is drawn at 5 - 0.65 = 4.35:
        // its outer edge comes to 5, the same as the disc's.
        cr->arc(w / 2, h / 2, link == WsLink::none ? r - 0.65 : r, 0, 2 * M_PI);
        const Color c = link == WsLink::none ? muted : Color::argb(color(link));
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        if (link == WsLink::none) {
          cr->set_line_width(1.3);
          cr->stroke();
        } else {
          cr->fill();
        }
      },
      {.width = 10, .height = 10});
}

Gtk::Widget* wsLinkMenu(WsLink current, std::function<void(WsLink)> onPick,
                        const std::string& namePrefix) {
  std::vector<std::optional<WsMenuItem>> items;
  for (WsLink l : kWsLinks) {
    // `onPick` is called unchecked and must be set; each row keeps its own copy, so the menu
    // doesn't depend on the caller's.
    items.push_back(WsMenuItem{.label = label(l),
                               .leading = wsLinkDot(l),
                               .selected = l == current,
                               .onTap = [onPick, l] { onPick(l); },
                               .name = namePrefix + label(l)});
  }
  return wsMenu(items);
}

}  // namespace veltaro
