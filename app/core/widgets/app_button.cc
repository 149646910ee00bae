/*
 * Builds the app's push buttons as GTK widgets. Each builder works out a box style and a content
 * widget, hands both to ui::tap with the press handler, and then sets size, alignment or motion on
 * the result. An empty handler means a disabled button, so whether there is one is read before the
 * handler is moved away. The look of the typed button is computed apart from any widget.
 */
#include "app/core/widgets/app_button.h"

#include <gtkmm/button.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/sheen_sweep.h"

namespace veltaro {
namespace {

constexpr Color kWhite = Color::hex(0xFFFFFF);
constexpr Color kPink = Color::hex(0xD6336C);

}  // namespace

AppButtonLook appButtonLook(ButtonType type, bool enabled) {
  const double fade = enabled ? 1.0 : 0.5;
  const Insets padding =
      type == ButtonType::text ? Insets::symmetric(8, 4) : Insets::symmetric(16, 12);
  // The faded green label serves the outline and text types; the filled types replace it below.
  AppButtonLook look{.box = BoxStyle{.radius = 12, .padding = padding},
                     .label = kBrandGreen.withOpacityFactor(fade)};
  switch (type) {
    case ButtonType::primary:
    case ButtonType::secondary: {
      const Color bg = (type == ButtonType::primary ? kBrandGreen : kPink).withOpacityFactor(fade);
      look.box.color = bg;
      // The background's colour at 30 %, enabled or not.
      look.box.shadows = {Shadow{bg.withOpacityFactor(0.3), 0, 2, 5, 1}};
      // On a filled face the disabled label fades only to 0.7, while the face itself goes to 0.5.
      look.label = kWhite.withOpacityFactor(enabled ? 1.0 : 0.7);
      break;
    }
    case ButtonType::outline:
      look.box.color = Color::transparent();
      look.box.border = Border{1.5, kBrandGreen.withOpacityFactor(fade)};
      break;
    case ButtonType::text:
      look.box.color = Color::transparent();
      break;
  }
  look.box.minHeight = 50;  // in all, padding and border inside it
  return look;
}

Gtk::Widget* appButton(const std::string& label, std::function<void()> onPressed, ButtonType type) {
  // Must come before the std::move below, after which onPressed no longer tells whether there was
  // a handler.
  const bool enabled = static_cast<bool>(onPressed);
  const AppButtonLook face = appButtonLook(type, enabled);
  const BoxStyle& box = face.box;
  const Color labelColor = face.label;
  auto* content = ui::text(label, AppTextStyle::text16Medium().color(labelColor),
                           {.maxLines = 1, .align = ui::TextAlign::center});
  content->set_halign(Gtk::ALIGN_CENTER);
  InteractiveStyle look{.box = box, .hoverOverlay = Color::hex(0x000000).withOpacityFactor(0.04)};
  auto* b =
      ui::tap(content, std::move(onPressed), {.style = look, .enabled = enabled, .name = label});
  // Held, it shrinks to 0.95 over 100 ms; let go or cancelled, it is at full size at once. A
  // disabled button does not shrink.
  return pressScaleMotion(b, b, 0.95, 100, Curve::easeInOut, 0, Curve::easeInOut);
}

Gtk::Widget* customButton(CustomButtonOptions o) {
  // Loading disables the button even when it has a handler.
  const bool enabled = o.onPressed && !o.loading;
  // The colour's own alpha is multiplied in, so a translucent colour stays translucent: alpha 0.5
  // becomes 0.25 when disabled.
  BoxStyle box{.color = o.color.withOpacityFactor(o.color.alpha * (enabled ? 1.0 : 0.5)),
               .radius = o.radius,
               .padding = o.padding.value_or(Insets::symmetric(scaled(8), scaled(4)))};
  Gtk::Widget* content;
  if (o.loading) {
    // The spinner takes the place of both icon and label, in the label style's colour if it has
    // one, otherwise white.
    content = ui::spinner(
        scaledPx(24),
        o.labelStyle && o.labelStyle->style().color ? *o.labelStyle->style().color : kWhite, 2.5);
  } else {
    // Settled once, so the icon takes the same colour as the label beside it.
    AppTextStyle style =
        o.labelStyle.value_or(AppTextStyle::text16SemiBold().textPrimary().poppins());
    ui::Children kids;
    if (!o.icon.empty()) {
      kids.push_back(ui::icon(o.icon, 20, style.style().color));
      kids.push_back(ui::gap(scaledPx(8)));
    }
    kids.push_back(ui::text(o.label, style, {.maxLines = 1, .align = ui::TextAlign::center}));
    content = ui::row(kids, {.main = ui::MainAxis::center});
  }
  content->set_halign(Gtk::ALIGN_CENTER);
  content->set_valign(Gtk::ALIGN_CENTER);
  InteractiveStyle look{.box = box,
                        .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.06),
                        .pressedOverlay = Color::hex(0x000000).withOpacityFactor(0.10)};
  // While loading, an empty handler is passed in place of the real one. The name falls back to the
  // label, so the button keeps its name while only the spinner shows.
  auto* b = ui::tap(content, enabled ? std::move(o.onPressed) : std::function<void()>{},
                    {.style = look, .enabled = enabled, .name = o.name.empty() ? o.label : o.name});
  // Without a width the box is as wide as its content, centred in the space it is given; a
  // full-width one takes all of it.
  b->set_size_request(o.width >= 0 ? o.width : -1, o.height);
  b->set_halign(o.width == kFullWidth ? Gtk::ALIGN_FILL : Gtk::ALIGN_CENTER);
  return b;
}

Gtk::Widget* appCtaButton(CtaButtonOptions o) {
  const bool compact = o.compact;
  const int height = scaledPx(compact ? 38 : 50);
  const int iconSize = scaledPx(compact ? 15 : 18);
  const int gapSize = scaledPx(compact ? 6 : 8);
  const double radius = scaled(compact ? 10.0 : 12.0);
  BoxStyle box{.gradient = Gradient{{kBrandGreen.mix(kWhite, 0.18), kBrandGreen}, 135},
               .radius = radius,
               .padding = Insets::symmetric(scaled(compact ? 16 : 20), 0),
               .shadows = {Shadow{kBrandGreen.withOpacityFactor(compact ? 0.25 : 0.35), 0, 6,
                                  compact ? 12.0 : 18.0, -4}},
               .minHeight = static_cast<double>(height)};
  ui::Children kids;
  if (!o.leadingIcon.empty()) {
    kids.push_back(ui::icon(o.leadingIcon, iconSize, kWhite));
    // Each gap is added only together with its icon, so a label alone stays centred.
    kids.push_back(ui::gap(gapSize));
  }
  AppTextStyle style =
      (compact ? AppTextStyle::text13SemiBold() : AppTextStyle::text15Bold()).white().poppins();
  kids.push_back(ui::text(o.label, style, {.maxLines = 1}));
  if (!o.trailingIcon.empty()) {
    kids.push_back(ui::gap(gapSize));
    kids.push_back(ui::icon(o.trailingIcon, iconSize, kWhite));
  }
  auto* content = ui::row(kids, {.main = ui::MainAxis::center});
  content->set_valign(Gtk::ALIGN_CENTER);
  // Read before the handler is moved into ui::tap on the way down.
  const bool enabled = static_cast<bool>(o.onPressed);
  InteractiveStyle look{.box = box,
                        .hoverOverlay = kWhite.withOpacityFactor(0.08),
                        .pressedOverlay = Color::hex(0x000000).withOpacityFactor(0.10)};
  auto* b = ui::tap(content, std::move(o.onPressed), {.style = look, .name = o.label});
  // This tap is given no enabled option, unlike those of the builders above, so the state is set
  // on the widget; GTK delivers no presses to an insensitive one.
  b->set_sensitive(enabled);
  b->get_accessible()->set_name(o.label);
  if (enabled) b->signal_pressed().connect([] { ui::Haptics::selectionClick(); });
  // The sheen sweeps the face only while the button can be pressed; the face, sheen and all,
  // shrinks to 0.97 while held (a disabled button does neither).
  Gtk::Widget* face = SheenSweep{.child = b,
                                 .borderRadius = radius,
                                 .enabled = enabled,
                                 .color = kWhite,
                                 .opacity = 0.18,
                                 .durationMs = kSheenSweepMs}
                          .build();
  // The press is followed on the button, but the wrapper around it shrinks, so the sheen scales
  // with the face.
  pressScaleMotion(face, b, 0.97);
  // Size and alignment go on the wrapper, since that is the widget the caller places. A compact
  // button keeps its own width at the start; a full one fills the row and asks for spare width.
  face->set_size_request(-1, height);
  face->set_halign(compact ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  face->set_hexpand(!compact);
  return face;
}

}  // namespace veltaro
