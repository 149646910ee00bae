#include "app/desk_kit/widgets/desk_hover.h"

#include <gdkmm/cursor.h>
#include <gdkmm/window.h>

#include "app/core/theme/style_sheet.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/tap_windows.h"
#include "app/core/ui/ui_probe.h"

namespace veltaro {

DeskHover::DeskHover(Gtk::Widget* child, DeskHoverOptions options) {
  ui::keepTapsReachable();
  set_relief(Gtk::RELIEF_NONE);
  set_focus_on_click(false);
  get_style_context()->add_class("vx-tap");
  if (child != nullptr) add(*child);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);

  signal_clicked().connect([this] {
    if (interactive() && options_.onTap) {
      auto tap = options_.onTap;  // the callback may rebuild (and so replace) this surface
      tap();
    }
  });
  signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        if (!options_.enabled) return true;
        if (e->type == GDK_2BUTTON_PRESS && e->button == 1 && options_.onDoubleTap) {
          auto tap = options_.onDoubleTap;
          tap();
          return !interactive();
        }
        if (e->type == GDK_BUTTON_PRESS && e->button == 3) {
          if (options_.onSecondaryTap) {
            auto tap = options_.onSecondaryTap;
            tap();
          }
          return true;
        }
        // A surface without a tap action takes no press (and so shows none).
        return !interactive();
      },
      false);
  signal_enter_notify_event().connect(
      [this](GdkEventCrossing*) {
        if (auto win = get_window(); win && interactive()) {
          win->set_cursor(Gdk::Cursor::create(win->get_display(), "pointer"));
        }
        return false;
      },
      false);
  signal_leave_notify_event().connect(
      [this](GdkEventCrossing*) {
        if (auto win = get_window()) win->set_cursor();
        return false;
      },
      false);
  signal_state_flags_changed().connect([this](Gtk::StateFlags) { onFlags(); });
  update(std::move(options));
  show();
}

void DeskHover::setChild(Gtk::Widget* child) {
  if (get_child() == child) return;
  ui::discard(get_child());
  if (child != nullptr) add(*child);
}

void DeskHover::update(DeskHoverOptions options) {
  options_ = std::move(options);
  look_ = DeskHoverLook{.selected = options_.selected,
                        .enabled = options_.enabled,
                        .hasTap = static_cast<bool>(options_.onTap),
                        .color = options_.color,
                        .hoverColor = options_.hoverColor,
                        .selectedColor = options_.selectedColor,
                        .pressedColor = options_.pressedColor};
  set_sensitive(options_.enabled);
  set_can_focus(interactive());
  set_tooltip_text(options_.tooltip);
  set_has_tooltip(!options_.tooltip.empty());
  if (!options_.name.empty()) set_name(options_.name);
  ui::setProbeState(GTK_WIDGET(gobj()), options_.selected ? "selected" : nullptr);
  if (auto win = get_window(); win && !interactive()) win->set_cursor();
  onFlags();
  restyle();
}

Color DeskHover::currentFill() const {
  return look_.fill(DeskPalette::of(), hovered_, focused_, pressed_);
}

void DeskHover::onFlags() {
  const Gtk::StateFlags f = get_state_flags();
  const bool hovered = (f & Gtk::STATE_FLAG_PRELIGHT) != Gtk::StateFlags(0);
  const bool pressed = (f & Gtk::STATE_FLAG_ACTIVE) != Gtk::StateFlags(0);
  // The focus highlight shows in keyboard navigation only, not after a click.
  const bool focused = has_visible_focus();
  if (hovered == hovered_ && pressed == pressed_ && focused == focused_) return;
  hovered_ = hovered;
  pressed_ = pressed;
  focused_ = focused;
  restyle();
}

void DeskHover::restyle() {
  BoxStyle s;
  s.color = currentFill();
  s.radius = options_.borderRadius;
  s.padding = options_.padding;
  s.opacity = options_.opacity;
  // The focus ring is drawn inside the rounded edge, so it never moves the
  // content.
  const Color ring = look_.ring(focused_) ? DeskPalette::focusRing() : Color::transparent();
  const std::string css = boxDeclarations(s) + "outline-style: none; box-shadow: inset 0 0 0 1px " +
                          ring.css() +
                          // The fill and the ring fade; the padding and the rest take their
                          // values at once (a look first placed on a shown widget would
                          // otherwise grow its padding from none while it is measured).
                          "; transition: background-color 120ms cubic-bezier(0.215, 0.61, 0.355, "
                          "1), box-shadow 120ms cubic-bezier(0.215, 0.61, 0.355, 1), opacity "
                          "120ms cubic-bezier(0.215, 0.61, 0.355, 1);";
  auto& registry = ui::StyleRegistry::instance();
  registry.swapLook(*this, class_, registry.classForCss(css));
}

DeskHover* deskHover(Gtk::Widget* child, DeskHoverOptions options) {
  return Gtk::make_managed<DeskHover>(child, std::move(options));
}

void DeskPatchableHover::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<DeskHover*>(&fresh);
  if (other == nullptr) return;
  update(other->options());
  // The patch gave it the fresh surface's look for a surface at rest: the look of its own
  // hover, focus and press stands alone again.
  ui::setLook(*this, lookClass());
}

DeskHover* deskPatchableHover(Gtk::Widget* child, DeskHoverOptions options) {
  return Gtk::make_managed<DeskPatchableHover>(child, std::move(options));
}

}  // namespace veltaro
