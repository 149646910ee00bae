/*
 * Sets a pane's header and body on a card and passes what the user does there to the workspace
 * page through the callbacks of `WsPaneContext`. A press asks for the focus, and the answer comes
 * back through `focused`, which a small watching region uses to restyle the card in place. Focus
 * and width are reported from an idle turn, not from inside the GTK signal that noticed them. The
 * link and menu buttons each share one popover controller between the click that toggles it and
 * the menu that closes it.
 */
#include "app/features/desk_workspace/widgets/ws_pane_frame.h"

#include <glibmm/main.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturemultipress.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_workspace/widgets/ws_popover.h"

namespace veltaro {

Gtk::Widget* WsPaneFrame::build(const ui::BuildContext& ctx) const {
  const auto& p = DeskPalette::of();
  const WsPaneContext pane = paneContext;
  auto* headerBox = Gtk::make_managed<Gtk::EventBox>();
  headerBox->set_visible_window(false);
  headerBox->add(*ui::sized(ui::padding(header, Insets::symmetric(6, 0)), -1, 36));
  // GTK sends the double press in addition to the single ones. Returning false lets every press go
  // on to other handlers.
  headerBox->signal_button_press_event().connect(
      [toggle = pane.onToggleMaximize](GdkEventButton* e) {
        if (e->type == GDK_2BUTTON_PRESS && e->button == 1 && toggle) toggle();
        return false;
      },
      false);
  headerBox->show();
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // The focus ring follows the focused pane on the card shown; nothing else is built again.
  auto* focusRing = ui::consumer(ctx, [card, focusedFn = pane.focused](ui::BuildContext& c) {
    // Asking `focused` with this region's own context is what ties the region to the focus. It
    // returns an empty gap because its real work is the restyling of the card around it; without a
    // `focused` callback the pane is drawn unfocused.
    const auto& pal = DeskPalette::of();
    const bool focused = focusedFn && focusedFn(c);
    const Color border =
        focused ? DeskPalette::brandGreen.withOpacityFactor(pal.isDark ? 0.55 : 0.6) : pal.border;
    ui::restyled(card, {.color = pal.surface,
                        .radius = 10,
                        .border = Border{focused ? 1.4 : 1.0, border},
                        .shadows = pal.isDark ? std::vector<Shadow>{} : Desk::shadow(pal, 0.5)});
    return ui::gap(0);
  });
  auto* inner =
      ui::column({headerBox, focusRing,
                  ui::box(ui::sized(ui::spacer(), -1, 1),
                          {.color = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A)}),
                  ui::expanded(body)});
  card->pack_start(*inner, true, true);
  card->show();
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_visible_window(false);
  events->add(*card);
  events->set_name("ws-pane:" + pane.paneId);
  if (pane.width) {
    events->signal_size_allocate().connect([events, width = pane.width](Gtk::Allocation& a) {
      const int w = a.get_width();
      // Allocations that change only the height or position stop here.
      if (w == width->value()) return;
      // Setting the width can change what the header shows, and GTK doesn't handle size changes
      // well in the middle of an allocation, so it waits for an idle turn. `track_obj` drops the
      // call if the pane is destroyed first.
      Glib::signal_idle().connect_once(sigc::track_obj([width, w] { width->set(w); }, *events));
    });
  }
  // Seen before the pane's controls (capture) and never taken from them, so a press on a
  // control of another pane focuses that pane and still runs the control; the focus moves after
  // the press has reached them.
  auto press = Gtk::GestureMultiPress::create(*events);
  press->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // Zero means any mouse button, so a right click focuses the pane too.
  press->set_button(0);
  press->signal_pressed().connect([events, focus = pane.onFocus](int, double, double) {
    if (!focus) return;
    Glib::signal_idle().connect_once(sigc::track_obj(focus, *events));
  });
  // In GTK 3 a widget doesn't own its gestures. This reference keeps the gesture alive until the
  // pane's widget goes; without it the gesture would end with this function.
  events->set_data("ws-pane-press", new Glib::RefPtr<Gtk::GestureMultiPress>(press),
                   [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureMultiPress>*>(p); });
  events->show();
  return events;
}

Gtk::Widget* WsHeaderButton::build() const {
  const auto& p = DeskPalette::of();
  DeskIconButton b{.icon = icon,
                   .onPressed = onTap,
                   .tooltip = tooltip,
                   .size = 26,
                   .iconSize = 15,
                   .active = active};
  // Only a button without an action has its colour overridden; otherwise the icon button picks its
  // own.
  if (!onTap) b.color = p.textMuted.withOpacityFactor(0.45);
  return b.build();
}

Gtk::Widget* WsLinkButton::build() const {
  auto pop = std::make_shared<WsPopoverController>();
  auto* button = Gtk::make_managed<DeskHover>(
      ui::center(wsLinkDot(link)),
      DeskHoverOptions{
          .onTap = [pop] { pop->toggle(); },
          .borderRadius = 8,
          .tooltip = link == WsLink::none ? "Link" : std::string(label(link)) + " link",
          .name = "ws-link:" + paneId});
  button->show();
  return wsPopover(
      pop, ui::sized(button, 26, 26),
      [pop, link = link, onChanged = onChanged] {
        // The menu is built at each opening, but its check mark follows the `link` this button was
        // built with, so a changed group needs a new button.
        return wsLinkMenu(link, [pop, onChanged](WsLink l) {
          pop->close();
          if (onChanged) onChanged(l);
        });
      },
      {.width = 170, .maxHeight = 460, .alignRight = true}, overlay);
}

Gtk::Widget* WsPaneMenuButton::build() const {
  auto pop = std::make_shared<WsPopoverController>();
  // The popover is anchored to this box and not to the button, because the button is replaced
  // whenever the menu opens or closes and the popover's state lives on its anchor.
  auto* holder = Gtk::make_managed<Gtk::Box>();
  auto show = [holder, pop, name = name](bool open) {
    ui::discardChildren(*holder);
    auto* button = ui::named(WsHeaderButton{.icon = "ellipsis",
                                            .tooltip = "More",
                                            .onTap = [pop] { pop->toggle(); },
                                            .active = open}
                                 .build(),
                             name);
    holder->pack_start(*button, false, false);
    button->show();
  };
  // Draws the closed state first; later calls come from `onOpenChanged`. If the menu can't open
  // for want of an overlay, the controller closes again and `show(false)` follows `show(true)`, so
  // the button doesn't stay pressed.
  show(false);
  holder->show();
  return wsPopover(
      pop, holder,
      [pop, items = items] {
        // Without `items` the popover opens on a menu with no rows.
        return wsMenu(items ? items([pop] { pop->close(); })
                            : std::vector<std::optional<WsMenuItem>>{});
      },
      {.width = 210, .maxHeight = 460, .alignRight = true, .onOpenChanged = show}, overlay);
}

}  // namespace veltaro
