/*
 * Animates scanner rows, skeletons, values and numbers by wrapping them in widgets that draw or
 * rebuild themselves over time. Each tween starts when its widget is first mapped and runs
 * linearly; the easing lies in the motion functions, which take elapsed milliseconds. Since pages
 * rebuild their widgets, the optional memories carry over what was already played or counted. When
 * animations are off, the end state is set at build time and no tween starts.
 */
#include "app/features/scanner_views/widgets/scanner_effects.h"

#include <gtkmm/bin.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/toolkit.h"
#include "app/features/scanner_views/utils/scanner_motion.h"

namespace veltaro {

namespace {

// Draws its skeleton, then a light band over the skeleton's own painted shapes only.
class Shimmer : public Gtk::Bin {
 public:
  Shimmer() {
    set_has_window(false);
    if (scannerReduceMotion()) return;
    ui::attachPulse(*this, [this](double ms) {
      // Wraps the running time to 0..1: with a period of 1400 ms, 2100 ms leaves 700 and gives
      // 0.5.
      value_ = std::fmod(ms, static_cast<double>(kScannerShimmerMs)) / kScannerShimmerMs;
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->push_group();
    Gtk::Bin::on_draw(cr);
    // The gradient runs from (s - 1, -0.3) to (s + 1, 0.3) in the child's -1..1 space.
    const double s = scannerShimmerShift(value_);
    // Maps -1..1 to pixels: at a shift of 0, a skeleton of 200 by 100 gets a gradient from (0, 35)
    // to (200, 65), which gives the band its slant.
    auto toX = [w](double a) { return (a + 1) / 2 * w; };
    auto toY = [h](double a) { return (a + 1) / 2 * h; };
    auto band = Cairo::LinearGradient::create(toX(s - 1), toY(-0.3), toX(s + 1), toY(0.3));
    const Color edge = AppColors::border();
    const Color light = AppColors::textTertiary().withOpacityFactor(0.35);
    auto stop = [&](double at, Color c) {
      band->add_color_stop_rgba(at, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
    };
    stop(0.35, edge);
    stop(0.5, light);
    stop(0.65, edge);
    // ATOP keeps the group's own alpha, so the gaps between the shapes stay clear. Beyond its
    // stops the gradient goes on in the edge colour, the one `ScannerBone` is painted in.
    cr->set_operator(Cairo::OPERATOR_ATOP);
    cr->set_source(band);
    cr->paint();
    cr->set_operator(Cairo::OPERATOR_OVER);
    cr->pop_group_to_source();
    cr->paint();
    return true;
  }

 private:
  double value_ = 0;
};

// Holds what the builder drew for the value now shown, drawing again as the value grows.
class Grow : public Gtk::Bin {
 public:
  Grow(double value, std::function<Gtk::Widget*(double)> builder, int durationMs, int delayMs)
      : builder_(std::move(builder)) {
    set_has_window(false);
    if (scannerReduceMotion()) {
      draw(value);
      return;
    }
    // Draws the start value at once, so the widget has content and a size before it is mapped.
    draw(0);
    signal_map().connect([this, value, durationMs, delayMs] {
      if (started_) return;
      started_ = true;
      // Negative times count as 0. A delay of 200 and a duration of 800 run for 1000 ms, so t =
      // 0.5 hands over 500 ms.
      const int total = std::max(0, durationMs) + std::max(0, delayMs);
      tween_.start(*this, total, Curve::linear,
                   [this, value, durationMs, delayMs, total](double t) {
                     draw(scannerGrowValue(value, durationMs, delayMs, t * total));
                   });
    });
  }

 private:
  void draw(double v) {
    // Ticks that leave the value unchanged do not rebuild the child; `shown_` lets the first draw
    // through even though `drawn_` starts at 0.
    if (shown_ && v == drawn_) return;
    // A `Gtk::Bin` holds one child, so the old one has to go before the next is added.
    if (Gtk::Widget* old = get_child()) ui::discard(old);
    Gtk::Widget* next = builder_ ? builder_(v) : ui::gap(0);
    add(*next);
    next->show();
    drawn_ = v;
    shown_ = true;
  }

  std::function<Gtk::Widget*(double)> builder_;
  double drawn_ = 0;
  bool shown_ = false;
  bool started_ = false;
  ui::Tween tween_;
};

// A label that rewrites its text on each tick; with equal ends it sets the text once and connects
// nothing.
class CountUp : public Gtk::Label {
 public:
  CountUp(double from, double to, std::function<std::string(double)> format)
      : format_(std::move(format)) {
    set_text(text(from));
    if (from == to) return;
    signal_map().connect([this, from, to] {
      if (started_) return;
      started_ = true;
      tween_.start(*this, kScannerCountUpMs, Curve::linear, [this, from, to](double t) {
        set_text(text(scannerCountUpValue(from, to, t * kScannerCountUpMs)));
      });
    });
  }

 private:
  // Without a format, `std::to_string` prints six decimals: 12 reads "12.000000".
  std::string text(double v) const { return format_ ? format_(v) : std::to_string(v); }

  std::function<std::string(double)> format_;
  bool started_ = false;
  ui::Tween tween_;
};

}  // namespace

bool scannerReduceMotion() {
  return !ui::animationsEnabled();
}

Gtk::Widget* ScannerReveal::build() const {
  // The order matters: with motion off, `firstTime` is not called and the key stays unplayed.
  // Otherwise the key is marked at build time, before the row is shown.
  const bool play = !scannerReduceMotion() && (!memory || memory->firstTime(key));
  const int i = index, step = stepMs, most = maxStagger;
  const double drop = offset;
  return motionEntrance(
      child, scannerRevealDelayMs(i, step, most) + kScannerRevealMs,
      [i, step, most, drop](double elapsed, int) {
        return scannerRevealFrame(i, elapsed, step, most, drop);
      },
      play);
}

Gtk::Widget* ScannerShimmer::build() const {
  auto* shimmer = Gtk::make_managed<Shimmer>();
  shimmer->add(*child);
  child->show();
  shimmer->show();
  return ui::named(shimmer, "scanner-shimmer");
}

Gtk::Widget* ScannerPressable::build() const {
  auto* target = ui::tap(child,
                         [fn = onTap] {
                           // The impact comes before the callback, and also when there is none.
                           ui::Haptics::lightImpact();
                           if (fn) fn();
                         },
                         {.name = name});
  if (scannerReduceMotion()) return target;
  return pressScaleMotion(target, target, scale, 90, Curve::easeOut, 220, Curve::easeOutBack);
}

Gtk::Widget* ScannerGrow::build() const {
  auto* grow = Gtk::make_managed<Grow>(value, builder, durationMs, delayMs);
  grow->show();
  return grow;
}

Gtk::Widget* ScannerCountUp::build() const {
  double from = scannerReduceMotion() ? value : 0;
  if (memory) {
    auto last = memory->shown.find(key);
    if (last != memory->shown.end() && !scannerReduceMotion()) from = last->second;
    // Stores the target, not the number on screen: after 40, a value of 55 counts from 40 to 55,
    // and building 55 again shows it at rest.
    memory->shown[key] = value;
  }
  auto* label = Gtk::make_managed<CountUp>(from, value, format);
  ui::setTextStyle(label, style);
  // Its text starts where the label does, like every other text of a stat.
  label->set_xalign(0);
  label->show();
  return label;
}

}  // namespace veltaro
