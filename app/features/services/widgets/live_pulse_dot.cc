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
  PulseDot(double size, Color color, bool glow) : size_(size), color_(color), glow_(glow) {
    const int box = static_cast<int>(std::ceil(size + (glow ? 2 * (kSpread + kBlur) : 0)));
    set_size_request(box, box);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    ui::attachPulse(*this, [this](double ms) { opacity_ = livePulseOpacity(ms); });
    show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double cx = get_allocated_width() / 2.0, cy = get_allocated_height() / 2.0;
    const Color c = color_.withOpacityFactor(opacity_);
    if (glow_) {
      const double inner = size_ / 2 + kSpread;
      auto halo = Cairo::RadialGradient::create(cx, cy, inner - kBlur / 2, cx, cy, inner + kBlur);
      const double a = 0.6 * c.alpha;
      halo->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, a);
      halo->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
      cr->set_source(halo);
      cr->arc(cx, cy, inner + kBlur, 0, 2 * M_PI);
      cr->fill();
    }
    cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
    cr->arc(cx, cy, size_ / 2, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  static constexpr double kSpread = 1;
  static constexpr double kBlur = 6;
  double size_;
  Color color_;
  bool glow_;
  double opacity_ = 0.35;
};

}  // namespace

double livePulseOpacity(double ms) {
  const double phase = std::fmod(std::max(ms, 0.0) / kHalfPeriodMs, 2.0);
  const double t = phase <= 1 ? phase : 2 - phase;  // 0 -> 1 -> 0
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  return 0.35 + 0.65 * eased;
}

Gtk::Widget* livePulseDot(double size, std::optional<Color> color, bool glow) {
  return Gtk::make_managed<PulseDot>(size, color.value_or(AppColors::gain()), glow);
}

}  // namespace veltaro
