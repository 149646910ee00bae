#include "app/core/ui/cross_fade.h"
#include "app/core/ui/discard.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace veltaro::ui {

CrossFade::CrossFade(Options options) : options_(options) {
  set_has_window(false);
  set_name("cross-fade");
}

CrossFade::~CrossFade() {
  delete std::exchange(pending_, nullptr);  // never added: still ours
}

void CrossFade::switchToWhenShown(Gtk::Widget* next) {
  if (get_mapped()) return switchTo(next);
  delete std::exchange(pending_, next);
}

void CrossFade::on_map() {
  Gtk::Fixed::on_map();
  if (Gtk::Widget* next = std::exchange(pending_, nullptr)) switchTo(next);
}

void CrossFade::switchTo(Gtk::Widget* next, bool animate) {
  if (pending_ != nullptr && pending_ != next) delete std::exchange(pending_, nullptr);
  if (next == current_) return;
  // A third child ends the run before: the old child goes, the half-shown one fades out from
  // where it is.
  double from = 1;
  if (tween_.running()) {
    from = std::clamp(value_, 0.0, 1.0);
    tween_.stop();
  }
  dropOutgoing();
  outgoing_ = current_;
  outgoingFrom_ = from;
  current_ = next;
  if (current_ != nullptr) put(*current_, 0, 0);
  value_ = 0;
  const bool run = animate && outgoing_ != nullptr && options_.durationMs > 0 &&
                   animationsEnabled() && get_mapped();
  if (!run) {
    value_ = 1;
    dropOutgoing();
    queue_resize();
    return;
  }
  tween_.start(
      *this, options_.durationMs, options_.curve,
      [this](double v) {
        value_ = v;
        queue_draw();
      },
      [this] {
        value_ = 1;
        dropOutgoing();
        queue_resize();
      });
  queue_resize();
}

void CrossFade::on_remove(Gtk::Widget* child) {
  if (child == current_) current_ = nullptr;
  if (child == outgoing_) outgoing_ = nullptr;
  Gtk::Fixed::on_remove(child);
}

void CrossFade::dropOutgoing() {
  discard(std::exchange(outgoing_, nullptr));
}

std::vector<const Gtk::Widget*> CrossFade::sizingChildren() const {
  return {current_, options_.sizeOfIncoming ? nullptr : outgoing_};
}

void CrossFade::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Allocation clip = allocation;
  for (Gtk::Widget* child : {outgoing_, current_}) {
    if (child == nullptr || !child->get_visible()) continue;
    Gtk::Allocation inner = allocation;
    if (child == outgoing_) {
      // The old child keeps at least its own height, anchored at the top.
      int m = 0, n = 0;
      child->get_preferred_height_for_width(allocation.get_width(), m, n);
      inner.set_height(std::max(allocation.get_height(), n));
    }
    child->size_allocate(inner);
    clip.join(child->get_clip());
  }
  set_clip(clip);
}

void CrossFade::drawChild(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& child,
                          double opacity, double scale) {
  if (opacity <= 0.001 || scale <= 0.001) return;
  if (opacity >= 0.999 && scale == 1) {
    propagate_draw(child, cr);
    return;
  }
  cr->save();
  if (scale != 1) {
    const double cx = get_allocated_width() / 2.0, cy = get_allocated_height() / 2.0;
    cr->translate(cx, cy);
    cr->scale(scale, scale);
    cr->translate(-cx, -cy);
  }
  cr->push_group();
  propagate_draw(child, cr);
  cr->pop_group_to_source();
  cr->paint_with_alpha(std::min(opacity, 1.0));
  cr->restore();
}

bool CrossFade::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double v = value_;
  const double shrink = 1 - options_.fromScale;
  if (outgoing_ != nullptr) {
    drawChild(cr, *outgoing_, outgoingFrom_ * (1 - std::clamp(v, 0.0, 1.0)), 1 - shrink * v);
  }
  if (current_ != nullptr) {
    drawChild(cr, *current_, std::clamp(v, 0.0, 1.0), options_.fromScale + shrink * v);
  }
  return false;
}

CrossFade* crossFade(Gtk::Widget* child, CrossFade::Options options) {
  auto* holder = Gtk::make_managed<CrossFade>(options);
  holder->switchTo(child, false);
  holder->show();
  return holder;
}

PictureFade::~PictureFade() {
  stop();
}

void PictureFade::stop() {
  tween_.stop();
  // The connection ends with the widget, so a widget that was destroyed is not touched.
  if (draw_.connected() && widget_ != nullptr) widget_->queue_draw();
  draw_.disconnect();
  widget_ = nullptr;
}

void drawLaidOut(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget.gobj(), &allocation);
  gtk_widget_get_preferred_size(widget.gobj(), nullptr, nullptr);
  gtk_widget_size_allocate(widget.gobj(), &allocation);
  gtk_widget_draw(widget.gobj(), cr->cobj());
}

void PictureFade::run(Gtk::Widget& widget, int durationMs, Curve curve,
                      const std::function<void()>& change) {
  const int width = widget.get_allocated_width();
  const int height = widget.get_allocated_height();
  if (durationMs <= 0 || !animationsEnabled() || !widget.get_mapped() || width <= 0 ||
      height <= 0) {
    stop();
    if (change) change();
    return;
  }
  // The widget as it is on screen now, a fade that is running included.
  const int scale = std::max(1, widget.get_scale_factor());
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(picture->cobj(), scale, scale);
  {
    auto cr = Cairo::Context::create(picture);
    drawLaidOut(widget, cr);
  }
  stop();
  widget_ = &widget;
  auto shown = std::make_shared<double>(1.0);
  // After the widget's own drawing, which has drawn what it holds.
  draw_ = widget.signal_draw().connect(
      [picture, shown](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->save();
        cr->set_source(picture, 0, 0);
        cr->paint_with_alpha(*shown);
        cr->restore();
        return false;
      },
      true);
  widget.queue_draw();
  tween_.start(
      widget, durationMs, curve,
      [this, shown](double v) {
        *shown = 1.0 - v;
        if (draw_.connected()) widget_->queue_draw();
      },
      [this] { stop(); });
  // Last: the change may start another fade (a theme switch that leads to another), which then
  // takes this one's place whole.
  if (change) change();
}

void WindowsFade::run(Gtk::Window& main, int durationMs, Curve curve,
                      const std::function<void()>& change) {
  // A fade that ended (its window closed, or went by) is not kept.
  std::erase_if(fades_, [](const auto& entry) { return !entry.second->running(); });
  std::vector<Gtk::Window*> shown{&main};
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    // The popups on screen; not the app's other windows (a tray icon's), nor an offscreen one.
    if (window != &main && window->get_mapped() &&
        window->property_type().get_value() == Gtk::WINDOW_POPUP &&
        !GTK_IS_OFFSCREEN_WINDOW(window->gobj())) {
      shown.push_back(window);
    }
  }
  // Each window's fade takes its picture, then hands on to the next; the last makes the change.
  std::function<void(std::size_t)> next = [&](std::size_t i) {
    if (i == shown.size()) {
      if (change) change();
      return;
    }
    std::unique_ptr<PictureFade>& fade = fades_[shown[i]];
    if (!fade) fade = std::make_unique<PictureFade>();
    fade->run(*shown[i], durationMs, curve, [&next, i] { next(i + 1); });
  };
  next(0);
}

bool WindowsFade::running() const {
  return std::any_of(fades_.begin(), fades_.end(),
                     [](const auto& entry) { return entry.second->running(); });
}

}  // namespace veltaro::ui
