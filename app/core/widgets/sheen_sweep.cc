/*
 * Wraps a child in a bin that paints the child and then a see-through gradient over it, both
 * inside one rounded clip. The pulse only moves value_ through 0 to 1, and on_draw turns that into
 * the gradient's sideways shift.
 */
#include "app/core/widgets/sheen_sweep.h"

#include <gtkmm/bin.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/pulse_ticker.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

// Paints a soft diagonal band of `color` over its child, moved across once per cycle.
class SheenBand : public Gtk::Bin {
 public:
  // The duration is at least 1, since the pulse divides by it.
  SheenBand(double radius, Color color, double opacity, int durationMs)
      : radius_(radius), color_(color), opacity_(opacity), durationMs_(std::max(1, durationMs)) {
    set_has_window(false);
    ui::attachPulse(*this, [this](double ms) {
      // With a duration of 2000, 2500 ms gives 500 / 2000 = 0.25.
      value_ = std::fmod(ms, static_cast<double>(durationMs_)) / durationMs_;
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    // The child and the band both stay inside the rounded corners.
    cr->save();
    paint::roundedRect(cr, 0, 0, w, h, radius_);
    cr->clip();
    Gtk::Bin::on_draw(cr);
    const double dx = sheenSlide(value_) * w;
    // The gradient runs from corner to corner, which makes the band slant. Beyond its end stops
    // the alpha stays 0, so the rest of the child shows unchanged.
    auto band = Cairo::LinearGradient::create(dx, 0, w + dx, h);
    const double r = color_.red() / 255.0, g = color_.green() / 255.0, b = color_.blue() / 255.0;
    band->add_color_stop_rgba(0.35, r, g, b, 0);
    band->add_color_stop_rgba(0.5, r, g, b, opacity_);
    band->add_color_stop_rgba(0.65, r, g, b, 0);
    cr->set_source(band);
    cr->paint();
    cr->restore();
    return true;
  }

 private:
  double radius_;
  Color color_;
  double opacity_;
  int durationMs_;
  double value_ = 0;
};

}  // namespace

Gtk::Widget* SheenSweep::build() const {
  // Here the child is returned without being shown, and isSheenSweep is not true of it on this
  // account.
  if (!enabled) return child;
  auto* sheen = Gtk::make_managed<SheenBand>(borderRadius, color, opacity, durationMs);
  sheen->add(*child);
  child->show();
  sheen->show();
  return sheen;
}

bool isSheenSweep(const Gtk::Widget* widget) {
  return dynamic_cast<const SheenBand*>(widget) != nullptr;
}

}  // namespace veltaro
