#pragma once

#include <gtkmm/gesturedrag.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

// A row that can be swiped towards its leading edge only: the loss-coloured "Delete" panel
// comes in from the trailing edge as far as the row is dragged (by touch or with the mouse held
// down); past 40 % of its width a release calls `onSwiped(putBack)`, and the panel stays until
// `putBack` runs. The drag gesture is kept in the row's data "veltaro-swipe" for tests.
inline Gtk::Widget* swipeToDelete(Gtk::Widget* row,
                                  std::function<void(std::function<void()>)> onSwiped) {
  struct Swipe {
    double reveal = 0;  // how far the panel is in, in pixels
    Gtk::Overlay* overlay = nullptr;
  };
  auto swipe = std::make_shared<Swipe>();
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  swipe->overlay = overlay;
  Gtk::Widget* panel = ui::box(
      ui::row({ui::spacer(), ui::icon("trash-2", 18, Color::hex(0xFFFFFF)), ui::gap(6),
               ui::text("Delete", AppTextStyle::text13SemiBold().color(Color::hex(0xFFFFFF)))}),
      BoxStyle{.color = AppColors::loss(), .radius = 12, .padding = Insets::symmetric(20, 0)});
  overlay->add(*row);
  overlay->add_overlay(*panel);
  overlay->signal_get_child_position().connect(
      [swipe, overlay](Gtk::Widget*, Gdk::Rectangle& allocation) {
        const Gtk::Allocation a = overlay->get_allocation();
        const int reveal =
            static_cast<int>(std::lround(std::min<double>(swipe->reveal, a.get_width())));
        allocation = Gdk::Rectangle(a.get_width() - reveal, 0, reveal, a.get_height());
        return true;
      },
      false);
  auto gesture = Gtk::GestureDrag::create(*overlay);
  gesture->set_propagation_phase(Gtk::PHASE_CAPTURE);
  auto set = [swipe, panel](double reveal) {
    swipe->reveal = std::max(0.0, reveal);
    panel->set_child_visible(swipe->reveal > 0);
    swipe->overlay->queue_resize();
  };
  set(0);
  gesture->signal_drag_update().connect([set, swipe](double dx, double dy) {
    // A drag that starts vertical belongs to the list's scrolling.
    if (swipe->reveal == 0 && (std::abs(dx) < 8 || std::abs(dy) > std::abs(dx))) return;
    set(-dx);
  });
  gesture->signal_drag_end().connect([set, swipe, onSwiped](double dx, double) {
    const int width = std::max(swipe->overlay->get_allocated_width(), 1);
    if (-dx > 0.4 * width) {
      set(width);
      onSwiped([set] { set(0); });
    } else {
      set(0);
    }
  });
  // The gesture lives with the row; tests reach it through the row's data.
  auto* kept = new Glib::RefPtr<Gtk::GestureDrag>(gesture);
  overlay->set_data("veltaro-swipe", kept,
                    [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
  overlay->show();
  return overlay;
}

}  // namespace veltaro
