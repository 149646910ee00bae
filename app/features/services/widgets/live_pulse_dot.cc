#include "app/features/services/widgets/live_pulse_dot.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/pulse_ticker.h"

namespace veltaro {

namespace {

constexpr double kHalfPeriodMs = 1400;

class PulseDot : public Gtk::DrawingArea {
 public:
  PulseDot(double size, Color color) : size_(size), color_(color) {
    const int box = static_cast<int>(std::ceil(size));
    set_size_request(box, box);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    ui::attachPulse(*this, [this](double ms) { opacity_ = livePulseOpacity(ms); });
    show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const Color c = color_.withOpacityFactor(opacity_);
    cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
    cr->arc(get_allocated_width() / 2.0, get_allocated_height() / 2.0, size_ / 2, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  double size_;
  Color color_;
  double opacity_ = 1;
};

}  // namespace

double livePulseOpacity(double ms) {
  const double phase = std::fmod(std::max(ms, 0.0) / kHalfPeriodMs, 2.0);
  const double t = phase <= 1 ? phase : 2 - phase;  // 0 -> 1 -> 0
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  return 1.0 - 0.65 * eased;
}

Gtk::Widget* livePulseDot(double size, std::optional<Color> color) {
  return Gtk::make_managed<PulseDot>(size, color.value_or(AppColors::gain()));
}

}  // namespace veltaro
