#pragma once

// The one interactive surface of the desktop kit: fills for rest, hover,
// keyboard focus, press and selection, the hand cursor, Enter/Space activation,
// double and right clicks, tooltips. Rows, buttons, chips and pane items are
// all built on it.

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/box_style.h"
#include "app/core/ui/patch.h"
#include "app/desk_kit/kit/desk_hover_look.h"

namespace veltaro {

struct DeskHoverOptions {
  std::function<void()> onTap;           // click and keyboard activation
  std::function<void()> onDoubleTap;     // double click
  std::function<void()> onSecondaryTap;  // right click
  Corners borderRadius;                  // of the fill and the focus ring
  Insets padding;                        // between the painted edge and the child
  bool selected = false;
  std::optional<Color> color;          // resting fill; none: transparent
  std::optional<Color> hoverColor;     // under the pointer or with keyboard focus
  std::optional<Color> selectedColor;  // none: the palette's selection tint
  std::optional<Color> pressedColor;   // none: the palette's pressed fill
  std::optional<double> opacity;       // of the whole surface
  std::string tooltip;                 // shown after the pointer rests; empty: none
  bool enabled = true;                 // false turns off every reaction
  std::string name;                    // widget name, for tests
};

class DeskHover : public Gtk::Button {
 public:
  DeskHover(Gtk::Widget* child, DeskHoverOptions options);

  // New settings on the same surface (rows of a scrolling table are rebound
  // this way); the hover, focus and press flags stay.
  void update(DeskHoverOptions options);
  // Replaces the child.
  void setChild(Gtk::Widget* child);
  const DeskHoverOptions& options() const { return options_; }

  bool interactive() const { return look_.interactive(); }
  bool hovered() const { return hovered_; }
  bool focused() const { return focused_; }
  bool pressed() const { return pressed_; }
  // The fill painted now.
  Color currentFill() const;
  bool ringShown() const { return look_.ring(focused_); }
  // The opacity of the whole surface.
  double opacity() const { return options_.opacity.value_or(1.0); }

 protected:
  // The generated style class of the fill painted now.
  const std::string& lookClass() const { return class_; }

 private:
  void restyle();
  void onFlags();

  DeskHoverOptions options_;
  DeskHoverLook look_;
  std::string class_;
  bool hovered_ = false;
  bool focused_ = false;
  bool pressed_ = false;
};

DeskHover* deskHover(Gtk::Widget* child, DeskHoverOptions options);

// A surface that a patch gives the settings of the fresh one built for new values (its click,
// selection and colours) while it keeps its hover, focus and press: for the surfaces of controls
// whose click reaches nothing but the value it picks, so a control shown again for new values
// changes in place. Its click must not hold widgets of its own build.
class DeskPatchableHover : public DeskHover, public ui::Patchable {
 public:
  using DeskHover::DeskHover;
  void takeFrom(Gtk::Widget& fresh) override;
};
DeskHover* deskPatchableHover(Gtk::Widget* child, DeskHoverOptions options);

}  // namespace veltaro
