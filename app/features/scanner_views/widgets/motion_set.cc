/*
 * Plays timed haptic patterns and wraps widgets in entrance and press motion. An entrance holder
 * takes its first frame when it is built and starts its tween when first mapped; each tick then
 * asks the frame function for an opacity and a drop, which the draw step applies without touching
 * the layout. The haptic patterns need no widget: their state lives in shared pointers that the
 * pending timer holds.
 */
#include "app/features/scanner_views/widgets/motion_set.h"

#include <gtkmm/bin.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"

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
  // The closure holds `step` itself, so the pattern stays alive between timers until the function
  // is cleared after its last step.
  auto step = std::make_shared<std::function<void()>>();
  *step = [run, step] {
    run->steps[run->next++]();
    if (run->next == run->steps.size()) {
      if (run->done) run->done();
      *step = nullptr;  // ends the cycle between the run and its step
      // Clearing the function drops its captures, so nothing may use `run` or `step` from here on.
      return;
    }
    // Takes one wait fewer than there are steps: {80, 90} runs three steps at 0, 80 and 170 ms.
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
    // Set before the first draw so the child does not flash at rest; its height is not known yet
    // and goes in as 0.
    frame_ = frameAt_(0, 0);
    signal_map().connect([this, totalMs] {
      // A widget that is hidden and shown again is mapped again, which must not replay the run.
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
    // Painted as one group, so overlapping parts fade together instead of showing through each
    // other.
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

Gtk::Widget* FadeSlideIn::build() const {
  const int delay = std::max(0, delayMs);
  // The run spans the delay and the fade: 100 and 360 make 460 ms, so halfway is 230 ms, 130 into
  // the fade.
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
  return pressScaleMotion(target, target, scale, 120, Curve::easeOut, 120, Curve::easeOut);
}

}  // namespace veltaro
