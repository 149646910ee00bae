#include "app/core/ui/press_scale.h"

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/ui/animation.h"

namespace veltaro {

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
  if (up == Curve::easeOutBack || up == Curve::elasticOut) {
    // A springing release grows the content about a tenth past its size for a moment.
    content->signal_size_allocate().connect(
        [content](Gtk::Allocation& allocation) {
          const int dx = allocation.get_width() / 8, dy = allocation.get_height() / 8;
          Gtk::Allocation clip(allocation.get_x() - dx, allocation.get_y() - dy,
                               allocation.get_width() + 2 * dx, allocation.get_height() + 2 * dy);
          clip.join(content->get_clip());
          content->set_clip(clip);
        },
        true);
  }
  // GTK restores the context after every handler of a widget's draw signal, so a transform set
  // here would not reach the widget's own drawing: while scaled, this handler draws the widget
  // itself through its class and ends the emission.
  content->signal_draw().connect(
      [content, press](const Cairo::RefPtr<Cairo::Context>& cr) {
        if (press->scale == 1) return false;
        const double cx = content->get_allocated_width() / 2.0;
        const double cy = content->get_allocated_height() / 2.0;
        cr->save();
        cr->translate(cx, cy);
        cr->scale(press->scale, press->scale);
        cr->translate(-cx, -cy);
        GtkWidget* widget = content->gobj();
        if (auto draw = GTK_WIDGET_GET_CLASS(widget)->draw) draw(widget, cr->cobj());
        cr->restore();
        return true;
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

}  // namespace veltaro
