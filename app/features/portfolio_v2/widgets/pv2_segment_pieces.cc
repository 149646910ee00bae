/*
 * Builds the pieces of the segment view: a two-tone disc, a gradient card background, a card
 * entrance and the pill header with its hairline. The two file-local widgets paint themselves with
 * Cairo, while the entrance and the pills come from shared kits that call back into lambdas made
 * here. In the header, the scrolled window's vertical adjustment drives the hairline, so after the
 * call scrolling alone keeps the fade up to date.
 */
#include "app/features/portfolio_v2/widgets/pv2_segment_pieces.h"

#include <cairomm/context.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/bin.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

// Drops the top byte, so 0xFF336699 becomes 0x336699.
Color argb(std::uint32_t value) {
  return Color::hex(value & 0xFFFFFF);
}

// The hairline under the pills: its opacity follows whether content lies under the header.
class Hairline : public Gtk::DrawingArea {
 public:
  Hairline() { set_size_request(-1, 1); }
  void setCovered(bool covered) {
    const double target = covered ? 1 : 0;
    // Scrolling from 10 to 20 reports the same target again; without this check each step would
    // restart the fade.
    if (target == target_) return;
    target_ = target;
    // Starts from the opacity now on screen, so a reversal does not jump: turned back at 0.4, the
    // line is at 0.2 halfway.
    const double from = opacity_;
    tween_.start(*this, 150, Curve::linear, [this, from, target](double t) {
      opacity_ = from + (target - from) * t;
      queue_draw();
    });
  }
  double shownOpacity() const { return opacity_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (opacity_ <= 0) return true;
    paint::setColor(cr, AppColors::border(), opacity_);
    cr->rectangle(0, 0, get_allocated_width(), 0.5);
    cr->fill();
    return true;
  }

 private:
  double opacity_ = 0;
  double target_ = 0;
  ui::Tween tween_;
};

}  // namespace

Gtk::Widget* pv2PieMark(Color colour, int size) {
  return ui::paint(
      [colour](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double cx = w / 2, cy = h / 2, r = w / 2;
        paint::setColor(cr, colour);
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->fill();
        // The quarter from twelve to three o'clock.
        paint::setColor(cr, colour, 0.45);
        cr->move_to(cx, cy);
        cr->line_to(cx, cy - r);
        cr->arc(cx, cy, r, -M_PI / 2, 0);
        cr->close_path();
        cr->fill();
      },
      {.width = size, .height = size});
}

namespace {

// Paints the hero gradient and glow behind its child.
class HeroBackground : public Gtk::Bin {
 public:
  HeroBackground(Color a, Color b, int radius) : a_(a), b_(b), radius_(radius) {
    // Without a window of its own the widget draws on its parent's surface, so the parent shows
    // through outside the rounded corners.
    set_has_window(false);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->save();
    // The radius is capped at half of the shorter side: a box 30 high with radius 20 gets corners
    // of 15.
    paint::roundedRect(cr, 0, 0, w, h, std::min({double(radius_), w / 2, h / 2}));
    cr->clip();
    auto linear = Cairo::LinearGradient::create(0, 0, w, h);
    // Cairo takes channels from 0 to 1, the colours hold 0 to 255.
    linear->add_color_stop_rgb(0, a_.red() / 255.0, a_.green() / 255.0, a_.blue() / 255.0);
    linear->add_color_stop_rgb(1, b_.red() / 255.0, b_.green() / 255.0, b_.blue() / 255.0);
    cr->set_source(linear);
    cr->paint();
    // Centred at the alignment (0.95, -1.05) of the box, radius 1.25 of the shorter side.
    const double gx = w / 2 + 0.95 * w / 2, gy = h / 2 - 1.05 * h / 2;
    // In a box of 200 by 100 the centre is (195, -2.5) and the glow has faded out 125 away from
    // it.
    auto glow = Cairo::RadialGradient::create(gx, gy, 0, gx, gy, 1.25 * std::min(w, h));
    glow->add_color_stop_rgba(0, 1, 1, 1, 0.16);
    glow->add_color_stop_rgba(1, 1, 1, 1, 0);
    cr->set_source(glow);
    cr->paint();
    // Ends the clip before the child is drawn, so the rounded corners do not cut the child.
    cr->restore();
    return Gtk::Bin::on_draw(cr);
  }

 private:
  Color a_, b_;
  int radius_;
};

}  // namespace

Gtk::Widget* pv2HeroBackground(Gtk::Widget* child, Color colour, int radius) {
  // An opaque top byte goes in front of the colour for heroColours; argb() masks it out of both
  // results.
  const HeroColours hc = heroColours(0xFF000000u | colour.rgb);
  auto* back = Gtk::make_managed<HeroBackground>(argb(hc.from), argb(hc.to), radius);
  back->add(*child);
  child->show();
  back->show();
  return back;
}

Gtk::Widget* pv2FadeIn(Gtk::Widget* child, int index, std::shared_ptr<Pv3FadeMemory> memory,
                       const std::string& key) {
  // The entrance and its frame function get the same duration, so they agree on when the card is
  // at rest.
  const int duration = pv2FadeInDurationMs(index);
  return pv3Entrance(
      child, duration,
      [duration](double elapsed, int height) {
        const Pv2FadeFrame f = pv2FadeInFrame(elapsed, duration);
        // The drop is a fraction of the card's height: 0.1 on a card 80 high moves it by 8.
        return Pv3FadeFrame{f.opacity, f.drop * height};
      },
      std::move(memory), key);
}

Gtk::Widget* pv2SegmentHeader(PortfolioSegment segment,
                              std::function<void(PortfolioSegment)> onChanged,
                              Gtk::ScrolledWindow* content) {
  const std::vector<PortfolioSegment> all = {
      PortfolioSegment::summary, PortfolioSegment::ipo, PortfolioSegment::secondary,
      PortfolioSegment::bonusRights, PortfolioSegment::mutualFunds};
  Gtk::Widget* pills = BIAnimatedPillRow<PortfolioSegment>{
      .options = all,
      .selected = segment,
      .label = [](const PortfolioSegment& s) { return portfolioSegmentLabel(s); },
      .onSelected =
          [onChanged](const PortfolioSegment& s) {
            onChanged(s);
          }}.build();
  auto* line = Gtk::make_managed<Hairline>();
  line->show();
  // Without content the hairline keeps its starting opacity of 0.
  if (content != nullptr) {
    auto adjustment = content->get_vadjustment();
    // The content may already be scrolled when the header is built, and no change signal would
    // report that.
    line->setCovered(adjustment->get_value() > 0);
    // track_obj disconnects the slot when the hairline is destroyed. The adjustment is captured as
    // a raw pointer because a RefPtr held in its own signal would keep it alive for good; the
    // pointer is valid whenever that signal fires.
    adjustment->signal_value_changed().connect(sigc::track_obj(
        [line, raw = adjustment.get()] { line->setCovered(raw->get_value() > 0); }, *line));
  }
  return ui::named(
      ui::box(ui::column({ui::sized(ui::padding(pills, Insets::symmetric(16, 0)), -1, 51), line}),
              BoxStyle{.color = AppColors::background()}),
      "pv2-segment-header");
}

}  // namespace veltaro
