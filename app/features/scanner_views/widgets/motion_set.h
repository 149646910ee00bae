#pragma once

// The touch feedback and motion shared by feature screens: the success and confirm haptic
// patterns, the accent gradient, a delayed fade-and-rise entrance, a press-to-shrink wrapper,
// and the drawn entrance every staggered list builds on (the sheen sweeping across a surface is
// the kit's, app/core/widgets/sheen_sweep.h). Every run goes on the app's animation time (tests
// move it by hand).

#include <functional>
#include <set>
#include <string>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/press_scale.h"
#include "app/core/utils/curves.h"
#include "app/core/widgets/sheen_sweep.h"
#include "app/features/scanner_views/utils/scanner_motion.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct PremiumHaptics {
  PremiumHaptics() = delete;
  // Light impact, 80 ms, medium impact, 90 ms, heavy impact; `done` after the last.
  static void success(std::function<void()> done = {});
  // Medium impact, 60 ms, light impact; `done` after the last.
  static void confirm(std::function<void()> done = {});
};

// From the colour mixed 18 % toward white at the top left to the colour at the bottom right.
Gradient premiumAccentGradient(Color color);

// Which entrances have played under a key, kept by a page so a rebuilt list does not replay
// them.
struct MotionMemory {
  std::set<std::string> played;
  // Whether `key` still has to play (and marks it played); an empty key always plays.
  bool firstTime(const std::string& key) { return key.empty() || played.insert(key).second; }
};

// An entrance drawn by `frame(elapsedMs, childHeight)` over one run of `totalMs`, started when
// the child is first shown; without `play` (animations off, or already played) the child
// shows at rest.
using EntranceFrame = std::function<MotionFrame(double elapsedMs, int childHeight)>;
Gtk::Widget* motionEntrance(Gtk::Widget* child, int totalMs, EntranceFrame frame, bool play = true);

// `delayMs` after it is first shown, the child fades in over `durationMs` (ease-out-cubic)
// while rising `offset` px into place.
struct FadeSlideIn {
  Gtk::Widget* child = nullptr;
  int delayMs = 0;
  double offset = 10;
  int durationMs = 360;
  Gtk::Widget* build() const;
};

// A tap target over the whole child that shrinks to `scale` while held (120 ms, ease-out, and back)
// and gives a selection click on the press when `haptic`; without `onTap` or when not enabled it
// takes no taps and does not shrink.
struct PressableScale {
  Gtk::Widget* child = nullptr;
  std::function<void()> onTap;
  double scale = 0.97;
  bool haptic = true;
  bool enabled = true;
  std::string name;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
