#pragma once

#include <glib.h>
#include <gtkmm/bin.h>

#include <memory>

#include "app/core/ui/animation.h"
#include "app/core/utils/curves.h"

namespace veltaro::ui {

// The height an animated-size container last had, kept by its page across rebuilds: a rebuilt
// container that finds it (left within the last second) grows or shrinks from that height
// instead of jumping to its new one.
struct SizeMemory {
  int height = -1;
  gint64 releasedAt = 0;  // monotonic time (µs) at which the container holding it went away
};

struct AnimatedSizeOptions {
  int durationMs = 200;
  Curve curve = Curve::linear;
  // Where the child sits while the height is between two sizes (the rest is clipped).
  enum class Align { top, center } align = Align::center;
  std::shared_ptr<SizeMemory> memory;  // optional
};

// Holds one child; when the child's natural height changes, its own height follows over
// `durationMs` on `curve`, the child laid out at its natural height and clipped meanwhile.
// The width is the child's. At rest the container asks exactly what its child asks and keeps no
// size request of its own. With animations off every change is immediate.
class AnimatedSize : public Gtk::Bin {
 public:
  AnimatedSize(Gtk::Widget* child, AnimatedSizeOptions options);
  ~AnimatedSize() override;

  bool animating() const { return animating_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;

 private:
  int shownHeight(int childNatural) const;
  // Size requests are const in the toolkit, but a change of the child's height seen there starts
  // the move (before a frame is drawn at the new height).
  void animateFrom(int height) const;

  AnimatedSizeOptions options_;
  mutable Tween tween_;
  mutable bool animating_ = false;
  mutable double progress_ = 1;
  mutable int from_ = 0;
  // The child's natural height at the allocated width (-1 before the first allocation).
  mutable int target_ = -1;
  int width_ = -1;
  int height_ = -1;
};

// A managed, shown AnimatedSize around `child`.
AnimatedSize* animatedSize(Gtk::Widget* child, AnimatedSizeOptions options);

}  // namespace veltaro::ui
