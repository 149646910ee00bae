#include "app/features/desk_alerts/widgets/swipe_row.h"

#include <gdkmm/general.h>
#include <gtkmm/bin.h>
#include <gtkmm/gesturedrag.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/assets.h"

namespace veltaro {

namespace {

constexpr int kIconSize = 22;
constexpr double kIconInset = 20;

// Lays its child out moved `offset` pixels towards the end, clipped to its own box, over the
// delete background.
class SwipeBin : public Gtk::Bin {
 public:
  explicit SwipeBin(Gtk::Widget* row) {
    set_has_window(false);
    add(*row);
    set_name("swipe-row");
  }

  void setOffset(double offset) {
    offset = std::max(0.0, offset);
    if (offset == offset_) return;
    offset_ = offset;
    queue_allocate();
    queue_draw();
  }
  double offset() const { return offset_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
      Gtk::Allocation moved(allocation.get_x() + static_cast<int>(std::lround(offset_)),
                            allocation.get_y(), allocation.get_width(), allocation.get_height());
      child->size_allocate(moved);
    }
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const int width = get_allocated_width(), height = get_allocated_height();
    cr->save();
    cr->rectangle(0, 0, width, height);
    cr->clip();
    if (offset_ > 0) {
      const Color loss = AppColors::loss();
      cr->set_source_rgba(loss.red() / 255.0, loss.green() / 255.0, loss.blue() / 255.0,
                          loss.alpha);
      cr->rectangle(0, 0, std::min<double>(offset_, width), height);
      cr->fill();
      auto icon = ui::iconSurface("trash-2", kIconSize, Color::hex(0xFFFFFF), get_scale_factor());
      cr->save();
      cr->rectangle(0, 0, std::min<double>(offset_, width), height);
      cr->clip();
      cr->set_source(icon, kIconInset, (height - kIconSize) / 2.0);
      cr->paint();
      cr->restore();
    }
    if (Gtk::Widget* child = get_child()) propagate_draw(*child, cr);
    cr->restore();
    return false;
  }

 private:
  double offset_ = 0;
};

}  // namespace

bool isSwipeToEnd(double dx, double dy) {
  return dx >= kSwipeDistance && std::abs(dy) < dx / 2;
}

Gtk::Widget* swipeToEndRow(Gtk::Widget* row, std::function<void()> onSwipe) {
  auto* bin = Gtk::make_managed<SwipeBin>(row);
  auto drag = Gtk::GestureDrag::create(*bin);
  // Seen before the row's own tap handling; a press that goes nowhere stays a tap.
  drag->set_propagation_phase(Gtk::PHASE_CAPTURE);
  drag->signal_drag_update().connect([bin](double dx, double dy) {
    // A drag that starts vertical belongs to the list's scrolling.
    if (bin->offset() == 0 && (dx < 8 || std::abs(dy) > dx)) return;
    bin->setOffset(dx);
  });
  drag->signal_drag_end().connect([bin, onSwipe, g = drag.operator->()](double dx, double dy) {
    bin->setOffset(0);
    if (isSwipeToEnd(dx, dy)) {
      g->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
      onSwipe();
    }
  });
  auto* keep = new Glib::RefPtr<Gtk::GestureDrag>(drag);
  bin->set_data("vx-swipe", keep,
                [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
  bin->show();
  return bin;
}

}  // namespace veltaro
