/*
 * Wraps a widget in a container that draws it moved, scaled or faded, to bring it in, take it out
 * or carry a running scale onto it. The entrance and exit functions put the wrapper in its
 * starting state, wait for its first map and then let a tween in the wrapper set offset, scale and
 * opacity frame by frame. Without a duration or with animations off, they return it in its end
 * state at once. Only drawing changes, so the child keeps its full allocation throughout.
 */
#include "app/core/ui/motion_bin.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <algorithm>

#include "app/core/ui/animation.h"

namespace veltaro {

namespace {

// Holds one child and draws it shifted down by `offset` and scaled by `scale` about its centre.
class MotionBin : public Gtk::Box {
 public:
  explicit MotionBin(Gtk::Widget* child) {
    set_name("motion");
    pack_start(*child, true, true);
    show();
  }

  void setOffset(double offset) {
    offset_ = offset;
    queue_draw();
  }
  void setScale(double scale) {
    scale_ = scale;
    queue_draw();
  }
  double scale() const { return scale_; }
  // Lets the drawing reach past the bin's edge while an overshoot scales the child up.
  void allowOvershoot() { overshoot_ = true; }

  ui::Tween tween;
  sigc::connection delay;

  // The pending timer's callback holds a bare pointer to this bin, so it has to go before the bin
  // does.
  ~MotionBin() override { delay.disconnect(); }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Box::on_size_allocate(allocation);
    if (!overshoot_) return;
    // An overshooting curve grows the child about a tenth past its size for a moment.
    const int dx = allocation.get_width() / 8, dy = allocation.get_height() / 8;
    // GTK cuts drawing at the clip, so it is widened by an eighth on each side: an 80x40 bin gets
    // 100x50. Joining the clip already set keeps whatever the child draws outside its own box.
    Gtk::Allocation clip(allocation.get_x() - dx, allocation.get_y() - dy,
                         allocation.get_width() + 2 * dx, allocation.get_height() + 2 * dy);
    clip.join(get_clip());
    set_clip(clip);
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (offset_ == 0 && scale_ == 1) return Gtk::Box::on_draw(cr);
    // A scale of zero has no inverse, and cairo would put the context in an error state.
    if (scale_ < 0.001) return true;  // nothing to draw yet
    cr->save();
    const double cx = get_allocated_width() / 2.0, cy = get_allocated_height() / 2.0;
    // The last transform applies to the child first: centre to the origin, scale, then back with
    // the offset, which therefore stays unscaled. At scale 0.5 in a bin 100 wide, the left edge
    // lands at 25.
    cr->translate(cx, cy + offset_);
    cr->scale(scale_, scale_);
    cr->translate(-cx, -cy);
    const bool handled = Gtk::Box::on_draw(cr);
    cr->restore();
    return handled;
  }

 private:
  double offset_ = 0;
  double scale_ = 1;
  bool overshoot_ = false;
};

// Runs `begin` when `bin` is first mapped, `delayMs` later (only while it is still mapped then).
void onFirstMap(MotionBin* bin, int delayMs, std::function<void()> begin) {
  auto start = [bin, delayMs, begin] {
    if (delayMs <= 0) return begin();
    bin->delay = Glib::signal_timeout().connect(
        [bin, begin] {
          if (bin->get_mapped()) begin();
          return false;
        },
        static_cast<unsigned>(delayMs));
  };
  // A bin already on screen gets no further map signal, so it starts right away.
  if (bin->get_mapped()) return start();
  auto once = std::make_shared<sigc::connection>();
  *once = bin->signal_map().connect([once, start] {
    once->disconnect();
    start();
  });
}

}  // namespace

Gtk::Widget* riseIn(Gtk::Widget* child, int delayMs, bool animate, int durationMs, double distance,
                    Curve curve) {
  auto* bin = Gtk::make_managed<MotionBin>(child);
  if (!animate || durationMs <= 0 || !ui::animationsEnabled()) return bin;
  // Set before the first map, else the child would flash in its final place before the run begins.
  bin->set_opacity(0);
  bin->setOffset(distance);
  onFirstMap(bin, delayMs, [bin, durationMs, distance, curve] {
    bin->tween.start(*bin, durationMs, curve, [bin, distance](double v) {
      bin->set_opacity(std::clamp(v, 0.0, 1.0));
      bin->setOffset(distance * (1 - v));
    });
  });
  return bin;
}

Gtk::Widget* riseInAfter(Gtk::Widget* child, int delayMs, bool animate, int durationMs,
                         double distance, Curve curve) {
  auto* bin = Gtk::make_managed<MotionBin>(child);
  if (!animate || durationMs <= 0 || !ui::animationsEnabled()) return bin;
  bin->set_opacity(0);
  bin->setOffset(distance);
  const int delay = std::max(0, delayMs);
  onFirstMap(bin, 0, [bin, delay, durationMs, distance, curve] {
    const double total = delay + durationMs;
    // The wait is part of the run, so the tween is linear and the curve is applied by hand to the
    // time after it. With a delay of 100 and a duration of 300, t = 0.625 is 250 ms, halfway
    // through the curve.
    bin->tween.start(*bin, delay + durationMs, Curve::linear,
                     [bin, delay, durationMs, distance, curve, total](double t) {
                       const double at = t * total;
                       const double v =
                           at <= delay ? 0.0 : applyCurve(curve, (at - delay) / durationMs);
                       bin->set_opacity(std::clamp(v, 0.0, 1.0));
                       bin->setOffset(distance * (1 - v));
                     });
  });
  return bin;
}

Gtk::Widget* popIn(Gtk::Widget* child, int durationMs, Curve curve, double fromScale, bool fade) {
  auto* bin = Gtk::make_managed<MotionBin>(child);
  if (curve == Curve::easeOutBack || curve == Curve::elasticOut) bin->allowOvershoot();
  if (durationMs <= 0 || !ui::animationsEnabled()) return bin;
  bin->setScale(fromScale);
  if (fade) bin->set_opacity(0);
  onFirstMap(bin, 0, [bin, durationMs, curve, fromScale, fade] {
    bin->tween.start(*bin, durationMs, curve, [bin, fromScale, fade](double v) {
      // A curve may leave 0 to 1: from 0.8, v = 1.1 gives 1.02. The floor keeps a dip below zero
      // from mirroring the child.
      bin->setScale(std::max(0.0, fromScale + (1 - fromScale) * v));
      if (fade) bin->set_opacity(std::clamp(v, 0.0, 1.0));
    });
  });
  return bin;
}

Gtk::Widget* popOut(Gtk::Widget* child, int durationMs, Curve curve, double toScale) {
  auto* bin = Gtk::make_managed<MotionBin>(child);
  if (durationMs <= 0 || !ui::animationsEnabled()) {
    // The end state here is invisible, yet the bin still takes up its room until its holder
    // removes it.
    bin->set_opacity(0);
    return bin;
  }
  onFirstMap(bin, 0, [bin, durationMs, curve, toScale] {
    bin->tween.start(*bin, durationMs, curve, [bin, toScale](double v) {
      bin->setScale(1 + (toScale - 1) * v);
      bin->set_opacity(std::clamp(1 - v, 0.0, 1.0));
    });
  });
  return bin;
}

Gtk::Widget* carriedScale(Gtk::Widget* child, const std::shared_ptr<ui::CarriedTween>& tween,
                          double scale) {
  auto* bin = Gtk::make_managed<MotionBin>(child);
  bin->allowOvershoot();
  tween->aim(scale);
  // Read after aiming, so a bin built during a run starts at the scale the shared tween has
  // reached.
  bin->setScale(tween->value());
  tween->drive(*bin, [bin](double v) { bin->setScale(v); });
  return bin;
}

double drawnCarriedScale(Gtk::Widget* holder) {
  auto* bin = dynamic_cast<MotionBin*>(holder);
  return bin ? bin->scale() : 1;
}

}  // namespace veltaro
