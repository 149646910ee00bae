/*
 * Draws a chevron with cairo and wraps it in a widget whose angle follows a CarriedTween.
 * turningChevron finds or makes the tween, aims it and hands it to a new Chevron, which queues a
 * redraw as the tween drives it. The tween is shared, so one held in ChevronTurns outlives the
 * widget and passes its position to the next.
 */
#include "app/core/ui/turning_chevron.h"
#include "app/core/widgets/paint_helpers.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>

namespace veltaro::ui {

namespace {

// A rounded downward chevron drawn turned by the tween's value (0.5 points it up).
class Chevron : public Gtk::DrawingArea {
 public:
  Chevron(Color colour, int size, std::shared_ptr<CarriedTween> turn)
      : colour_(colour), turn_(std::move(turn)) {
    set_size_request(size, size);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    turn_->drive(*this, [this](double) { queue_draw(); });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    paintChevron(cr, get_allocated_width(), get_allocated_height(), turn_->value(), colour_);
    return true;
  }

 private:
  Color colour_;
  std::shared_ptr<CarriedTween> turn_;
};

}  // namespace

void paintChevron(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, double turn,
                  Color colour) {
  // The shape is laid out on a 24-unit square: in a 48 by 36 box the unit is 1.5, so the points
  // span 18 pixels across and 9 down, and the line is 3 thick.
  const double unit = std::min(width, height) / 24.0;
  cr->save();
  cr->translate(width / 2, height / 2);
  cr->rotate(turn * 2 * M_PI);
  cr->scale(unit, unit);
  cr->move_to(-6, -3);
  cr->line_to(0, 3);
  cr->line_to(6, -3);
  paint::setColor(cr, colour);
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();
  cr->restore();
}

Gtk::Widget* turningChevron(bool open, Color colour, int size,
                            const std::shared_ptr<ChevronTurns>& turns, const std::string& key,
                            int durationMs) {
  std::shared_ptr<CarriedTween> turn;
  if (turns) {
    // A new key inserts an empty slot, filled once; a kept tween retains the duration it was made
    // with.
    auto& slot = turns->byKey[key];
    if (!slot) slot = std::make_shared<CarriedTween>(durationMs, Curve::easeInOut);
    turn = slot;
  } else {
    turn = std::make_shared<CarriedTween>(durationMs, Curve::easeInOut);
  }
  turn->aim(open ? 0.5 : 0.0);
  auto* chevron = Gtk::make_managed<Chevron>(colour, size, turn);
  chevron->set_name(open ? "chevron-open" : "chevron-closed");
  chevron->show();
  return chevron;
}

}  // namespace veltaro::ui
