/*
 * Builds the widgets of the sign-in page: the Login / Sign Up toggle, the labelled divider, the
 * logo and the Google button. The toggle does not change itself: a tap only calls `onChanged`, and
 * the caller builds a new toggle with the new mode and the previous one. From that pair the new
 * toggle plays the change once it is mapped, sliding the thumb and blending the label colours. The
 * Google button follows its sign-in provider through a consumer.
 */
#include "app/features/auth/widgets/auth_segmented_toggle.h"

#include <gtkmm/label.h>

#include <memory>
#include <utility>

#include "app/core/gen/assets.h"
#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/press_scale.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/auth/notifiers/o_auth_notifier.h"

namespace veltaro {

namespace {

// The white of the selected label is meant for the green thumb that is painted beneath it.
AppTextStyle segmentStyle(bool selected) {
  return selected ? AppTextStyle().text14().semiBold().white()
                  : AppTextStyle().text14().medium().textSecondary();
}

// Moves `label` from the segment style it had (`wasSelected`) to its new one in 250 ms once it
// is on screen: the colour blends through the frames, the weight changes halfway.
void animateSegmentLabel(Gtk::Label* label, bool selected, bool wasSelected) {
  // With nothing to animate, the label simply keeps the final style segment() created it with.
  if (selected == wasSelected || !ui::animationsEnabled()) return;
  const AppTextStyle from = segmentStyle(wasSelected), to = segmentStyle(selected);
  // The label was created in its new style; it goes back to the old one so that the first frame
  // shows the starting look.
  ui::setTextStyle(label, from);
  // Held by the map handler, so it goes with the label.
  struct Blend {
    ui::Tween tween;
    bool started = false;
    bool halfway = false;
  };
  auto blend = std::make_shared<Blend>();
  label->signal_map().connect([label, blend, from, to] {
    // A widget can be mapped again after being hidden; the exchange lets only the first time start
    // the blend.
    if (std::exchange(blend->started, true)) return;
    const Color a = from.style().color.value_or(Color{}), b = to.style().color.value_or(Color{});
    // A plain pointer, because the blend owns the tween and the tween owns this callback: a shared
    // pointer here would keep the blend alive through itself.
    Blend* self = blend.get();  // the tween stops when the blend goes
    self->tween.start(*label, 250, Curve::linear, [label, self, a, b, to](double v) {
      // The weight has no steps in between, so it switches at 0.5, which is 125 ms into the linear
      // 250 ms. The flag keeps the later frames from setting the style again.
      if (v >= 0.5 && !std::exchange(self->halfway, true)) ui::setTextStyle(label, to);
      if (v >= 1) {
        ui::setTextStyle(label, to);  // drops the blend's colour
        return;
      }
      const Color c = a.mix(b, v);
      PangoAttrList* attrs = pango_attr_list_new();
      // Pango takes 16-bit channels, and 257 stretches 0..255 exactly over them: 255 * 257 =
      // 65535. Alpha is a fraction, so it is multiplied by 65535 itself.
      pango_attr_list_insert(
          attrs, pango_attr_foreground_new(c.red() * 257, c.green() * 257, c.blue() * 257));
      pango_attr_list_insert(
          attrs, pango_attr_foreground_alpha_new(static_cast<guint16>(c.alpha * 65535)));
      gtk_label_set_attributes(label->gobj(), attrs);
      // The label holds its own reference to the list; without this unref every frame would leak
      // one.
      pango_attr_list_unref(attrs);
    });
  });
}

Gtk::Widget* segment(const std::string& label, bool selected, bool wasSelected,
                     std::function<void()> onTap) {
  auto* text =
      ui::text(label, segmentStyle(selected), {.maxLines = 1, .align = ui::TextAlign::center});
  animateSegmentLabel(text, selected, wasSelected);
  // 36 is what the 44 high card leaves after its padding of 4 above and below, and it matches the
  // thumb layer. The width of -1 leaves the segment free to fill its half.
  auto* sized = ui::sized(ui::padding(ui::center(text), Insets::symmetric(8, 0)), -1, 36);
  // The selected segment gets no tap target, so `onChanged` is not called for the mode already
  // shown.
  if (selected) return sized;
  return ui::tap(sized, std::move(onTap), {.name = "auth-mode-" + label});
}

// The thumb under the selected segment, at `position` (0: left, 1: right) of the free width.
struct Thumb {
  double position = 0;
  ui::Tween slide;
};

Gtk::Widget* thumbLayer(AuthMode selected, AuthMode previous) {
  auto thumb = std::make_shared<Thumb>();
  const double to = selected == AuthMode::signup ? 1 : 0;
  const double from = previous == AuthMode::signup ? 1 : 0;
  // Starts where the previous toggle had its thumb, so the switch to this new widget is not
  // visible before the slide.
  thumb->position = from;
  auto* area = ui::paint([thumb](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double width = w / 2;
    // The position scales the free width, not the full one: with w = 300 the thumb is 150 wide,
    // and position 0.5 puts its left edge at 75.
    paint::roundedRect(cr, thumb->position * (w - width), 0, width, h, 10);
    paint::setColor(cr, kBrandGreen);
    cr->fill();
  });
  // The mode did not change, so the thumb stays at rest in its place.
  if (from == to) return area;
  // Slides once the toggle is on screen.
  auto once = std::make_shared<sigc::connection>();
  *once = area->signal_map().connect([thumb, area, once, from, to] {
    // Only the first mapping slides; showing the toggle again later leaves the thumb where it
    // ended.
    once->disconnect();
    thumb->slide.start(*area, 320, Curve::easeOutCubic, [thumb, area, from, to](double v) {
      // Works in both directions: from Sign Up (1) to Login (0), v = 0.25 gives 1 + (0 - 1) * 0.25
      // = 0.75.
      thumb->position = from + (to - from) * v;
      area->queue_draw();
    });
  });
  return area;
}

}  // namespace

Gtk::Widget* authSegmentedToggle(AuthMode selected, std::function<void(AuthMode)> onChanged,
                                 AuthMode previous) {
  auto* row = ui::row({
      ui::expanded(segment("Login", selected == AuthMode::login, previous == AuthMode::login,
                           [onChanged] { onChanged(AuthMode::login); })),
      ui::expanded(segment("Sign Up", selected == AuthMode::signup, previous == AuthMode::signup,
                           [onChanged] { onChanged(AuthMode::signup); })),
  });
  // The thumb layer comes first and the labels second, so the labels lie over the thumb and
  // receive the taps.
  row = ui::stack({ui::sized(thumbLayer(selected, previous), -1, 36), row});
  return ui::sized(ui::card(row, {.radius = 12,
                                  .color = AppColors::container(),
                                  .padding = Insets::all(4),
                                  .border = Border{1, AppColors::border().withOpacityFactor(0.6)}}),
                   -1, 44);
}

Gtk::Widget* authDivider(const std::string& label) {
  const Color grey = Color::hex(0x9E9E9E);
  // A function and not one widget, because a GTK widget can have only one parent and the line is
  // needed on both sides.
  auto line = [grey] {
    return ui::expanded(ui::divider({.thickness = 1, .color = grey.withOpacityFactor(0.3)}));
  };
  return ui::row({line(),
                  ui::padding(ui::text(label, AppTextStyle().text14().medium().color(grey)),
                              Insets::symmetric(16, 0)),
                  line()});
}

Gtk::Widget* authLogo(int size) {
  auto* mark = Assets::images.veltaroLogo.image(
      {.width = static_cast<double>(size), .height = static_cast<double>(size)});
  // The card's fill is fully transparent, so only its border and shadow frame the mark.
  return ui::center(
      ui::card(ui::sized(mark, size, size),
               {.radius = 20,
                .color = Color::argb(0x00000000),
                .padding = Insets::all(2),
                .border = Border{1, kBrandGreen.withOpacityFactor(0.35)},
                .shadows = {Shadow{kBrandGreen.withOpacityFactor(0.25), 0, 4, 16, 0}}}));
}

Gtk::Widget* socialAuthButtons(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching here rebuilds the whole button when the sign-in starts or ends, which swaps the
    // spinner and the label and switches the tap target.
    const bool loading = c.watch(oAuthProvider(SocialAuthType::google)).isLoading();
    Gtk::Widget* content;
    if (loading) {
      auto* spinner = ui::spinner(22, kBrandGreen, 2.5);
      content = ui::center(spinner);
    } else {
      content = ui::center(ui::row(
          {Assets::images.google.image({.width = 24, .height = 24}), ui::gap(12),
           ui::text("Continue with Google", AppTextStyle().text14().medium().poppins().black())}));
    }
    // Its height and corners follow the phone's scale; logo, gap and label stay as drawn.
    auto* button = ui::sized(
        ui::card(content, {.radius = Corners(scaled(10)),
                           .color = Color::hex(0xFFFFFF),
                           .padding = Insets::symmetric(12, 0),
                           .border = Border{1, Color::hex(0x9CA3AF).withOpacityFactor(0.3)}}),
        -1, scaledPx(40));
    // The tap comes after this builder has returned, so it captures the container's address and
    // not the build context `c`.
    ProviderContainer* container = &c.container();
    auto* target =
        ui::tap(button,
                [container] {
                  container->notifier(oAuthProvider(SocialAuthType::google)).signInWithOAuth();
                },
                {.enabled = !loading, .name = "social-google"});
    // Shrinks a little while held (not while its sign-in runs: the target is then disabled) and
    // is back at full size as soon as it is let go.
    return pressScaleMotion(target, target, 0.95, 100, Curve::easeInOut, 0, Curve::easeInOut);
  });
}

}  // namespace veltaro
