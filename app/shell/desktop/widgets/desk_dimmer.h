#pragma once

#include <gtkmm/eventbox.h>

#include <functional>

#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"

namespace veltaro {

// A veil over a piece of the desktop frame while a dialog is open: it takes the dialog's
// barrier colour (fading over 180 ms) and catches the pointer, so a press on it goes to
// `onPress` instead of the frame. When the dialog goes it fades back to clear, lets the pointer
// through at once and hides once clear.
class DeskDimmer : public Gtk::EventBox {
 public:
  explicit DeskDimmer(std::function<void()> onPress);

  // Fades to `color` and catches the pointer.
  void dim(Color color);
  // Fades to clear, letting the pointer through; hidden at the end.
  void clear();

  Color color() const { return color_; }
  bool dimmed() const { return dimmed_; }
  bool fading() const { return tween_.running(); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void fadeTo(Color target, bool hideAtEnd);
  void passPointer(bool through);

  std::function<void()> onPress_;
  ui::Tween tween_;
  Color color_ = Color::transparent();
  bool dimmed_ = false;
};

}  // namespace veltaro
