/*
 * Passes its child's size through until the child's height changes, then asks for heights in
 * between while a tween runs. A height request at the current width notices the change and starts
 * the tween; each tick queues a resize, so the next request and allocation use the new progress.
 * Allocation records the width, height and target that later requests compare against, so nothing
 * moves before the first one. Shared memory carries the last height to a container mapped soon
 * after another was unmapped.
 */
#include "app/core/ui/animated_size.h"

#include <algorithm>
#include <cmath>

namespace veltaro::ui {

namespace {

// A container rebuilt later than this after its predecessor went starts at its own height.
constexpr gint64 kHandoverUs = 1'000'000;

}  // namespace

AnimatedSize::AnimatedSize(Gtk::Widget* child, AnimatedSizeOptions options)
    : options_(std::move(options)) {
  set_name("animated-size");
  add(*child);
}

AnimatedSize::~AnimatedSize() = default;

Gtk::SizeRequestMode AnimatedSize::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void AnimatedSize::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    child->get_preferred_width(minimum, natural);
  }
}

void AnimatedSize::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void AnimatedSize::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  child->get_preferred_height(minimum, natural);
  // Minimum and natural are both the in-between height, which leaves the parent no range to pick
  // from.
  if (animating_) minimum = natural = shownHeight(natural);
}

void AnimatedSize::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                        int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  child->get_preferred_height_for_width(width, minimum, natural);
  // A new height of the child at the width it has now: move there from the height shown.
  if (width == width_ && target_ >= 0 && natural != target_) {
    // Stored even when no move starts, so asking again finds no change. During a run the new
    // height only shifts the end point; start and progress stay.
    target_ = natural;
    if (!animating_ && height_ >= 0 && height_ != natural && get_mapped() &&
        options_.durationMs > 0 && animationsEnabled()) {
      animateFrom(height_);
    }
  }
  if (animating_) minimum = natural = shownHeight(natural);
}

// From 100 towards a child of 200 at progress 0.25 gives 125. The floor of 0 covers progress above
// 1 while shrinking.
int AnimatedSize::shownHeight(int childNatural) const {
  const double h = from_ + (childNatural - from_) * progress_;
  return std::max(0, static_cast<int>(std::lround(h)));
}

void AnimatedSize::animateFrom(int height) const {
  auto* self = const_cast<AnimatedSize*>(this);
  from_ = height;
  progress_ = 0;
  // Set before the tween starts, because a start that cannot animate calls the end callback at
  // once, and that clears the flag.
  animating_ = true;
  tween_.start(
      *self, options_.durationMs, options_.curve,
      [self](double v) {
        self->progress_ = v;
        self->queue_resize();
      },
      [self] {
        self->animating_ = false;
        self->progress_ = 1;
        self->queue_resize();
      });
}

void AnimatedSize::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  width_ = allocation.get_width();
  height_ = allocation.get_height();
  // Also written mid-move, so a successor continues from the height actually shown.
  if (options_.memory) options_.memory->height = height_;
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) {
    set_clip(allocation);
    return;
  }
  int minimum = 0, natural = 0;
  child->get_preferred_height_for_width(width_, minimum, natural);
  target_ = natural;
  Gtk::Allocation inner = allocation;
  if (animating_) {
    // The child at its own height, placed by the alignment; what lies outside is clipped.
    inner.set_height(natural);
    if (options_.align == AnimatedSizeOptions::Align::center) {
      // With 150 shown of a 200 child the offset is -25, cutting 25 off each end.
      inner.set_y(allocation.get_y() + (height_ - natural) / 2);
    }
  }
  child->size_allocate(inner);
  set_clip(allocation);
}

bool AnimatedSize::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (animating_) {
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->clip();
  }
  return Gtk::Bin::on_draw(cr);
}

void AnimatedSize::on_map() {
  // The base must map first: a tween started on an unmapped widget finishes immediately.
  Gtk::Bin::on_map();
  SizeMemory* memory = options_.memory.get();
  if (memory == nullptr) return;
  const bool handedOver = memory->height >= 0 && memory->releasedAt > 0 &&
                          g_get_monotonic_time() - memory->releasedAt < kHandoverUs;
  // Cleared so that one release is handed over only once.
  memory->releasedAt = 0;
  if (handedOver && options_.durationMs > 0 && animationsEnabled()) animateFrom(memory->height);
}

void AnimatedSize::on_unmap() {
  if (options_.memory) options_.memory->releasedAt = g_get_monotonic_time();
  Gtk::Bin::on_unmap();
}

AnimatedSize* animatedSize(Gtk::Widget* child, AnimatedSizeOptions options) {
  auto* size = Gtk::make_managed<AnimatedSize>(child, std::move(options));
  size->show();
  return size;
}

}  // namespace veltaro::ui
