/*
 * Turns a drag into at most one page step. The begin handler clears a shared flag, updates claim
 * the pointer once the drag is clearly sideways, and the end handler judges the total distance
 * afresh without reading that flag.
 */
#include "app/core/ui/side_swipe.h"

#include <gtkmm/gesturedrag.h>

#include <cmath>
#include <memory>

namespace veltaro::ui {
namespace {

constexpr double kClaimAfter = 24;
constexpr double kSideways = 1.5;

bool sideways(double dx, double dy) {
  return std::abs(dx) > kSideways * std::abs(dy);
}

}  // namespace

// With width 360, (-100, 20) passes both limits, 90 and 30, and gives 1; a dx of exactly 90 gives
// 0.
int sideSwipeStep(double dx, double dy, double width) {
  if (!(std::abs(dx) > width / 4.0) || !sideways(dx, dy)) return 0;
  return dx < 0 ? 1 : -1;
}

void followSideSwipe(Gtk::Widget& area, SideSwipe swipe) {
  auto drag = Gtk::GestureDrag::create(area);
  drag->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // Raw, because a RefPtr captured by the gesture's own handler would keep it alive for good.
  Gtk::GestureDrag* raw = drag.get();
  auto claimed = std::make_shared<bool>(false);
  drag->signal_drag_begin().connect([claimed](double, double) { *claimed = false; });
  drag->signal_drag_update().connect([raw, claimed, onClaim = swipe.onClaim](double dx, double dy) {
    if (*claimed || std::abs(dx) <= kClaimAfter || !sideways(dx, dy)) return;
    *claimed = true;
    raw->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    if (onClaim) onClaim();
  });
  drag->signal_drag_end().connect([&area, onSwipe = swipe.onSwipe](double dx, double dy) {
    if (!area.get_mapped() || !onSwipe) return;
    if (const int step = sideSwipeStep(dx, dy, area.get_allocated_width())) onSwipe(step);
  });
  // A GTK 3 widget does not own its gestures, so this reference keeps it alive until the area
  // goes.
  area.set_data("vx-side-swipe", new Glib::RefPtr<Gtk::GestureDrag>(drag),
                [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
}

}  // namespace veltaro::ui
