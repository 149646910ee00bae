#include "app/features/services/widgets/desk_service_tile.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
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

// What a tile's lift draws: its scale about its centre, and how much of the shadow under it and
// of the focus ring around it shows (0 to 1).
struct LiftLook {
  double scale = 1;
  double shadow = 0;
  double ring = 0;
};

constexpr double kTileRadius = 10;
// The shadow: blur 16, spread -3, 5 px down; black at 40 % on the dark theme, 10 % on the light.
constexpr double kShadowBlur = 16, kShadowSpread = -3, kShadowDown = 5;
// How far the lift draws past the tile's edge: the grown tile, the shadow and the ring.
constexpr int kLiftReach = 24;

void paintLiftShadow(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double amount,
                     bool dark) {
  // The blur as layers of the shape grown step by step, each adding its share of the colour:
  // full where all overlap, fading out over the blur's width.
  constexpr int kLayers = 8;
  const double alpha = (dark ? 0.40 : 0.10) * amount / kLayers;
  for (int i = 0; i < kLayers; ++i) {
    const double grow = kShadowSpread + kShadowBlur * ((i + 0.5) / kLayers - 0.5);
    paint::roundedRect(cr, -grow, kShadowDown - grow, w + 2 * grow, h + 2 * grow,
                       std::max(0.0, kTileRadius + grow));
    paint::setColor(cr, Color::hex(0x000000), alpha);
    cr->fill();
  }
}

// Lifts `tile` as `look` says for its hovered, pressed and focused state, changing over 220 ms
// on an ease-out cubic curve. The function it returns looks again (for a state of the caller's,
// such as an open menu); it does nothing once the tile has gone. The tile is drawn about its
// centre, so it keeps its place in the grid and its input area; what it holds draws in the tile's
// own window (the tools' pictures and the card's live ribbon have none of their own) and so lifts
// with it.
std::function<void()> liftTile(DeskHover* tile, std::function<LiftLook(const DeskHover&)> look) {
  struct Lift {
    LiftLook shown;
    LiftLook goal;
    ui::Tween tween;
    std::function<void()> follow;
  };
  auto lift = std::make_shared<Lift>();
  // Read by drawnPressScale, as a press-scaled widget's.
  tile->set_data("veltaro-press-scale", &lift->shown.scale);
  tile->signal_size_allocate().connect(
      [tile](Gtk::Allocation& allocation) {
        Gtk::Allocation clip(allocation.get_x() - kLiftReach, allocation.get_y() - kLiftReach,
                             allocation.get_width() + 2 * kLiftReach,
                             allocation.get_height() + 2 * kLiftReach);
        clip.join(tile->get_clip());
        tile->set_clip(clip);
      },
      true);
  std::weak_ptr<Lift> weak = lift;
  lift->follow = [tile, weak, look] {
    auto lift = weak.lock();
    if (!lift) return;
    const LiftLook goal = look(*tile);
    if (goal.scale == lift->goal.scale && goal.shadow == lift->goal.shadow &&
        goal.ring == lift->goal.ring) {
      return;
    }
    lift->goal = goal;
    const LiftLook from = lift->shown;
    lift->tween.start(*tile, 220, Curve::easeOutCubic, [tile, weak, from, goal](double t) {
      auto lift = weak.lock();
      if (!lift) return;
      lift->shown = {from.scale + (goal.scale - from.scale) * t,
                     from.shadow + (goal.shadow - from.shadow) * t,
                     from.ring + (goal.ring - from.ring) * t};
      tile->queue_draw();
    });
  };
  // The handlers hold the lift: it goes with the tile.
  tile->signal_state_flags_changed().connect([lift](Gtk::StateFlags) { lift->follow(); });
  // GTK restores the context after every handler of the draw signal, so the transform has to
  // reach the tile's own drawing here: this handler draws the tile through its class and ends
  // the emission.
  tile->signal_draw().connect(
      [tile, lift](const Cairo::RefPtr<Cairo::Context>& cr) {
        const LiftLook& now = lift->shown;
        if (now.scale == 1 && now.shadow <= 0 && now.ring <= 0) return false;
        const double w = tile->get_allocated_width(), h = tile->get_allocated_height();
        cr->save();
        cr->translate(w / 2, h / 2);
        cr->scale(now.scale, now.scale);
        cr->translate(-w / 2, -h / 2);
        if (now.shadow > 0) paintLiftShadow(cr, w, h, now.shadow, DeskPalette::of().isDark);
        if (now.ring > 0) {
          // 2 px outside the outline.
          paint::roundedRect(cr, -1, -1, w + 2, h + 2, kTileRadius + 1);
          cr->set_line_width(2);
          paint::setColor(cr, DeskPalette::brandGreen, now.ring);
          cr->stroke();
        }
        GtkWidget* widget = GTK_WIDGET(tile->gobj());
        if (auto draw = GTK_WIDGET_GET_CLASS(widget)->draw) draw(widget, cr->cobj());
        cr->restore();
        return true;
      },
      false);
  return [weak] {
    if (auto lift = weak.lock()) lift->follow();
  };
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
  // The menu keeps the tile lifted while it is open.
  struct Menu {
    bool open = false;
    std::function<void()> relift;
  };
  auto menu = std::make_shared<Menu>();
  auto openMenu = [self, c, menu](DeskHover* at, std::pair<int, int> position) {
    if (showDeskContextMenu(
            at, tileMenu(*self, c, at), position,
            [menu] {
              menu->open = false;
              if (menu->relift) menu->relift();
            },
            DeskMenuLook::tile)) {
      menu->open = true;
      if (menu->relift) menu->relift();
    }
  };
  // A right click opens the menu at the pointer.
  auto* hover = Gtk::make_managed<DeskHover>(
      card, DeskHoverOptions{.onTap = onOpen,
                             .onSecondaryTap =
                                 [tile, openMenu] {
                                   if (*tile == nullptr) return;
                                   openMenu(*tile, deskPointerIn(*tile));
                                 },
                             .borderRadius = 10,
                             .hoverColor = hoverFill(p),
                             .name = name});
  *tile = hover;
  hover->set_tooltip_text(tool->title);
  // Shift+F10 and the menu key: the menu near the tile's bottom-left corner.
  hover->signal_popup_menu().connect([openMenu, hover] {
    const int h = hover->get_allocated_height() > 1 ? hover->get_allocated_height() : 100;
    openMenu(hover, {8, h - 6});
    return true;
  });
  hover->set_size_request(static_cast<int>(size), static_cast<int>(size));
  // Lifted (under the pointer or with its menu open): 1.03 with its shadow; pressed: 0.97
  // without; focused: the ring.
  menu->relift = liftTile(hover, [menu](const DeskHover& t) {
    const bool lifted = (t.hovered() || menu->open) && !t.pressed();
    return LiftLook{.scale = t.pressed() ? 0.97
                             : lifted    ? 1.03
                                         : 1.0,
                    .shadow = lifted ? 1.0 : 0.0,
                    .ring = t.focused() ? 1.0 : 0.0};
  });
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
  // 1.03 under the pointer, 0.97 pressed; focus alone does not scale it.
  liftTile(hover, [](const DeskHover& t) {
    return LiftLook{.scale = t.pressed() ? 0.97 : t.hovered() ? 1.03 : 1.0};
  });
  return hover;
}

}  // namespace veltaro
