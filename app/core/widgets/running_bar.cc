/*
 * Draws a bar in one of three ways: filled to a given share, full and still when animations are
 * off, or as a stretch whose place follows phase_. Changes of sight, spec or value all go through
 * followState, which alone decides whether the frame callback runs. The free functions at the end
 * reach a built bar by dynamic_cast, so they leave other widgets alone.
 */
#include "app/core/widgets/running_bar.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/core/ui/animation.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

// A type of its own, so that a patch carries a fresh bar's look over (the shown one runs on where
// it stands) rather than taking it for a plain drawing area.
class RunningBarArea : public Gtk::DrawingArea, public ui::Patchable {
 public:
  explicit RunningBarArea(const RunningBar& spec)
      : Glib::ObjectBase("VeltaroRunningBar"), spec_(spec) {
    set_name("running-bar");
    set_size_request(-1, spec.height);
    set_hexpand(true);
    // Ticks only while it can be seen and runs; a bar shown again carries on where it stood.
    ui::followSight(*this, [this](bool seen) {
      seen_ = seen;
      followState();
    });
  }
  // The frame callback holds `this`, so it is removed before the members go.
  ~RunningBarArea() override { stopTicking(); }

  // Only the spec is taken over. phase_, startUs_ and tick_ stay, which keeps a running stretch
  // from jumping back to its start.
  void takeFrom(Gtk::Widget& fresh) override {
    auto* from = dynamic_cast<RunningBarArea*>(&fresh);
    if (from == nullptr) return;
    spec_ = from->spec_;
    set_size_request(-1, spec_.height);
    followState();
    queue_draw();
  }

  void setValue(std::optional<double> value) {
    if (value == spec_.value) return;
    spec_.value = value;
    followState();
    queue_draw();
  }

  double phase() const { return phase_; }
  bool ticking() const { return tick_ != 0; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // Corners are held to half the height: a radius of 10 on a bar 4 high draws as 2.
    const double r = std::min(spec_.radius, h / 2);
    if (spec_.track) {
      paint::setColor(cr, *spec_.track);
      paint::roundedRect(cr, 0, 0, w, h, r);
      cr->fill();
    }
    paint::setColor(cr, spec_.color);
    if (spec_.value) {
      // A value of 1.3 fills the whole track; -0.2 becomes 0 and leaves just the track drawn.
      const double width = std::clamp(*spec_.value, 0.0, 1.0) * w;
      if (width <= 0) return true;
      paint::roundedRect(cr, 0, 0, width, h, std::min(r, width / 2));
    } else if (!ui::animationsEnabled()) {
      paint::roundedRect(cr, 0, 0, w, h, r);
    } else {
      const RunningBarSpan span = runningBarSpan(phase_);
      const double left = span.left * w;
      const double width = (span.right - span.left) * w;
      if (width <= 0) return true;
      paint::roundedRect(cr, left, 0, width, h, std::min(r, width / 2));
    }
    cr->fill();
    return true;
  }

 private:
  // The desktop's animation setting is read here at each call; a bar with a value needs no ticks.
  void followState() {
    if (seen_ && !spec_.value && ui::animationsEnabled()) {
      startTicking();
    } else {
      stopTicking();
    }
  }
  void startTicking() {
    if (tick_ != 0) return;
    // Time already run stays run: the phase goes on from where the bar stood.
    const std::int64_t now = ui::animationTimeUs(*this);
    // Sets the start back by the part of the cycle already run: at phase 0.25 it lies a quarter of
    // a cycle before now, so the next tick goes on from about 0.25.
    startUs_ = now - static_cast<std::int64_t>(phase_ * kRunningBarCycleMs * 1000.0);
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
      const double ms = static_cast<double>(ui::animationTimeUs(*this) - startUs_) / 1000.0;
      // A clock reading behind startUs_ counts as 0, and fmod keeps the phase below 1.
      phase_ = std::fmod(std::max(0.0, ms), double(kRunningBarCycleMs)) / kRunningBarCycleMs;
      queue_draw();
      return true;
    });
  }
  void stopTicking() {
    // Zero means no callback is registered, so repeated stops are harmless and a later start can
    // register again.
    if (tick_ == 0) return;
    remove_tick_callback(tick_);
    tick_ = 0;
  }

  RunningBar spec_;
  bool seen_ = false;
  guint tick_ = 0;
  std::int64_t startUs_ = 0;
  double phase_ = 0;
};

}  // namespace

Gtk::Widget* RunningBar::build() const {
  // The bar keeps a copy of this spec, which need not outlive the call.
  auto* bar = Gtk::make_managed<RunningBarArea>(*this);
  bar->show();
  return bar;
}

std::optional<double> runningBarPhase(const Gtk::Widget* widget) {
  auto* bar = dynamic_cast<const RunningBarArea*>(widget);
  if (bar == nullptr) return std::nullopt;
  return bar->phase();
}

void setRunningBarValue(Gtk::Widget* widget, std::optional<double> value) {
  if (auto* bar = dynamic_cast<RunningBarArea*>(widget)) bar->setValue(value);
}

bool runningBarTicking(const Gtk::Widget* widget) {
  auto* bar = dynamic_cast<const RunningBarArea*>(widget);
  return bar != nullptr && bar->ticking();
}

}  // namespace veltaro
