#include "app/features/services/widgets/desk_service_tile.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/services/utils/services_layout.h"
#include "app/features/services/widgets/services_card.h"
#include "app/features/services/widgets/trading_desk_pin.h"
#include "app/features/tool_catalogue/constants/services_data.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

std::vector<std::optional<DeskMenuEntry>> tileMenu(const DeskServiceTile& t,
                                                   const ui::BuildContext& ctx, Gtk::Widget* tile) {
  const ServiceItem* tool = t.tool;
  ProviderContainer* container = &ctx.container();
  const LifetimeToken mounted = ctx.lifetime();
  auto toggle = [container, tile, mounted, tool] {
    toggleTradingDeskPin(*container, tile, mounted, *tool);
  };
  std::vector<std::optional<DeskMenuEntry>> entries;
  entries.push_back(DeskMenuEntry{.label = "Open", .icon = "external-link", .onTap = t.onOpen});
  switch (deskPinOffer(t.fixed, t.pinned, t.deskFull)) {
    case DeskPinOffer::alwaysOnDesk:
      entries.push_back(
          DeskMenuEntry{.label = "Always on your desk", .icon = "pin", .enabled = false});
      break;
    case DeskPinOffer::remove:
      entries.push_back(
          DeskMenuEntry{.label = "Remove from Trading Desk", .icon = "pin-off", .onTap = toggle});
      break;
    case DeskPinOffer::full:
      entries.push_back(DeskMenuEntry{
          .label = "Trading Desk is full", .icon = "pin", .onTap = toggle, .muted = true});
      break;
    case DeskPinOffer::pin:
      entries.push_back(
          DeskMenuEntry{.label = "Pin to Trading Desk", .icon = "pin", .onTap = toggle});
      break;
  }
  entries.push_back(std::nullopt);
  entries.push_back(
      DeskMenuEntry{.label = "Edit Trading Desk", .icon = "pencil", .onTap = t.onEditDesk});
  return entries;
}

Color hoverFill(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.06} : Color{0x0F172A, 0.05};
}

}  // namespace

Gtk::Widget* DeskServiceTile::build(const ui::BuildContext& ctx) const {
  const DeskPalette& p = DeskPalette::of();
  auto* card = ServicesCardWidget{.icon = deskPhoneServiceIcon(*tool),
                                  .title = tool->title,
                                  .liveCapable = showLive && ServicesData::isLiveCapable(tool->id)}
                   .build(ctx);
  auto self = std::make_shared<DeskServiceTile>(*this);
  ui::BuildContext c = ctx;
  auto tile = std::make_shared<DeskHover*>(nullptr);
  // A right click opens the menu at the pointer.
  auto* hover = Gtk::make_managed<DeskHover>(
      card, DeskHoverOptions{.onTap = onOpen,
                             .onSecondaryTap =
                                 [self, c, tile] {
                                   if (*tile == nullptr) return;
                                   showDeskContextMenu(*tile, tileMenu(*self, c, *tile),
                                                       deskPointerIn(*tile));
                                 },
                             .borderRadius = 10,
                             .hoverColor = hoverFill(p),
                             .name = name});
  *tile = hover;
  hover->set_tooltip_text(tool->title);
  // Shift+F10 and the menu key: the menu near the tile's bottom-left corner.
  hover->signal_popup_menu().connect([self, c, hover] {
    const int h = hover->get_allocated_height() > 1 ? hover->get_allocated_height() : 100;
    showDeskContextMenu(hover, tileMenu(*self, c, hover), {8, h - 6});
    return true;
  });
  hover->set_size_request(static_cast<int>(size), static_cast<int>(size));
  return hover;
}

Gtk::Widget* DeskEditDeskTile::build() const {
  // Active (hovered or focused): the outline, glyph and word turn brand green.
  auto content = [](bool on) {
    const DeskPalette& p = DeskPalette::of();
    const Color outline = on ? DeskPalette::brandGreen.withOpacityFactor(0.7)
                             : AppColors::textTertiary().withOpacityFactor(0.4);
    const Color color =
        on ? (p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58)) : AppColors::textTertiary();
    auto* label = ui::center(
        ui::column({ui::center(ui::icon("pencil", 22, color)), ui::gap(4),
                    ui::text("Edit", AppTextStyle::text11Regular().poppins().color(color),
                             {.align = ui::TextAlign::center})}));
    return dashedFrame(label, 10, outline);
  };
  auto* hover = Gtk::make_managed<DeskHover>(
      content(false),
      DeskHoverOptions{.onTap = onTap, .borderRadius = 10, .name = "Edit Trading Desk"});
  hover->set_tooltip_text("Edit Trading Desk");
  auto active = std::make_shared<bool>(false);
  hover->signal_state_flags_changed().connect([hover, active, content](Gtk::StateFlags) {
    const bool on = hover->hovered() || hover->focused();
    if (on == *active) return;
    *active = on;
    hover->setChild(content(on));
  });
  hover->set_size_request(static_cast<int>(size), static_cast<int>(size));
  return hover;
}

}  // namespace veltaro
