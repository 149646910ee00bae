#pragma once

// The shared buttons: `appButton` (the dialogs' button), `customButton` (the general filled
// button with a loading state) and `appCtaButton` (the large call-to-action button).

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/box_style.h"

namespace veltaro {

enum class ButtonType { primary, secondary, outline, text };

// An `appButton`'s box (fill, border, shadow) and label colour for its type, enabled or not.
struct AppButtonLook {
  BoxStyle box;
  Color label;
};
AppButtonLook appButtonLook(ButtonType type, bool enabled);

// 50 high, radius 12, label in `text16Medium`; it shrinks to 0.95 while held. Without an action
// it is drawn in its disabled colours and ignores taps.
Gtk::Widget* appButton(const std::string& label, std::function<void()> onPressed,
                       ButtonType type = ButtonType::primary);

// A `customButton` width: the whole width its parent gives it (a row's expanded child, a form's
// full-width button).
inline constexpr int kFullWidth = -2;

struct CustomButtonOptions {
  std::string label;
  std::function<void()> onPressed;  // absent: disabled
  std::string icon;                 // a leading icon name, optional
  int height = -1;
  int width = -1;  // -1: as wide as its content and spacing; or kFullWidth
  std::optional<AppTextStyle> labelStyle;
  Color color = Color::hex(0x009E72);
  double radius = 10;
  std::optional<Insets> padding;  // default 8 scaled left and right, 4 scaled top and bottom
  bool loading = false;
  std::string name;  // widget name for tests
};
Gtk::Widget* customButton(CustomButtonOptions options);

struct CtaButtonOptions {
  std::string label;
  std::function<void()> onPressed;
  std::string leadingIcon;
  std::string trailingIcon;
  bool compact = false;
};
Gtk::Widget* appCtaButton(CtaButtonOptions options);

}  // namespace veltaro
