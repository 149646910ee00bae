#include "app/core/widgets/app_snack_bar.h"

#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/bin.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <deque>

#include "app/core/state/timer_source.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets_logic/festive_geometry.h"

namespace veltaro {

AppSnackBarTheme AppSnackBar::theme;

namespace {

struct OverlayArgs {
  MessageAnchor where;
  std::string message;
  std::string icon;
  Color background;
  double radius = 16;
  SnackBarAnimation animation = SnackBarAnimation::slide;
  int animationMs = 300;
  int displayMs = 3000;
};

struct Module {
  ui::OverlayEntry current;
  std::string currentMessage;
  Timer timer;
  Timer nextDelay;
  std::deque<OverlayArgs> pending;
  std::size_t dropped = 0;
};

Module& module() {
  static Module m;
  return m;
}

bool mounted(Gtk::Widget* w) {
  if (!w) return false;
  auto* top = w->get_toplevel();
  return top && top->get_is_toplevel() && w->get_realized();
}

void removeCurrent();

// Holds a bar and draws it moved up by `lift` pixels: a slide moves the picture, never the bar's
// place, so the overlay keeps laying the bar out at its own size while it comes down. Its drawing
// area reaches up past the window's top edge, where a slide starts.
class SlideDownHolder : public Gtk::Bin {
 public:
  SlideDownHolder() { set_has_window(false); }
  void setLift(double lift) {
    lift_ = lift;
    queue_draw();
  }
  double lift() const { return lift_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Bin::on_size_allocate(allocation);
    Gtk::Allocation clip = get_clip();
    const int reach = allocation.get_y() + 2 * allocation.get_height();
    clip.set_height(clip.get_height() + reach);
    clip.set_y(clip.get_y() - reach);
    set_clip(clip);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    cr->translate(0, -lift_);
    const bool done = Gtk::Bin::on_draw(cr);
    cr->restore();
    return done;
  }

 private:
  double lift_ = 0;
};

// Plays the entrance: a fade, or a slide down from 1.5 times the bar's height above its place.
// Answers the widget to put in the overlay (for a slide, the bar in its holder).
Gtk::Widget* animateIn(Gtk::Widget* bar, SnackBarAnimation kind, int ms, int restTop) {
  if (kind == SnackBarAnimation::none || ms <= 0) return bar;
  if (kind == SnackBarAnimation::fade) {
    ui::fadeInOnMap(*bar, ms, Curve::easeOut);
    return bar;
  }
  auto* holder = Gtk::make_managed<SlideDownHolder>();
  holder->add(*bar);
  holder->show();
  holder->set_name("AppSnackBarSlide");
  auto tween = std::make_shared<ui::Tween>();
  // Starts at the first frame the holder is drawn in, once its height is known.
  holder->signal_map().connect(
      [holder, tween, ms, restTop] {
        if (tween->running()) return;
        holder->setLift(1e4);  // out of sight until the first frame places it
        tween->start(*holder, ms, Curve::easeOutCubic, [holder, restTop](double v) {
          const int h = std::max(1, holder->get_allocated_height());
          holder->setLift((1.5 * h + restTop) * (1 - v));
        });
      },
      true);
  // The tween lives as long as the holder.
  holder->signal_unmap().connect([tween] { tween->stop(); });
  return holder;
}

void showFromArgs(const OverlayArgs& args) {
  Module& m = module();
  Gtk::Widget* context = args.where.widget();
  ui::OverlayLayer* layer = mounted(context) ? overlayLayerOf(context) : nullptr;
  if (!layer) {
    // The requesting screen is gone: go on with the next bar, if any.
    if (!m.pending.empty()) {
      OverlayArgs next = m.pending.front();
      m.pending.pop_front();
      showFromArgs(next);
    }
    return;
  }
  const Color white = Color::hex(0xFFFFFF);
  auto* close =
      ui::tap(ui::padding(ui::icon("x", 18, white), Insets::all(4)), [] { removeCurrent(); },
              {.style = InteractiveStyle{.box = BoxStyle{.radius = 20},
                                         .hoverOverlay = white.withOpacityFactor(0.12),
                                         .pressedOverlay = white.withOpacityFactor(0.2)},
               .tooltip = "Close",
               .name = "snack-bar-close"});
  auto* body = ui::row(
      {ui::icon(args.icon, 20, white), ui::gap(10),
       ui::expanded(ui::text(args.message, AppTextStyle().size(14).medium().white())), close});
  auto* bar = ui::box(
      body, BoxStyle{.color = args.background,
                     .radius = args.radius,
                     .padding = Insets::symmetric(16, 12),
                     .shadows = {Shadow{Color::hex(0).withOpacityFactor(0.25), 0, 4, 12, 0}}});
  bar->set_name("AppSnackBar");
  Gtk::Widget* shown = animateIn(bar, args.animation, args.animationMs, 12);
  m.current = layer->insert(
      shown, {.alignment = ui::Alignment::topCenter, .margin = Insets::only(12, 16, 0, 16)});
  shown->set_halign(Gtk::ALIGN_FILL);
  shown->set_valign(Gtk::ALIGN_START);
  m.currentMessage = args.message;
  m.timer.start(std::chrono::milliseconds(args.displayMs), [] { removeCurrent(); });
}

void removeCurrent() {
  Module& m = module();
  m.timer.cancel();
  if (m.current.mounted()) m.current.remove();
  m.current = {};
  m.currentMessage.clear();
  if (m.pending.empty() || m.nextDelay.pending()) return;
  m.nextDelay.start(std::chrono::milliseconds(150), [] {
    Module& mm = module();
    if (!mm.pending.empty() && !mm.current.mounted()) {
      OverlayArgs next = mm.pending.front();
      mm.pending.pop_front();
      showFromArgs(next);
    }
  });
}

}  // namespace

AppSnackBarConfig AppSnackBarTheme::resolve(SnackBarType type) {
  switch (type) {
    case SnackBarType::success:
      return {Color::hex(0x2E7D32), "circle-check"};
    case SnackBarType::error:
      return {Color::hex(0xC62828), "circle-alert"};
    case SnackBarType::warning:
      return {Color::hex(0xE65100), "triangle-alert"};
    case SnackBarType::info:
      return {Color::hex(0x003249), "info"};
  }
  return {Color::hex(0x003249), "info"};
}

void AppSnackBar::show(const MessageAnchor& where, const std::string& message, SnackBarType type) {
  AppSnackBarConfig config = AppSnackBarTheme::resolve(type);
  OverlayArgs args{
      where,        message,         config.icon,       config.background,
      theme.radius, theme.animation, theme.animationMs, theme.displayMs.value_or(3000)};
  Module& m = module();
  // A bar waiting out the short pause between two bars counts as showing.
  if (m.current.mounted() || m.nextDelay.pending()) {
    m.pending.push_back(std::move(args));
  } else {
    showFromArgs(args);
  }
}

void AppSnackBar::clearQueue() {
  Module& m = module();
  m.pending.clear();
  m.nextDelay.cancel();
  removeCurrent();
}

std::optional<std::string> AppSnackBar::currentMessage() {
  Module& m = module();
  if (!m.current.mounted()) return std::nullopt;
  return m.currentMessage;
}

Gtk::Widget* AppSnackBar::currentBar() {
  Module& m = module();
  return m.current.mounted() ? m.current.widget() : nullptr;
}

std::size_t AppSnackBar::queued() {
  return module().pending.size();
}

std::size_t AppSnackBar::dropped() {
  return module().dropped;
}

namespace {
// A bar whose anchor is gone (its widget freed, its page disposed) is dropped.
void showIfOverlayAvailable(const MessageAnchor& where, const std::string& message,
                            SnackBarType type) {
  Gtk::Widget* context = where.widget();
  if (context == nullptr) ++module().dropped;
  if (!mounted(context) || !overlayLayerOf(context)) return;
  AppSnackBar::clearQueue();
  ui::Haptics::lightImpact();
  AppSnackBar::show(where, message, type);
}
}  // namespace

void SnackBarExtension::showSnackBar(const MessageAnchor& a, const std::string& m) {
  showIfOverlayAvailable(a, m, SnackBarType::info);
}
void SnackBarExtension::showSuccessSnackBar(const MessageAnchor& a, const std::string& m) {
  showIfOverlayAvailable(a, m, SnackBarType::success);
}
void SnackBarExtension::showWarningSnackBar(const MessageAnchor& a, const std::string& m) {
  showIfOverlayAvailable(a, m, SnackBarType::warning);
}
void SnackBarExtension::showErrorSnackBar(const MessageAnchor& a, const std::string& m) {
  showIfOverlayAvailable(a, m, SnackBarType::error);
}

}  // namespace veltaro
