#pragma once

// The scanner pages' shared motion: staggered row entrances, the shimmer of loading skeletons,
// press-to-shrink cards, values that grow into place and numbers that count up. Each gives way
// to the desktop's setting that turns animations off: then the end state shows at once.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/theme/app_text_style.h"
#include "app/features/scanner_views/widgets/motion_set.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Whether the desktop asks apps to turn animations off.
bool scannerReduceMotion();

// A row fading in and rising `offset` px into place, `step` × its index (held to
// 0..maxStagger) after it is first shown. With `memory`, a row that already played under `key`
// shows at rest.
struct ScannerReveal {
  int index = 0;
  Gtk::Widget* child = nullptr;
  int stepMs = 45;
  int maxStagger = 8;
  double offset = 14;
  std::shared_ptr<MotionMemory> memory;
  std::string key;
  Gtk::Widget* build() const;
};

// A soft slanted light band crossing a loading skeleton every 1.4 s, drawn only over the
// skeleton's own shapes.
struct ScannerShimmer {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

// A card that shrinks to `scale` while held (90 ms, ease-out) and springs back (220 ms,
// ease-out-back); a tap gives a light impact, then `onTap`.
struct ScannerPressable {
  Gtk::Widget* child = nullptr;
  std::function<void()> onTap;
  double scale = 0.975;
  std::string name;
  Gtk::Widget* build() const;
};

// A value grown from 0 to `value` after `delayMs`, over `durationMs` (ease-out-cubic); the
// builder draws each step.
struct ScannerGrow {
  double value = 0;
  std::function<Gtk::Widget*(double)> builder;
  int durationMs = 800;
  int delayMs = 0;
  Gtk::Widget* build() const;
};

// The numbers last counted under a key, so a rebuilt count runs on from the one shown.
struct ScannerCountMemory {
  std::map<std::string, double> shown;
};

// A number text counting up from 0 (or from the one last shown under `key`) to `value` over
// 900 ms (ease-out-cubic).
struct ScannerCountUp {
  double value = 0;
  std::function<std::string(double)> format;
  AppTextStyle style;
  std::shared_ptr<ScannerCountMemory> memory;
  std::string key;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
