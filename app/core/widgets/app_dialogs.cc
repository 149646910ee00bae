/*
 * Builds the modal message card and the icon that pops in on it. The error notice, the delete
 * question and the plain message all go through `showWithBody`, which hands the window's overlay
 * layer a builder instead of a finished widget, so the card can be made anew on a theme switch.
 * Button actions receive the dialog's handle and may close it with a value, which comes back to
 * the caller through `onClosed`. A flag shared between builds tells the first, animated one from
 * later ones that appear settled.
 */
#include "app/core/widgets/app_dialogs.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/widget_frame_source.h"
#include "app/core/widgets_logic/festive_geometry.h"

namespace veltaro {
namespace {

Color iconColor(DialogType t) {
  switch (t) {
    case DialogType::success:
      return Color::hex(0x4CAF50);
    case DialogType::error:
      return Color::hex(0xFF6F61);
    case DialogType::warning:
      return Color::hex(0xFF9800);
    case DialogType::info:
      return Color::hex(0x009E72);
  }
  return Color::hex(0x009E72);
}

// Overshoots 1 and swings back to it. At t = 0.2 the power is 0.25 and the sine is 1, so the
// result is 1.25. The early returns pin both ends, since the formula only comes near 1 at t = 1.
double elasticOut(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double p = 0.4;
  return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * M_PI / p) + 1;
}

class DialogIcon : public Gtk::DrawingArea {
 public:
  // A settled icon shows whole at once (the dialog built again on a theme switch).
  DialogIcon(DialogType type, int size, bool settled)
      : type_(type), progress_(settled ? 1 : 0), started_(settled) {
    set_size_request(size, size);
  }

 protected:
  // Draws one frame from `progress_` alone. Shapes are laid out in a 60 by 60 space centred on the
  // origin and scaled to the allocated size, so their coordinates hold for any icon size.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    double w = get_allocated_width(), h = get_allocated_height();
    double t = progress_;
    // Grows from half size: an elastic value of 1.25 gives 1.125, so the circle of radius 26
    // reaches 29.25 and still fits the half width of 30.
    double scale = 0.5 + 0.5 * elasticOut(t);
    // The fade runs at twice the speed of the zoom and is complete at half time.
    double opacity = easeIn(std::min(1.0, t * 2));
    cr->translate(w / 2, h / 2);
    cr->scale(scale * w / 60, scale * h / 60);
    // Shape and symbol are painted opaque into a group and faded together at the end. Fading each
    // by itself would let the colour show through the white symbol.
    cr->push_group();
    Color c = iconColor(type_);
    paint::setColor(cr, c);
    if (type_ == DialogType::warning) {
      cr->move_to(0, -25);
      cr->line_to(27, 22);
      cr->line_to(-27, 22);
      cr->close_path();
      cr->set_line_join(Cairo::LINE_JOIN_ROUND);
      cr->set_line_width(6);
      // The wide stroke with round joins gives the triangle its soft corners; the path is kept so
      // that the fill can close the middle.
      cr->stroke_preserve();
      cr->fill();
    } else {
      cr->arc(0, 0, 26, 0, 2 * M_PI);
      cr->fill();
    }
    paint::setColor(cr, Color::hex(0xFFFFFF));
    cr->set_line_width(5);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    switch (type_) {
      case DialogType::success:
        cr->move_to(-11, 1);
        cr->line_to(-3, 9);
        cr->line_to(12, -7);
        cr->stroke();
        break;
      case DialogType::error:
        cr->move_to(0, -13);
        cr->line_to(0, 3);
        cr->stroke();
        cr->arc(0, 12, 3, 0, 2 * M_PI);
        cr->fill();
        break;
      case DialogType::warning:
        cr->move_to(0, -8);
        cr->line_to(0, 6);
        cr->stroke();
        cr->arc(0, 14, 2.8, 0, 2 * M_PI);
        cr->fill();
        break;
      case DialogType::info:
        cr->move_to(0, -2);
        cr->line_to(0, 13);
        cr->stroke();
        cr->arc(0, -11, 3, 0, 2 * M_PI);
        cr->fill();
        break;
    }
    cr->pop_group_to_source();
    cr->paint_with_alpha(opacity);
    return true;
  }
  // Starts the animation on the first map only: `started_` stays set, so an icon hidden and shown
  // again does not replay it. With reduced motion the progress jumps to 1 and no tick is added.
  void on_map() override {
    Gtk::DrawingArea::on_map();
    if (started_) return;
    started_ = true;
    if (reduceMotion()) {
      progress_ = 1;
      return;
    }
    add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
      gint64 now = clock->get_frame_time();
      // Zero means no frame seen yet, so the clock starts at the first frame and not at
      // construction.
      if (start_ == 0) start_ = now;
      // Frame times are in microseconds: 100000 after the start gives 0.2, and 500000 or later is
      // held at 1. Returning false at that point removes the tick callback.
      progress_ = std::min(1.0, (now - start_) / 500000.0);
      queue_draw();
      return progress_ < 1.0;
    });
  }

 private:
  DialogType type_;
  double progress_;
  bool started_;
  gint64 start_ = 0;
};

// The dialogs' icon of a kind, popping in over 500 ms unless settled.
Gtk::Widget* dialogIcon(DialogType type, int size, bool settled) {
  auto* icon = Gtk::make_managed<DialogIcon>(type, size, settled);
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->show();
  return icon;
}

}  // namespace

AppTextStyle AppDialogs::messageStyle() {
  return AppTextStyle::text16Regular().softGray();
}

ui::ModalRef AppDialogs::show(Gtk::Widget* context, const std::string& message,
                              DialogAction primaryAction, const std::string& primaryButtonText,
                              const std::string& title, DialogType type,
                              const std::string& secondaryButtonText,
                              DialogAction onSecondaryButtonPressed,
                              std::function<void(std::any)> onClosed) {
  // The text is created inside the lambda so that each build asks `messageStyle` again and picks
  // up the current theme's colour.
  return showWithBody(
      context,
      [message] { return ui::text(message, messageStyle(), {.align = ui::TextAlign::center}); },
      std::move(primaryAction), primaryButtonText, title, type, secondaryButtonText,
      std::move(onSecondaryButtonPressed), std::move(onClosed));
}

ui::ModalRef AppDialogs::showWithBody(Gtk::Widget* context, std::function<Gtk::Widget*()> body,
                                      DialogAction primaryAction,
                                      const std::string& primaryButtonText,
                                      const std::string& title, DialogType type,
                                      const std::string& secondaryButtonText,
                                      DialogAction onSecondaryButtonPressed,
                                      std::function<void(std::any)> onClosed) {
  ui::OverlayLayer* layer = overlayLayerOf(context);
  if (!layer) return {};
  // Built again on a theme switch, in the new colours, without its opening animations.
  auto opened = std::make_shared<bool>(false);
  // Captures copies, because the layer may call it again long after this function has returned.
  // `opened` is a shared pointer so that every copy of the lambda sees the same flag.
  auto build = [=](ui::ModalRef dialog) -> Gtk::Widget* {
    const bool again = *opened;
    *opened = true;
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // Two buttons get equal widths; a single one takes the whole row.
    buttons->set_homogeneous(true);
    if (!secondaryButtonText.empty()) {
      std::function<void()> secondary;
      // The wrapper is made only when there is an action. Without one the function stays empty,
      // which is how `appButton` knows to draw itself disabled.
      if (onSecondaryButtonPressed) {
        secondary = [dialog, onSecondaryButtonPressed] { onSecondaryButtonPressed(dialog); };
      }
      buttons->pack_start(*appButton(secondaryButtonText, secondary, ButtonType::outline));
    }
    std::function<void()> primary;
    if (primaryAction) primary = [dialog, primaryAction] { primaryAction(dialog); };
    // An error dialog, the delete question included, gives its main button the secondary look.
    buttons->pack_start(
        *appButton(primaryButtonText, primary,
                   type == DialogType::error ? ButtonType::secondary : ButtonType::primary));
    buttons->show();
    auto* content = ui::column({
        dialogIcon(type, 60, again),
        ui::gap(16),
        ui::text(title, AppTextStyle::text20SemiBold().textPrimary(),
                 {.align = ui::TextAlign::center}),
        ui::gap(8),
        body(),
        ui::gap(24),
        buttons,
    });
    auto* card =
        ui::box(ui::padding(content, Insets::all(24)),
                BoxStyle{.color = AppColors::card(),
                         .radius = 16,
                         .shadows = {Shadow{Color::hex(0).withOpacityFactor(0.3), 0, 8, 24, 0}}});
    card->set_name("AppDialog");
    // The card fades in (GTK 3 cannot zoom a widget tree).
    if (!again) ui::fadeInOnMap(*card, 300, Curve::easeInOut);
    return card;
  };
  // `followTheme` is what makes the layer call `build` again.
  return layer->showDialog(build, {.barrierDismissible = true,
                                   .barrierLabel = "Dialog",
                                   .maxWidth = 420,
                                   .surface = false,
                                   .onClosed = std::move(onClosed),
                                   .followTheme = true});
}

ui::ModalRef AppDialogs::showError(Gtk::Widget* context, const std::string& message,
                                   const std::string& title, std::function<void()> onDone) {
  // `onDone` hangs on the closing and not on the button, so it runs after "OK" and after a tap
  // outside alike.
  return show(
      context, message, [](ui::ModalRef d) { d.close(); }, "OK", title, DialogType::error, {}, {},
      [onDone](std::any) {
        if (onDone) onDone();
      });
}

ui::ModalRef AppDialogs::showDeleteConfirmation(Gtk::Widget* context, const std::string& message,
                                                const std::string& title,
                                                std::function<void(bool)> onDone) {
  auto ref = show(
      context, message, [](ui::ModalRef d) { d.close(true); }, "Delete", title, DialogType::error,
      "Cancel", [](ui::ModalRef d) { d.close(false); },
      [onDone](std::any result) {
        // A tap outside delivers an empty value. The pointer form of `any_cast` answers null for
        // it instead of throwing, so the answer stays false.
        bool yes = false;
        if (auto* b = std::any_cast<bool>(&result)) yes = *b;
        if (onDone) onDone(yes);
      });
  // When no dialog could be opened there will be no closing to report, so the caller gets its
  // false here.
  if (!ref.isOpen() && onDone) onDone(false);
  return ref;
}

}  // namespace veltaro
