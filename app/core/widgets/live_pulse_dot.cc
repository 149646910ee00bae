/*
 * Draws a dot, with an optional halo, whose opacity follows a repeating pulse. The pulse ticker
 * hands the elapsed milliseconds to livePulseOpacity, the result is stored in the widget, and
 * on_draw paints the cached layers at that opacity. The layers are rendered again only when the
 * allocated size changes.
 */
#include "app/core/widgets/live_pulse_dot.h"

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
    // The box holds the halo out to its edge: a size of 6 with glow gives 6 + 2 * (1 + 6) = 20,
    // and the halo's outer radius is 3 + 1 + 6 = 10. Without glow the box is just the dot.
    const int box = static_cast<int>(std::ceil(size + (glow ? 2 * (kSpread + kBlur) : 0)));
    set_size_request(box, box);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    ui::attachPulse(
        *this, [this](double ms) { opacity_ = livePulseOpacity(ms); }, ui::kLiveDotFrame);
    show();
  }

 protected:
  // The halo and the dot are drawn once at full strength and painted at the pulse's opacity
  // (both scale linearly with it), so a pulse frame costs two small blits.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const int w = get_allocated_width(), h = get_allocated_height();
    // Size, colour and glow are fixed at construction, so the allocated size is all the cache has
    // to be checked against.
    if (!dot_ || w != cachedWidth_ || h != cachedHeight_) {
      cachedWidth_ = w;
      cachedHeight_ = h;
      halo_ = glow_ ? layer(cr, w, h, true) : Cairo::RefPtr<Cairo::Surface>();
      dot_ = layer(cr, w, h, false);
    }
    if (halo_) {
      cr->set_source(halo_, 0, 0);
      cr->paint_with_alpha(opacity_);
    }
    cr->set_source(dot_, 0, 0);
    cr->paint_with_alpha(opacity_);
    return true;
  }

 private:
  Cairo::RefPtr<Cairo::Surface> layer(const Cairo::RefPtr<Cairo::Context>& target, int w, int h,
                                      bool halo) const {
    // The new surface starts transparent and matches the target's backend; the minimum of 1 keeps
    // a zero allocation from asking for an empty surface.
    auto surface = Cairo::Surface::create(target->get_target(), Cairo::CONTENT_COLOR_ALPHA,
                                          std::max(w, 1), std::max(h, 1));
    auto cr = Cairo::Context::create(surface);
    const double cx = w / 2.0, cy = h / 2.0;
    const Color& c = color_;
    if (halo) {
      const double inner = size_ / 2 + kSpread;
      // For a size of 6 the fade runs from radius 1 to radius 10; inside the inner circle the
      // gradient keeps its first stop.
      auto gradient =
          Cairo::RadialGradient::create(cx, cy, inner - kBlur / 2, cx, cy, inner + kBlur);
      const double a = 0.6 * c.alpha;
      gradient->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, a);
      gradient->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
      cr->set_source(gradient);
      cr->arc(cx, cy, inner + kBlur, 0, 2 * M_PI);
      cr->fill();
    } else {
      cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
      cr->arc(cx, cy, size_ / 2, 0, 2 * M_PI);
      cr->fill();
    }
    return surface;
  }

  static constexpr double kSpread = 1;
  static constexpr double kBlur = 6;
  double size_;
  Color color_;
  bool glow_;
  // Equals livePulseOpacity(0), so a draw before the first tick shows the start of the pulse.
  double opacity_ = 0.35;
  Cairo::RefPtr<Cairo::Surface> halo_, dot_;
  int cachedWidth_ = 0, cachedHeight_ = 0;
};

}  // namespace

// Negative times count as 0. At 700 ms the phase is 0.5, the eased value 0.5 and the opacity
// 0.675; at 2100 ms the phase is 1.5, which folds back to the same 0.5.
double livePulseOpacity(double ms) {
  const double phase = std::fmod(std::max(ms, 0.0) / kHalfPeriodMs, 2.0);
  const double t = phase <= 1 ? phase : 2 - phase;  // 0 -> 1 -> 0
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  return 0.35 + 0.65 * eased;
}

Gtk::Widget* livePulseDot(double size, std::optional<Color> color, bool glow) {
  // The widget is managed, so the container it is added to owns it. The default colour is read
  // here once and stays with the dot.
  return Gtk::make_managed<PulseDot>(size, color.value_or(AppColors::gain()), glow);
}

}  // namespace veltaro
