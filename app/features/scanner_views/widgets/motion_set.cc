#include "app/features/scanner_views/widgets/motion_set.h"

#include <gtkmm/bin.h>
#include <gtkmm/container.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

using std::chrono::milliseconds;

// Runs `steps` in order, `waits[i]` apart, on the app's timers; each call stands on its own.
void playPattern(std::vector<void (*)()> steps, std::vector<int> waits,
                 std::function<void()> done) {
  struct Run {
    std::vector<void (*)()> steps;
    std::vector<int> waits;
    std::function<void()> done;
    std::size_t next = 0;
  };
  auto run = std::make_shared<Run>(Run{std::move(steps), std::move(waits), std::move(done)});
  auto step = std::make_shared<std::function<void()>>();
  *step = [run, step] {
    run->steps[run->next++]();
    if (run->next == run->steps.size()) {
      if (run->done) run->done();
      *step = nullptr;  // ends the cycle between the run and its step
      return;
    }
    const auto wait = milliseconds(run->waits[run->next - 1]);
    TimerSource::app()->startTimer(wait, [step] {
      if (*step) (*step)();
    });
  };
  (*step)();
}

// Draws its child faded and lowered while its entrance runs.
class Entrance : public Gtk::Bin {
 public:
  Entrance(int totalMs, EntranceFrame frame, bool play) : frameAt_(std::move(frame)) {
    set_has_window(false);
    if (!play) return;
    frame_ = frameAt_(0, 0);
    signal_map().connect([this, totalMs] {
      if (started_) return;
      started_ = true;
      tween_.start(
          *this, totalMs, Curve::linear,
          [this, totalMs](double t) {
            frame_ = frameAt_(t * totalMs, get_allocated_height());
            queue_draw();
          },
          [this] {
            frame_ = {1, 0};
            queue_draw();
          });
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (frame_.opacity >= 1 && frame_.dropPx == 0) return Gtk::Bin::on_draw(cr);
    if (frame_.opacity <= 0) return true;
    cr->save();
    cr->translate(0, frame_.dropPx);
    cr->push_group();
    Gtk::Bin::on_draw(cr);
    cr->pop_group_to_source();
    cr->paint_with_alpha(frame_.opacity);
    cr->restore();
    return true;
  }

 private:
  EntranceFrame frameAt_;
  bool started_ = false;
  MotionFrame frame_{1, 0};
  ui::Tween tween_;
};

// Paints a soft diagonal band of `color` over its child, moved across once per cycle.
class Sheen : public Gtk::Bin {
 public:
  Sheen(double radius, Color color, double opacity, int durationMs)
      : radius_(radius), color_(color), opacity_(opacity), durationMs_(durationMs) {
    set_has_window(false);
    ui::attachPulse(*this, [this](double ms) {
      value_ = std::fmod(ms, static_cast<double>(durationMs_)) / durationMs_;
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    Gtk::Bin::on_draw(cr);
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->save();
    paint::roundedRect(cr, 0, 0, w, h, radius_);
    cr->clip();
    const double dx = sheenSlide(value_) * w;
    auto band = Cairo::LinearGradient::create(dx, 0, w + dx, h);
    const Color c = color_;
    band->add_color_stop_rgba(0.35, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
    band->add_color_stop_rgba(0.5, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, opacity_);
    band->add_color_stop_rgba(0.65, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
    cr->set_source(band);
    cr->paint();
    cr->restore();
    return true;
  }

 private:
  double radius_;
  Color color_;
  double opacity_;
  int durationMs_;
  double value_ = 0;
};

}  // namespace

void PremiumHaptics::success(std::function<void()> done) {
  playPattern({&ui::Haptics::lightImpact, &ui::Haptics::mediumImpact, &ui::Haptics::heavyImpact},
              {80, 90}, std::move(done));
}

void PremiumHaptics::confirm(std::function<void()> done) {
  playPattern({&ui::Haptics::mediumImpact, &ui::Haptics::lightImpact}, {60}, std::move(done));
}

Gradient premiumAccentGradient(Color color) {
  // 135 degrees: from the top left corner to the bottom right one.
  return Gradient{.colors = premiumAccentColors(color), .angle = 135};
}

Gtk::Widget* motionEntrance(Gtk::Widget* child, int totalMs, EntranceFrame frame, bool play) {
  auto* holder =
      Gtk::make_managed<Entrance>(totalMs, std::move(frame), play && ui::animationsEnabled());
  holder->add(*child);
  child->show();
  holder->show();
  return holder;
}

Gtk::Widget* pressScaleMotion(Gtk::Widget* content, Gtk::Widget* target, double scale, int downMs,
                              Curve down, int upMs, Curve up) {
  if (scale == 1) return content;
  // The content draws itself scaled about its centre: it keeps its place, name and input area.
  struct Press {
    double scale = 1;
    ui::Tween tween;
  };
  auto press = std::make_shared<Press>();
  content->set_data("veltaro-press-scale", &press->scale);
  content->signal_draw().connect(
      [content, press](const Cairo::RefPtr<Cairo::Context>& cr) {
        if (press->scale == 1) return false;
        const double cx = content->get_allocated_width() / 2.0;
        const double cy = content->get_allocated_height() / 2.0;
        cr->translate(cx, cy);
        cr->scale(press->scale, press->scale);
        cr->translate(-cx, -cy);
        return false;
      },
      false);
  auto toward = [content, press](double goal, int ms, Curve curve) {
    const double from = press->scale;
    press->tween.start(*content, ms, curve, [content, press, from, goal](double v) {
      press->scale = from + (goal - from) * v;
      content->queue_draw();
    });
  };
  target->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  target->signal_button_press_event().connect(
      [target, toward, scale, downMs, down](GdkEventButton* e) {
        if (e->button == 1 && target->is_sensitive()) toward(scale, downMs, down);
        return false;
      },
      false);
  auto release = [press, toward, upMs, up] {
    if (press->scale != 1 || press->tween.running()) toward(1, upMs, up);
  };
  target->signal_button_release_event().connect(
      [release](GdkEventButton*) {
        release();
        return false;
      },
      false);
  // A press dragged away and let go elsewhere, or a grab taken away, cancels the tap.
  target->signal_grab_broken_event().connect(
      [release](GdkEventGrabBroken*) {
        release();
        return false;
      },
      false);
  // A gesture above that takes the pointer (a sideways swipe) lets go through
  // releasePressScales: this release never sees the button come up.
  content->set_data("veltaro-press-release", new std::function<void()>(release),
                    [](void* p) { delete static_cast<std::function<void()>*>(p); });
  return content;
}

void releasePressScales(Gtk::Widget* root) {
  if (root == nullptr) return;
  if (auto* release = static_cast<std::function<void()>*>(root->get_data("veltaro-press-release")))
    (*release)();
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    container->forall([](Gtk::Widget& child) { releasePressScales(&child); });
  }
}

double drawnPressScale(Gtk::Widget* widget) {
  if (widget == nullptr) return 1;
  const auto* scale = static_cast<const double*>(widget->get_data("veltaro-press-scale"));
  return scale != nullptr ? *scale : 1;
}

Gtk::Widget* SheenSweep::build() const {
  if (!enabled) return child;
  auto* sheen = Gtk::make_managed<Sheen>(borderRadius, color, opacity, durationMs);
  sheen->add(*child);
  child->show();
  sheen->show();
  return sheen;
}

Gtk::Widget* FadeSlideIn::build() const {
  const int delay = std::max(0, delayMs);
  return motionEntrance(child, delay + durationMs,
                        [delay, duration = durationMs, offset = offset](double elapsed, int) {
                          return fadeSlideInFrame(elapsed, delay, duration, offset);
                        });
}

Gtk::Widget* PressableScale::build() const {
  const bool interactive = enabled && static_cast<bool>(onTap);
  if (!interactive) return child;
  auto* target = ui::tap(child, onTap, {.name = name});
  if (haptic) {
    target->signal_pressed().connect([] { ui::Haptics::selectionClick(); });
  }
  return pressScaleMotion(target, target, scale);
}

}  // namespace veltaro
