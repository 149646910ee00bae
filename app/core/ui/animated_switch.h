#pragma once

#include <cairomm/surface.h>
#include <glib.h>
#include <gtkmm/box.h>

#include <memory>
#include <string>

#include "app/core/ui/animation.h"
#include "app/core/utils/curves.h"

namespace veltaro::ui {

// What a switch showed last, kept by its page across rebuilds: the key of its child and, once
// the switch went away, a picture of that child. A rebuilt switch with another key (built
// within a second) fades the picture out while its own child comes in.
struct SwitchMemory {
  std::string key;
  Cairo::RefPtr<Cairo::ImageSurface> picture;
  gint64 releasedAt = 0;  // monotonic time (µs) of the picture
};

struct AnimatedSwitchOptions {
  int durationMs = 300;
  Curve inCurve = Curve::linear;   // the incoming child, 0 -> 1
  Curve outCurve = Curve::linear;  // the outgoing picture, run back from 1 -> 0
  // The incoming child rises from this fraction of its height below its place while it fades
  // in; the outgoing picture sinks the same way while it fades out.
  double slideFraction = 0.06;
  std::shared_ptr<SwitchMemory> memory;
};

// Shows `child` under `key`. When it replaces a child of another key (see SwitchMemory), the two
// cross-fade top-centred over `durationMs`. The switch asks the size of its own child; the
// picture of the old one is drawn over the space below when it was taller.
class AnimatedSwitch : public Gtk::Box {
 public:
  AnimatedSwitch(std::string key, Gtk::Widget* child, AnimatedSwitchOptions options);
  ~AnimatedSwitch() override;

  bool animating() const { return static_cast<bool>(outgoing_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_map() override;
  void on_unmap() override;

 private:
  std::string key_;
  AnimatedSwitchOptions options_;
  Tween tween_;
  Cairo::RefPtr<Cairo::ImageSurface> outgoing_;
  double progress_ = 1;
  int width_ = 0;
  int height_ = 0;
};

// A managed, shown AnimatedSwitch.
AnimatedSwitch* animatedSwitch(std::string key, Gtk::Widget* child, AnimatedSwitchOptions options);

}  // namespace veltaro::ui
