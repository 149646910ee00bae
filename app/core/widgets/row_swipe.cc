/*
 * Follows a sideways drag by shifting the row's child, and on release turns the whole drag into at
 * most one of two callbacks. dragBy feeds offset_, which on_size_allocate adds to the child's
 * position and on_draw reads to choose the background uncovered. release judges the drag from its
 * final distances alone, so offset_ plays no part in the outcome.
 */
#include "app/core/widgets/row_swipe.h"

#include <gtkmm/gesturedrag.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/assets.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

constexpr int kIconSize = 22;
constexpr double kIconInset = 20;
constexpr double kRadius = 12;

}  // namespace

RowSwipeOutcome rowSwipeOutcome(double dx, double dy) {
  // Exactly 80 sideways is enough, but the drift up or down must stay under half of it: (100, 49)
  // is a swipe, (100, 50) is not.
  if (std::abs(dx) < kRowSwipeDistance || std::abs(dy) >= std::abs(dx) / 2) {
    return RowSwipeOutcome::none;
  }
  return dx > 0 ? RowSwipeOutcome::toEnd : RowSwipeOutcome::toStart;
}

RowSwipe::RowSwipe(Gtk::Widget* row, std::function<void()> onToEnd, std::function<void()> onToStart)
    : onToEnd_(std::move(onToEnd)), onToStart_(std::move(onToStart)) {
  set_has_window(false);
  add(*row);
  auto drag = Gtk::GestureDrag::create(*this);
  // Seen before the row's own tap handling; a press that goes nowhere stays a tap.
  drag->set_propagation_phase(Gtk::PHASE_CAPTURE);
  drag->signal_drag_update().connect([this](double dx, double dy) { dragBy(dx, dy); });
  // The handler takes a plain pointer: a RefPtr held in the gesture's own signal would keep the
  // gesture alive for good.
  drag->signal_drag_end().connect([this, g = drag.operator->()](double dx, double dy) {
    if (release(dx, dy) != RowSwipeOutcome::none) g->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
  });
  // GTK 3 leaves the gesture to its creator, so a reference is parked in the widget's data and
  // dropped when the widget goes.
  auto* keep = new Glib::RefPtr<Gtk::GestureDrag>(drag);
  set_data("vx-row-swipe", keep,
           [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
}

// The start test applies only while the row is at rest. A first dx of 5 moves nothing, but a row
// already at 30 follows the drag back to 5.
void RowSwipe::dragBy(double dx, double dy) {
  // A drag that starts vertical belongs to the list's scrolling.
  if (offset_ == 0 && (std::abs(dx) < 8 || std::abs(dy) > std::abs(dx))) return;
  setOffset(dx);
}

RowSwipeOutcome RowSwipe::release(double dx, double dy) {
  // The row is back in place before a callback runs.
  setOffset(0);
  const RowSwipeOutcome outcome = rowSwipeOutcome(dx, dy);
  if (outcome == RowSwipeOutcome::toEnd && onToEnd_) onToEnd_();
  if (outcome == RowSwipeOutcome::toStart && onToStart_) onToStart_();
  return outcome;
}

void RowSwipe::setOffset(double offset) {
  if (offset == offset_) return;
  offset_ = offset;
  // The offset takes effect in on_size_allocate, so a redraw alone would not move the child.
  queue_allocate();
  queue_draw();
}

void RowSwipe::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    // Without a window of its own the row allocates the child in its parent's coordinates, hence
    // the added x. An offset of 12.6 rounds to 13.
    Gtk::Allocation moved(allocation.get_x() + static_cast<int>(std::lround(offset_)),
                          allocation.get_y(), allocation.get_width(), allocation.get_height());
    child->size_allocate(moved);
  }
}

bool RowSwipe::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width(), height = get_allocated_height();
  cr->save();
  cr->rectangle(0, 0, width, height);
  cr->clip();
  if (offset_ != 0) {
    const bool toEnd = offset_ > 0;
    paint::roundedRect(cr, 0, 0, width, height, kRadius);
    paint::setColor(cr, toEnd ? AppColors::danger() : AppColors::info());
    cr->fill();
    auto icon = ui::iconSurface(toEnd ? "trash-2" : "pencil", kIconSize, Color::hex(0xFFFFFF),
                                get_scale_factor());
    // In a row 300 wide the icon at the far end starts at 300 - 20 - 22 = 258.
    const double x = toEnd ? kIconInset : width - kIconInset - kIconSize;
    cr->set_source(icon, x, (height - kIconSize) / 2.0);
    cr->paint();
  }
  // Painted last, so the child hides the background except where it has moved away.
  if (Gtk::Widget* child = get_child()) propagate_draw(*child, cr);
  cr->restore();
  return false;
}

RowSwipe* rowSwipe(Gtk::Widget* row, std::function<void()> onToEnd, std::function<void()> onToStart,
                   const std::string& name) {
  auto* swipe = Gtk::make_managed<RowSwipe>(row, std::move(onToEnd), std::move(onToStart));
  swipe->set_name(name);
  swipe->show();
  return swipe;
}

}  // namespace veltaro
