#include "app/core/ui/animated_switch.h"

#include <algorithm>
#include <utility>

namespace veltaro::ui {

namespace {

// A switch rebuilt later than this after its predecessor went shows its child at once.
constexpr gint64 kHandoverUs = 1'000'000;

double surfaceHeight(const Cairo::RefPtr<Cairo::ImageSurface>& s) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(s->cobj(), &sx, &sy);
  return s->get_height() / sy;
}

double surfaceWidth(const Cairo::RefPtr<Cairo::ImageSurface>& s) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(s->cobj(), &sx, &sy);
  return s->get_width() / sx;
}

}  // namespace

AnimatedSwitch::AnimatedSwitch(std::string key, Gtk::Widget* child, AnimatedSwitchOptions options)
    : key_(std::move(key)), options_(std::move(options)) {
  set_name("animated-switch");
  pack_start(*child, true, true);
}

AnimatedSwitch::~AnimatedSwitch() = default;

void AnimatedSwitch::on_map() {
  Gtk::Box::on_map();
  SwitchMemory* memory = options_.memory.get();
  if (memory == nullptr) return;
  const bool replaces = memory->picture && !memory->key.empty() && memory->key != key_ &&
                        g_get_monotonic_time() - memory->releasedAt < kHandoverUs;
  auto picture = std::exchange(memory->picture, Cairo::RefPtr<Cairo::ImageSurface>());
  memory->key = key_;
  if (!replaces || options_.durationMs <= 0 || !animationsEnabled()) return;
  outgoing_ = picture;
  progress_ = 0;
  queue_allocate();  // the clip takes in the outgoing picture
  tween_.start(
      *this, options_.durationMs, Curve::linear,
      [this](double v) {
        progress_ = v;
        queue_draw();
      },
      [this] {
        outgoing_.clear();
        progress_ = 1;
        queue_allocate();
        queue_draw();
      });
}

void AnimatedSwitch::on_unmap() {
  // Still drawn here (the children are mapped until the base unmaps them): the picture is what
  // the next switch of this memory fades out.
  // The size laid out last (a widget taken off its parent has its allocation reset first).
  const int width = width_, height = height_;
  if (SwitchMemory* memory = options_.memory.get(); memory != nullptr && width > 1 && height > 1) {
    const int scale = std::max(1, get_scale_factor());
    auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
    cairo_surface_set_device_scale(picture->cobj(), scale, scale);
    Gtk::Box::on_draw(Cairo::Context::create(picture));
    memory->picture = picture;
    memory->releasedAt = g_get_monotonic_time();
  }
  Gtk::Box::on_unmap();
}

void AnimatedSwitch::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  width_ = allocation.get_width();
  height_ = allocation.get_height();
  if (!outgoing_) return;
  // The outgoing picture may reach below the switch (it was taller, or it sinks).
  Gtk::Allocation clip = get_clip();
  const int below = static_cast<int>(surfaceHeight(outgoing_) * (1 + options_.slideFraction)) + 1;
  const int wide = static_cast<int>(surfaceWidth(outgoing_)) + 1;
  clip.set_height(std::max(clip.get_height(), allocation.get_y() + below - clip.get_y()));
  if (wide > allocation.get_width()) {
    const int x = allocation.get_x() + (allocation.get_width() - wide) / 2;
    clip.set_width(std::max(clip.get_x() + clip.get_width(), x + wide) - std::min(clip.get_x(), x));
    clip.set_x(std::min(clip.get_x(), x));
  }
  set_clip(clip);
}

bool AnimatedSwitch::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!outgoing_) return Gtk::Box::on_draw(cr);
  const double width = get_allocated_width();
  // The outgoing picture: its animation runs back from 1 to 0 through the out curve.
  const double out = std::clamp(applyCurve(options_.outCurve, 1 - progress_), 0.0, 1.0);
  const double outHeight = surfaceHeight(outgoing_);
  cr->save();
  cr->set_source(outgoing_, (width - surfaceWidth(outgoing_)) / 2,
                 options_.slideFraction * outHeight * (1 - out));
  cr->paint_with_alpha(out);
  cr->restore();
  // The incoming child fades in while rising into place.
  const double in = applyCurve(options_.inCurve, progress_);
  cr->save();
  cr->translate(0, options_.slideFraction * get_allocated_height() * (1 - in));
  cr->push_group();
  Gtk::Box::on_draw(cr);
  cr->pop_group_to_source();
  cr->paint_with_alpha(std::clamp(in, 0.0, 1.0));
  cr->restore();
  return false;
}

AnimatedSwitch* animatedSwitch(std::string key, Gtk::Widget* child, AnimatedSwitchOptions options) {
  auto* view = Gtk::make_managed<AnimatedSwitch>(std::move(key), child, std::move(options));
  view->show();
  return view;
}

}  // namespace veltaro::ui
