/*
 * Paints a fading colour over its area and turns presses into a callback. dim and clear switch
 * dimmed_ and the parent overlay's pointer pass-through at once, then leave the colour to fadeTo,
 * whose tween updates color_ and redraws.
 */
#include "app/shell/desktop/widgets/desk_dimmer.h"

#include <gtkmm/overlay.h>

namespace veltaro {

namespace {

constexpr int kFadeMs = 180;

}  // namespace

DeskDimmer::DeskDimmer(std::function<void()> onPress) : onPress_(std::move(onPress)) {
  set_name("desk-dimmer");
  set_visible_window(false);
  set_app_paintable(true);
  add_events(Gdk::BUTTON_PRESS_MASK);
  // Keeps a show_all on the surrounding frame from revealing the veil; dim shows it explicitly.
  set_no_show_all(true);
}

void DeskDimmer::dim(Color color) {
  dimmed_ = true;
  passPointer(false);
  show();
  fadeTo(color, false);
}

void DeskDimmer::clear() {
  if (!dimmed_ && !get_visible()) return;
  dimmed_ = false;
  passPointer(true);
  fadeTo(color_.withOpacityFactor(0), true);
}

void DeskDimmer::fadeTo(Color target, bool hideAtEnd) {
  // From clear, only the opacity moves.
  const Color from = color_.alpha <= 0 ? target.withOpacityFactor(0) : color_;
  tween_.start(
      *this, kFadeMs, Curve::linear,
      [this, from, target](double t) {
        color_ = t >= 1 ? target : from.mix(target, t);
        queue_draw();
      },
      [this, hideAtEnd] {
        // dimmed_ is checked again when the fade ends, so a veil that has been dimmed in the
        // meantime stays visible.
        if (hideAtEnd && !dimmed_) hide();
      });
}

void DeskDimmer::passPointer(bool through) {
  // The frame's pieces hold their dimmer as an overlay.
  if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent())) {
    overlay->set_overlay_pass_through(*this, through);
  }
}

bool DeskDimmer::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (color_.alpha > 0) {
    cr->set_source_rgba(color_.red() / 255.0, color_.green() / 255.0, color_.blue() / 255.0,
                        color_.alpha);
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->fill();
  }
  return Gtk::EventBox::on_draw(cr);
}

bool DeskDimmer::on_button_press_event(GdkEventButton*) {
  if (dimmed_ && onPress_) onPress_();
  // The press is consumed even when the callback is not run.
  return true;
}

}  // namespace veltaro
