/*
 * Paints festive scenes with Cairo and drives them by a frame-capped loop: an animated band over
 * the foot of a page, a sky that opens on pull-to-refresh, and an animated wordmark. The painting
 * functions take the time as an argument and keep no state between frames, so the same time gives
 * the same picture. The drawing areas share a base class that starts, stops or freezes the loop as
 * the widget is shown and hidden. In the refresh part, input goes to the gesture object first, and
 * changed() then carries its state to the widgets.
 */
#include "app/core/widgets/festive_decorations.h"

#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <pangomm/layout.h>

#include <cmath>
#include <cstring>
#include <random>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/festive_kite.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/widget_frame_source.h"
#include "app/core/widgets_logic/capped_loop.h"
#include "app/core/widgets_logic/festive_timing.h"

namespace veltaro {
namespace {

constexpr double kPi = M_PI;
using Ctx = Cairo::RefPtr<Cairo::Context>;

// Draws a small head from back to front: face, hair, then the red mark. The hair is one curve
// between the sides of the face; for r = 3.2 its top lies 0.4 + 0.8 * 3.2 = 2.96 above the centre,
// just inside the face.
void head(const Ctx& cr, double cx, double cy, double r) {
  cr->arc(cx, cy, r, 0, 2 * kPi);
  paint::setArgb(cr, 0xFFB5774A);
  cr->fill();
  cr->move_to(cx - r, cy - 0.8);
  paint::quadTo(cr, cx, cy - 1.6 * r, cx + r, cy - 0.8);
  cr->close_path();
  paint::setArgb(cr, 0xFF2B2118);
  cr->fill();
  cr->save();
  cr->translate(cx, cy - 0.6);
  cr->scale(1.0, 0.7);
  cr->arc(0, 0, 1, 0, 2 * kPi);
  // The path is kept in device space, so it stays a flat ellipse after the restore. The fill then
  // runs with the outer transform back in place.
  cr->restore();
  paint::setArgb(cr, 0xFFE5383B);
  cr->fill();
}

// Adds a blade shape from the origin up to (0, -h) and leaves it as the current path; the caller
// sets the colour and fills. The upper left side bulges more than the right one, which gives the
// blade a slight bend. The base value says at which share of the height the lower control points
// sit.
void blade(const Ctx& cr, double h, double m, double base = 0.3) {
  cr->move_to(0, 0);
  cr->curve_to(-m, -base * h, -0.7 * m, -0.8 * h, 0, -h);
  cr->curve_to(0.5 * m, -0.8 * h, m, -base * h, 0, 0);
  cr->close_path();
}

// Leaves its width and round cap set on the context. Strokes that come after it inherit both
// unless they set their own.
void line(const Ctx& cr, double x0, double y0, double x1, double y1, double width,
          std::uint32_t argb) {
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  paint::setArgb(cr, argb);
  cr->set_line_width(width);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->stroke();
}

// A widget that redraws on every tick of its own frame-capped clock.
class LoopArea : public Gtk::DrawingArea {
 public:
  LoopArea(FrameTime fullRate, FrameTime period, double stillAt)
      : loop_(source_, fullRate, period), stillAt_(stillAt) {
    // The loop only asks for a redraw; on_draw reads the time itself. Several ticks before one
    // draw therefore cost one picture.
    loop_.addListener([this] { queue_draw(); });
  }
  CappedLoop& loop() { return loop_; }
  bool still() const { return still_; }

 protected:
  // With reduced motion the loop is held at one fixed point and the widget counts as still, so
  // owners that start the loop themselves must ask still() first. Otherwise the loop starts here,
  // unless the subclass has turned that off.
  void on_map() override {
    Gtk::DrawingArea::on_map();
    if (reduceMotion()) {
      still_ = true;
      loop_.holdAt(stillAt_);
    } else if (autoStart_) {
      loop_.start();
    }
  }
  void on_unmap() override {
    // A hidden widget must not keep asking for frames. on_map() starts the loop again for the
    // areas that start on their own.
    loop_.stop();
    Gtk::DrawingArea::on_unmap();
  }
  // Subclasses clear this in their constructor, before the first map, when they decide themselves
  // when the loop runs.
  bool autoStart_ = true;

 private:
  // Must stay above loop_: members are built in this order, and the loop is given the source in
  // its constructor and is destroyed before it.
  WidgetFrameSource source_{*this};
  CappedLoop loop_;
  double stillAt_;
  bool still_ = false;
};

// Paints the strip at the foot of a page: first a veil in the page's background colour, then the
// scene. One loop lasts 12 seconds, and with reduced motion the scene stands at 0.1 of the loop.
class BandArea : public LoopArea {
 public:
  explicit BandArea(double bottomInset)
      : LoopArea(FrameTime{0}, std::chrono::seconds(12), 0.1), inset_(bottomInset) {}

 protected:
  bool on_draw(const Ctx& cr) override {
    double w = get_allocated_width(), h = get_allocated_height();
    Color bg = AppColors::background();
    auto g = Cairo::LinearGradient::create(0, 0, 0, h);
    // The veil starts clear and is opaque from 62 % of the height down, so page content fades out
    // behind the scene instead of ending at a hard edge. The background colour is read on each
    // draw and so follows the theme.
    auto stop = [&](double at, double a) {
      g->add_color_stop_rgba(at, bg.red() / 255.0, bg.green() / 255.0, bg.blue() / 255.0, a);
    };
    stop(0, 0);
    stop(0.38, 0.85);
    stop(0.62, 1);
    stop(1, 1);
    cr->rectangle(0, 0, w, h);
    cr->set_source(g);
    cr->fill();
    cr->save();
    // The scene has its own coordinates, 96 units high and starting 18 below the band's top. The
    // clip keeps swaying kites and leaves inside that strip.
    cr->translate(0, 18);
    cr->rectangle(0, 0, w, 96);
    cr->clip();
    paintDashainScene(cr, w, loop().value(), AppColors::textTertiary());
    cr->restore();
    (void)inset_;
    return true;
  }

 private:
  double inset_;
};

}  // namespace

// Paints from back to front in a strip whose ground is near y = 85. Horizontal places are either
// shares of the width W or fixed distances from an edge, so the scene spreads with the window
// while the figures keep their size. Each motion uses a whole number of cycles in t, so t = 0 and
// t = 1 give the same picture and the loop has no jump.
void paintDashainScene(const Cairo::RefPtr<Cairo::Context>& cr, double W, double t, Color tint) {
  // 1. Kite strings.
  cr->set_line_width(0.8);
  // Runs from the flyer's raised hand, at x + 7 = W - 37 and y - 22 = 62 in step 5, to the red
  // kite at (0.78 W, 22). If either figure moves, this line must move with it.
  cr->move_to(W - 37, 62);
  cr->curve_to(W - 41, 40, 0.78 * W + 12, 52, 0.78 * W, 22);
  paint::setColor(cr, tint, 0.6);
  cr->stroke();
  auto string = [&](double sx, double sy, double ex, double ey) {
    cr->move_to(sx, sy);
    cr->curve_to(sx - 2, sy - 34, ex + 14, ey + 34, ex, ey);
    paint::setColor(cr, tint, 0.42);
    cr->stroke();
  };
  // The end points repeat the positions of the blue and the yellow kite in step 6. The strings
  // come first so that the kites cover their ends.
  string(0.672 * W, 84, 0.58 * W, 16);
  string(0.456 * W, 84, 0.385 * W, 30);
  // 2. Ground line.
  cr->move_to(0, 85);
  paint::quadTo(cr, W / 2, 80, W, 85);
  paint::setArgb(cr, 0xFF6A994E, 0.55);
  cr->set_line_width(1.2);
  cr->stroke();
  // 3. The swing.
  line(cr, 29, 84, 52, 20, 2.6, 0xFF8B5A2B);
  line(cr, 67, 84, 44, 20, 2.6, 0xFF8B5A2B);
  const double leaves[][4] = {{-8, -128, -26, -140}, {-8, -128, -4, -148},  {8, -128, 24, -142},
                              {8, -128, 8, -150},    {-8, -128, -20, -122}, {8, -128, 22, -124}};
  for (const auto& l : leaves) {
    // The table is in units twice as large, measured from the foot of the swing at (48, 84). The
    // first leaf starts at 48 - 8 / 2 = 44 and 84 - 128 / 2 = 20, which is the top of one pole.
    double a = l[0], b = l[1], c = l[2], d = l[3];
    cr->move_to(48 + a / 2, 84 + b / 2);
    paint::quadTo(cr, 48 + ((a + c) / 2 + 4) / 2, 84 + ((b + d) / 2 - 4) / 2, 48 + c / 2,
                  84 + d / 2);
    paint::setArgb(cr, 0xFF6A994E);
    cr->set_line_width(1.6);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->stroke();
  }
  cr->save();
  cr->translate(48, 29);
  // Four swings in one loop, up to 24 degrees to each side. At t = 1/16 the sine is 1 and the
  // angle is the full 24. Ropes, seat and child are drawn in this turned frame, so they move as
  // one piece around the top of the ropes.
  cr->rotate(24 * kPi / 180 * std::sin(2 * kPi * 4 * t));
  line(cr, 0, 0, -3.5, 44, 0.8, 0xFF7A5230);
  line(cr, 0, 0, 3.5, 44, 0.8, 0xFF7A5230);
  paint::roundedRect(cr, -5.5, 43, 11, 2.4, 1.2);
  paint::setArgb(cr, 0xFF8B5A2B);
  cr->fill();
  cr->move_to(-0.5, 44);
  cr->line_to(5, 44.5);
  cr->line_to(6, 50);
  paint::setArgb(cr, 0xFF2B2D42);
  cr->set_line_width(2);
  cr->stroke();
  paint::roundedRect(cr, -3.4, 34, 6.4, 9, 2.8);
  paint::setArgb(cr, 0xFFE63946);
  cr->fill();
  head(cr, 0, 30.5, 3.2);
  cr->restore();
  // 4. Grass tufts.
  const double tufts[][4] = {{0.25, 0.8, 3, 0.0}, {0.32, 1.0, 2, 0.2},  {0.5, 0.75, 3, 0.5},
                             {0.57, 0.9, 2, 0.7}, {0.72, 0.85, 3, 0.3}, {0.8, 1.0, 2, 0.9},
                             {0.955, 0.8, 3, 0.6}};
  const std::uint32_t bladeColors[] = {0xFF8AB33F, 0xFFC9D86B, 0xFF6A994E, 0xFFA7C957, 0xFF8AB33F};
  const double heights[] = {13, 16, 17, 16, 13};
  for (const auto& tf : tufts) {
    cr->save();
    cr->translate(tf[0] * W, 85);
    cr->rotate(0.07 * std::sin(2 * kPi * (tf[2] * t + tf[3])));
    for (int j = 0; j < 5; ++j) {
      cr->save();
      // The five blades fan out from -32 to 32 degrees in steps of 16, inside the tuft's own sway
      // of 0.07 radians, about 4 degrees. The middle blade is the tallest.
      cr->rotate((-32 + 16 * j) * kPi / 180);
      blade(cr, heights[j] * tf[1], 2.4 * tf[1]);
      paint::setArgb(cr, bladeColors[j]);
      cr->fill();
      cr->restore();
    }
    cr->restore();
  }
  // 5. The kite flyer.
  double x = W - 44, y = 84;
  line(cr, x - 1.5, y - 7, x - 2.6, y, 2, 0xFF2B2D42);
  line(cr, x + 1.5, y - 7, x + 2.6, y, 2, 0xFF2B2D42);
  paint::roundedRect(cr, x - 3.5, y - 16.5, 7, 10, 2.8);
  paint::setArgb(cr, 0xFF1FA055);
  cr->fill();
  line(cr, x + 3, y - 15, x + 7, y - 22, 1.8, 0xFFB5774A);
  head(cr, x, y - 20, 3.3);
  // 6. Kites.
  paintKite(cr, {0.385 * W, 30}, KiteColors::yellow(),
            0.17 * std::sin(2 * kPi * (4 * t + 0.4)) - 0.07, 0.13, std::fmod(10 * t + 0.3, 1.0));
  paintKite(cr, {0.58 * W, 16}, KiteColors::blue(), 0.16 * std::sin(2 * kPi * (3 * t + 0.1)) + 0.14,
            0.15, std::fmod(10 * t + 0.6, 1.0));
  paintKite(cr, {0.78 * W, 22}, KiteColors::red(), 0.12 * std::sin(2 * kPi * 4 * t) - 0.1, 0.23,
            std::fmod(10 * t, 1.0));
}

Gtk::Widget* dashainBandOverlay(Gtk::Widget* child, bool festive, double bottomInset) {
  // The toolkit has no view padding that pages read (no on-screen keyboard or system bars on the
  // desktop), so the 100 px the layout adds to it for the band is not handed on.
  if (!festive) return child;
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*child);
  auto layout = dashainBandLayout(bottomInset);
  auto* band = Gtk::make_managed<BandArea>(bottomInset);
  band->set_size_request(-1, static_cast<int>(layout.bandHeight));
  band->set_valign(Gtk::ALIGN_END);
  band->set_halign(Gtk::ALIGN_FILL);
  band->set_name("DashainBand");
  band->show();
  overlay->add_overlay(*band);
  // The band lies over the lower part of the page, so clicks and scrolling there must pass through
  // to the widgets below.
  overlay->set_overlay_pass_through(*band, true);
  overlay->show();
  return overlay;
}

// ---- Festive pull-to-refresh ----

class FestiveRefreshIndicator::Sky : public LoopArea {
 public:
  explicit Sky(FestiveRefreshIndicator* owner)
      : LoopArea(FrameTime{0}, std::chrono::milliseconds(2800), 0), owner_(owner) {
    // The area is mapped even while the gap is closed, so starting on map would use frames for
    // nothing. changed() runs the loop only while the gesture wants it.
    autoStart_ = false;
  }

 protected:
  bool on_draw(const Ctx& cr) override {
    const auto& g = owner_->gesture_;
    double w = get_allocated_width();
    double gap = g.gap();
    // Below one pixel there is nothing to see, and the gradient and the kite positions are not
    // worked out for a gap of no height.
    if (gap < 1) return true;
    cr->rectangle(0, 0, w, gap);
    cr->clip();
    const bool dark = AppColors::isDark();
    Color top = dark ? Color::hex(0x0A1428) : Color::hex(0xE8F3FF);
    Color bottom = AppColors::background();
    auto grad = Cairo::LinearGradient::create(0, 0, 0, gap);
    grad->add_color_stop_rgb(0, top.red() / 255.0, top.green() / 255.0, top.blue() / 255.0);
    grad->add_color_stop_rgb(1, bottom.red() / 255.0, bottom.green() / 255.0,
                             bottom.blue() / 255.0);
    cr->rectangle(0, 0, w, gap);
    cr->set_source(grad);
    cr->fill();
    if (dark) {
      for (auto s : refreshSkyStars(w, gap)) {
        cr->arc(s.x, s.y, 0.9, 0, 2 * kPi);
        paint::setArgb(cr, 0x55E6F0FF);
        cr->fill();
      }
    }
    const bool refreshing = g.phase() == RefreshPhase::refreshing;
    auto kites = refreshSkyKites(w, gap, loop().value(), g.pull(), g.hold(), refreshing);
    // The first kite is the one on the string, so the list must hold at least one. The string ends
    // at the middle of the gap's lower edge and is drawn before the kites, which cover its upper
    // end.
    const KiteDraw& main = kites.front();
    cr->move_to(main.position.x, main.position.y);
    paint::quadTo(cr, main.position.x - 28, main.position.y + (gap - main.position.y) * 0.55, w / 2,
                  gap);
    paint::setColor(cr, dark ? Color::hex(0x9FB2C7) : Color::hex(0x64748B), 0.55);
    cr->set_line_width(1);
    cr->stroke();
    for (const auto& k : kites) paintKite(cr, k);
    return true;
  }

 private:
  FestiveRefreshIndicator* owner_;
};

// Builds an overlay with the list as its main child and the sky and the label on top, both letting
// input through. The caller gets the indicator object but does not own it: the overlay does.
FestiveRefreshIndicator* FestiveRefreshIndicator::create(Gtk::ScrolledWindow* child,
                                                         RefreshFn onRefresh) {
  auto* f = new FestiveRefreshIndicator();
  f->onRefresh_ = std::move(onRefresh);
  f->content_ = child;
  auto* sky = Gtk::make_managed<Sky>(f);
  sky->set_valign(Gtk::ALIGN_START);
  sky->set_size_request(-1, 0);
  sky->show();
  f->sky_ = sky;
  auto* label = ui::text("Pull to refresh", AppTextStyle::text11Medium().textTertiary(),
                         {.maxLines = 1, .align = ui::TextAlign::center});
  label->set_valign(Gtk::ALIGN_START);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_opacity(0);
  f->label_ = label;
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*child);
  overlay->add_overlay(*sky);
  overlay->set_overlay_pass_through(*sky, true);
  overlay->add_overlay(*label);
  overlay->set_overlay_pass_through(*label, true);
  overlay->show();
  f->root_ = overlay;
  overlay->set_name("FestiveRefreshIndicator");
  // Ties the indicator's life to the overlay: when the overlay is finalised, this deletes the
  // object. The settle timer is cancelled first, since its callback holds a plain pointer to the
  // indicator.
  g_object_set_data_full(G_OBJECT(overlay->gobj()), "vx-festive-refresh", f, [](gpointer d) {
    auto* self = static_cast<FestiveRefreshIndicator*>(d);
    *self->alive_ = false;
    self->settle_.cancel();
    delete self;
  });
  // Wheel and touchpad: scrolling up at the top of the list pulls the sky open.
  child->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  child->signal_scroll_event().connect(
      [f, child](GdkEventScroll* e) {
        auto adj = child->get_vadjustment();
        // Away from the top the list scrolls as usual. Only at its upper end can a scroll event
        // change the pull.
        if (adj->get_value() > adj->get_lower()) return false;
        double dy = 0;
        if (e->direction == GDK_SCROLL_SMOOTH) {
          // Both kinds of scrolling are brought to the same sign, negative for up. One wheel notch
          // up adds 24 to the pull: from 0 to 24, then 48, and a notch down brings it back to 24.
          // A smooth delta of -0.5 adds 6.
          dy = e->delta_y * 12;
        } else if (e->direction == GDK_SCROLL_UP) {
          dy = -24;
        } else if (e->direction == GDK_SCROLL_DOWN) {
          dy = 24;
        }
        double pull = std::max(0.0, f->gesture_.pull() - dy);
        // With no pull before and none after, the event goes on to the list, or scrolling down
        // from the top would be blocked. A pull that drops to zero is still passed on, so that the
        // gap closes.
        if (pull <= 0 && f->gesture_.pull() <= 0) return false;
        // Connected ahead of the list's own handler, so returning true after this keeps the list
        // from scrolling while the gap is open.
        f->pullBy(pull);
        // The pull settles once the wheel has been still for a moment.
        f->settle_.start(std::chrono::milliseconds(220), [f] { f->release(); });
        return true;
      },
      false);
  return f;
}

// Copies the gesture's state to the sky, the list's margin and the label. It must follow each
// change of the gesture, as nothing else moves the widgets. Running it twice for the same state
// does no harm.
void FestiveRefreshIndicator::changed() {
  double gap = gesture_.gap();
  // Rounded up, so the last part of a pixel of the gap is not cut off.
  sky_->set_size_request(-1, static_cast<int>(std::ceil(gap)));
  content_->set_margin_top(static_cast<int>(gesture_.held() + gesture_.pull()));
  auto* label = static_cast<Gtk::Label*>(label_);
  label->set_text(gesture_.labelText());
  label->set_opacity(gesture_.labelShown() ? gesture_.labelOpacity() : 0);
  // Puts the label's lower edge 6 px above the end of the gap: with a gap of 60 and a label 14
  // high the margin is 40. In a small gap the result would be negative, so it stops at 0.
  label->set_margin_top(std::max(0, static_cast<int>(gap) - 6 - label->get_allocated_height()));
  auto* sky = static_cast<Sky*>(sky_);
  // With reduced motion the sky stays at its held frame even during a refresh; the gap and the
  // label still follow the gesture.
  if (gesture_.loopShouldRun() && !sky->still()) {
    sky->loop().start();
  } else {
    sky->loop().stop();
  }
  sky_->queue_draw();
}

// Takes the new total pull and not a step. The gesture decides whether this move earns a haptic,
// which is why its answer is read before the widgets are updated.
void FestiveRefreshIndicator::pullBy(double pull) {
  auto r = gesture_.onScroll(ScrollEventKind::dragUpdate, pull);
  if (r.haptic) ui::Haptics::selectionClick();
  changed();
}

// Ends the pull: the gesture is told that scrolling has ended and decides whether the pull was
// enough for a refresh. If not, a pull of 0 is reported and the gap closes. In the other case
// startRefresh() does the update itself.
void FestiveRefreshIndicator::release() {
  auto r = gesture_.onScroll(ScrollEventKind::scrollEnd, gesture_.pull());
  if (r.startRefresh) {
    startRefresh();
    return;
  }
  gesture_.onScroll(ScrollEventKind::settleUpdate, 0);
  changed();
}

// Moves the hold from 0 to 1, or back, over 260 ms. Frame times are in microseconds, so 130,000
// after the first tick t is 0.5 and the hold is half open in both directions.
void FestiveRefreshIndicator::animateHold(bool forward) {
  auto start = std::make_shared<gint64>(0);
  // The callbacks can outlast the indicator, so each checks this weak pointer before it touches a
  // member. It expires once the indicator is deleted.
  std::weak_ptr<bool> alive = alive_;
  sky_->add_tick_callback([this, forward, start, alive](const Glib::RefPtr<Gdk::FrameClock>& c) {
    if (alive.expired()) return false;
    gint64 now = c->get_frame_time();
    // The clock starts at the first tick and not at the call, so a late first frame does not skip
    // part of the motion.
    if (*start == 0) *start = now;
    double t = std::min(1.0, (now - *start) / 260000.0);
    // On the way open the hold is above zero from the very first tick, where t is still 0.
    gesture_.setHold(forward ? std::max(0.0001, t) : 1 - t);
    changed();
    // Closing is reported only after the last step has set the hold to 0. The gesture may change
    // by this, so the widgets are brought up to date once more.
    if (t >= 1 && !forward) {
      gesture_.finishClosing();
      changed();
    }
    return t < 1;
  });
}

// Hands the open gap over from the pull to the hold and then runs the caller's refresh. The order
// matters: the phase changes first, then the pull goes to 0, and the hold starts to open after
// that.
void FestiveRefreshIndicator::startRefresh() {
  gesture_.beginRefresh();
  // The open gap is now held by `hold`, not by the pull.
  gesture_.onScroll(ScrollEventKind::other, 0);
  changed();
  animateHold(true);
  std::weak_ptr<bool> alive = alive_;
  // Given to the caller, who may run it much later, even after the page is gone; the weak pointer
  // then makes it do nothing. Until it is called the gap stays open.
  auto done = [this, alive] {
    if (alive.expired()) return;
    gesture_.endRefresh();
    animateHold(false);
  };
  if (onRefresh_) {
    onRefresh_(done);
  } else {
    // With no refresh function the work counts as done at once, so the gap does not stay open for
    // ever.
    done();
  }
}

Gtk::Widget* appRefreshIndicator(Gtk::ScrolledWindow* child, RefreshFn onRefresh, bool festive) {
  // Only the overlay is handed out. The indicator object is not lost, as the overlay holds it and
  // deletes it.
  if (festive) return FestiveRefreshIndicator::create(child, std::move(onRefresh))->widget();
  return ui::refreshable(child, std::move(onRefresh));
}

// ---- The festive wordmark ----

namespace {

// The word is split byte by byte, so it must stay plain ASCII. The painting code also places
// figures by letter index up to 5 and colours letters from index 5 on, so another word needs those
// places changed as well.
const char* const kWord = "Veltaro";

// Draws `figure` at `opacity`: not at all when invisible, directly when opaque, otherwise through
// an offscreen layer, so overlapping parts of one figure do not show through each other.
template <typename F>
void group(const Ctx& cr, double opacity, F&& figure) {
  if (opacity <= 0.001) return;
  if (opacity >= 0.999) {
    figure();
    return;
  }
  cr->push_group();
  figure();
  cr->pop_group_to_source();
  cr->paint_with_alpha(opacity);
}

using Polyline = std::vector<std::pair<double, double>>;

// The current path flattened to one polyline (the path is cleared).
Polyline flattenPath(const Ctx& cr) {
  // The points come back in the user space in force now, so flatten and use them under the same
  // transform.
  Polyline points;
  auto* path = cairo_copy_path_flat(cr->cobj());
  // Each path element is a header followed by its points, and the header's length counts the
  // header too. The first point is thus at i + 1, and adding the length leads to the next element.
  // The flat copy has no curves, and closing elements add no point.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const auto& d = path->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) {
      points.push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
    }
  }
  cairo_path_destroy(path);
  cr->begin_new_path();
  return points;
}

double polylineLength(const Polyline& p) {
  double length = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    length += std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
  }
  return length;
}

// The point at `distance` along the polyline (its end beyond its length).
std::pair<double, double> pointAlong(const Polyline& p, double distance) {
  double run = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    double seg = std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
    // Walks the segments until the distance falls inside one. For (0,0), (3,4), (3,10) and
    // distance 8, the first segment uses 5, and the other 3 of 6 give f = 0.5 and the point (3,
    // 7). Segments of no length are passed over to avoid dividing by zero.
    if (seg > 0 && run + seg >= distance) {
      double f = (distance - run) / seg;
      return {p[i - 1].first + f * (p[i].first - p[i - 1].first),
              p[i - 1].second + f * (p[i].second - p[i - 1].second)};
    }
    run += seg;
  }
  return p.empty() ? std::pair{0.0, 0.0} : p.back();
}

// Adds the first `fraction` of the polyline's length to the path.
void partialPath(const Ctx& cr, const Polyline& p, double fraction) {
  if (p.size() < 2) return;
  const double want = std::min(1.0, fraction) * polylineLength(p);
  cr->move_to(p[0].first, p[0].second);
  double run = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    double seg = std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
    // The last segment is cut where the wanted length ends. If rounding keeps this from being
    // reached at a fraction of 1, the loop has already added the last point, so the line is still
    // complete.
    if (run + seg >= want) {
      double f = seg > 0 ? (want - run) / seg : 0;
      cr->line_to(p[i - 1].first + f * (p[i].first - p[i - 1].first),
                  p[i - 1].second + f * (p[i].second - p[i - 1].second));
      return;
    }
    cr->line_to(p[i].first, p[i].second);
    run += seg;
  }
}

void fillRoundedRect(const Ctx& cr, double x, double y, double w, double h, double r,
                     std::uint32_t argb) {
  paint::roundedRect(cr, x, y, w, h, r);
  paint::setArgb(cr, argb);
  cr->fill();
}

// A swing pole from (a, 0) up to (b, -128), with its darker node bands every 14 units.
void pole(const Ctx& cr, double a, double b) {
  line(cr, a, 0, b, -128, 4.2, 0xFF8B5A2B);
  const double length = std::hypot(b - a, 128.0);
  // The unit vector along the pole turns a distance d into a point on it. For a = -38 and b = 8
  // the length is about 136, so the bands sit at 0, 14 and so on up to 126, ten in all.
  const double ux = (b - a) / length, uy = -128 / length;
  for (double d = 0; d < length; d += 14) {
    const double end = std::min(d + 1, length);
    cr->move_to(a + ux * d, uy * d);
    cr->line_to(a + ux * end, uy * end);
  }
  paint::setArgb(cr, 0xFF5C3A1A);
  // The bands are a little wider than the pole's 4.2, so they stand out at its sides. Flat caps
  // keep each one 1 unit long, where the round caps left by line() would make blobs.
  cr->set_line_width(4.6);
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);
  cr->stroke();
}

// The festival marks on a child's head centred at (0, y): the red tika on the forehead and
// three barley sprouts behind the ear.
void dashainMarks(const Ctx& cr, double y) {
  cr->save();
  cr->translate(0, y - 1.2);
  cr->scale(1.9, 1.3);
  cr->arc(0, 0, 1, 0, 2 * kPi);
  cr->restore();
  paint::setArgb(cr, 0xFFE5383B);
  cr->fill();
  const double sprouts[][2] = {{-18, 9}, {0, 11}, {20, 9}};
  for (const auto& [a, length] : sprouts) {
    cr->save();
    cr->translate(3.6, y - 4.6);
    // The table angles get a common turn of 24 degrees, so the sprouts lean 6, 24 and 44 degrees
    // to the right.
    cr->rotate((a + 24) * kPi / 180);
    blade(cr, length, 1.4, 0.4);
    paint::setArgb(cr, 0xFF9CCC4A);
    cr->fill();
    cr->restore();
  }
}

// A child's head at (0, y): the face, the hair (a closed path of three quadratic curves; `hair`
// holds the start, then control and end points in turn, the last curve returning to the start)
// and the festival marks.
void childHead(const Ctx& cr, double y, double radius, const double (&hair)[12]) {
  cr->arc(0, y, radius, 0, 2 * kPi);
  paint::setArgb(cr, 0xFFB5774A);
  cr->fill();
  cr->move_to(hair[0], hair[1]);
  paint::quadTo(cr, hair[2], hair[3], hair[4], hair[5]);
  paint::quadTo(cr, hair[6], hair[7], hair[8], hair[9]);
  paint::quadTo(cr, hair[10], hair[11], hair[0], hair[1]);
  cr->close_path();
  paint::setArgb(cr, 0xFF2B2118);
  cr->fill();
  // The marks come last, as the forehead mark would otherwise be covered by the hair.
  dashainMarks(cr, y);
}

// The tika rice in the bowl: 90 grains from a fixed seed, the same for every logo and frame.
struct TikaGrain {
  double x, y, rotation;
};
// The grains are made once, on the first call, and the same list is returned after that. Each
// grain takes three random numbers in a fixed order, so changing the order or the count of draws
// changes the whole pattern.
const std::vector<TikaGrain>& tikaGrains() {
  static const std::vector<TikaGrain> grains = [] {
    std::vector<TikaGrain> g;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 90; ++k) {
      double a = 2 * kPi * u(rng);
      // The square root spreads the grains evenly over the disc, since area grows with the square
      // of the radius. A random value of 0.25 gives radius 4, so a quarter of the grains lies
      // within half of the radius of 8. Without it they would crowd at the centre.
      double d = 8 * std::sqrt(u(rng));
      double r = kPi * u(rng);
      g.push_back({d * std::cos(a), d * std::sin(a), r});
    }
    return g;
  }();
  return grains;
}

void grainPath(const Ctx& cr, const TikaGrain& g) {
  cr->save();
  cr->translate(g.x, g.y);
  cr->rotate(g.rotation);
  cr->scale(0.85, 1.9);
  // Starts a new subpath, so many grains can be collected in one path. Without it the arc would be
  // joined by a line to the grain before.
  cr->move_to(1, 0);
  cr->arc(0, 0, 1, 0, 2 * kPi);
  // The scale is undone before the caller strokes, so the outline has an even width although the
  // ellipse is narrow.
  cr->restore();
}

// One of the logo's kites in its own frame (body's lower point at the origin): the waving tail
// (a blend of two shapes), the two halves, the spars and, for the main kite, the rising arrow.
void logoKiteBody(const Ctx& cr, double t, const KiteColors& colors, bool arrow) {
  const double w = std::fmod(t, 1.4) / 1.4;
  // Goes from 0 to 1 and back every 1.4 seconds: t = 0.35 gives 0.5, t = 0.7 gives 1 and t = 1.05
  // gives 0.5 again. The tail moves from the first shape to the second and back without a jump.
  const double k = w < 0.5 ? 2 * w : 2 * (1 - w);
  static constexpr double a[7][2] = {{0, 0},   {-8, 10}, {8, 18}, {0, 28},
                                     {-8, 38}, {6, 44},  {0, 52}};
  static constexpr double b[7][2] = {{0, 0},  {8, 10},  {-8, 18}, {0, 28},
                                     {8, 38}, {-6, 44}, {-3, 51}};
  double p[7][2];
  // The seven points are a start and two cubic curves of three points each. Both tables must keep
  // this layout, as they are mixed point by point.
  for (int i = 0; i < 7; ++i) {
    p[i][0] = a[i][0] + (b[i][0] - a[i][0]) * k;
    p[i][1] = a[i][1] + (b[i][1] - a[i][1]) * k;
  }
  cr->move_to(p[0][0], p[0][1]);
  cr->curve_to(p[1][0], p[1][1], p[2][0], p[2][1], p[3][0], p[3][1]);
  cr->curve_to(p[4][0], p[4][1], p[5][0], p[5][1], p[6][0], p[6][1]);
  paint::setArgb(cr, colors.tail);
  cr->set_line_width(2.6);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->stroke();

  paintKiteBody(cr, colors, 1, 0.55);

  if (arrow) {
    cr->move_to(-12, -22);
    cr->line_to(-4, -32);
    cr->line_to(1, -26);
    cr->line_to(10, -39);
    cr->move_to(3, -39);
    cr->line_to(10, -39);
    cr->line_to(10, -32);
    paint::setArgb(cr, 0xFFFFFFFF);
    cr->set_line_width(3.4);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->stroke();
  }
}

struct LogoKite {
  double x, y;
  KiteColors colors;
  double offsetX, offsetY, size, start, sway;
  bool arrow;
};

void logoKite(const Ctx& cr, double t, const LogoKite& k) {
  using namespace festive;
  const double p = progress(t, k.start, 1);
  if (p <= 0) return;
  const double e = fly(p);
  const double opacity = keyframes({0, 0.3, 1}, {0, 1, 1}, fly, p);
  cr->save();
  cr->translate(k.x, k.y);
  cr->scale(k.size, k.size);
  // The offset is applied inside the scale and so counts in the kite's own units. For the main
  // kite, -76 and 72 at size 0.5 are -38 and 36, which puts its start at (E + 51, 39), the child's
  // raised hand.
  cr->translate(k.offsetX * (1 - e), k.offsetY * (1 - e));
  const double s = 0.1 + 0.9 * e;
  cr->scale(s, s);
  cr->rotate(-60 * (1 - e) * kPi / 180);
  // Added to the entry turn, so the kite already sways while it flies in. The time span depends on
  // the size, 3.1 for the main kite and 2.94 for the blue one, which keeps them out of step.
  cr->rotate(pingPong(t, k.size + 2.6, -k.sway, k.sway) * kPi / 180);
  group(cr, opacity, [&] { logoKiteBody(cr, t, k.colors, k.arrow); });
  cr->restore();
}

}  // namespace

// Lays out each letter by itself so that it can move and fade alone, and records where it starts.
// Widths of 60 and 50 would give left edges of 104, 164 and 214. The space before 104 belongs to
// the swing. The end value places the figures to the right of the word.
FestiveWord festiveWord(const Glib::RefPtr<Pango::Context>& pango) {
  FestiveWord word;
  Pango::FontDescription font("Baloo2");
  font.set_weight(static_cast<Pango::Weight>(800));
  // An absolute size makes a letter 100 design units high in font terms whatever the screen's
  // resolution; the painter scales the whole drawing afterwards.
  font.set_absolute_size(100 * PANGO_SCALE);
  double x = 104;
  for (const char* c = kWord; *c != '\0'; ++c) {
    auto layout = Pango::Layout::create(pango);
    layout->set_text(std::string(1, *c));
    layout->set_font_description(font);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    word.letters.push_back(layout);
    word.left.push_back(x);
    x += w;
  }
  word.end = x;
  return word;
}

// Paints the wordmark as it looks t seconds after its start. Each part has its own start time and
// appears by itself, then the swing, flame, sprouts and kites go on moving without end. Parts are
// placed from the measured letters, so another font moves them too. The order of the steps is the
// stacking order.
void paintFestiveLogo(const Cairo::RefPtr<Cairo::Context>& cr, double height, double t,
                      const FestiveWord& word, Color textColor, Color backdrop) {
  using namespace festive;
  using festive::easeInOut;
  using festive::easeOut;
  // The code below reads letter positions by fixed index, so a word that has not been measured
  // draws nothing.
  if (word.letters.size() != std::strlen(kWord)) return;
  const double E = word.end;
  cr->save();
  // The drawing is designed 210 units high with its origin 30 below the top, so a height of 105
  // gives a scale of 0.5. This must come before the underline is flattened, so that its points are
  // in the same units.
  cr->scale(height / 210, height / 210);
  cr->translate(0, 30);

  // The underline, flattened once to measure it.
  cr->begin_new_path();
  cr->move_to(6, 148);
  cr->curve_to(206, 162, E - 150, 160, E - 40, 142);
  cr->curve_to(E + 70, 124, E + 22, 108, E + 40, 78);
  const Polyline swoosh = flattenPath(cr);
  const double swooshLength = polylineLength(swoosh);

  // 1. The swing: poles and sprigs growing up, then the swinging child.
  const double pe = grow(progress(t, 0.15, 0.6));
  if (pe > 0) {
    cr->save();
    cr->translate(46, 148);
    // The origin is at the foot of the poles, so the vertical scale makes them grow up out of the
    // ground.
    cr->scale(1, pe);
    pole(cr, -38, 8);
    pole(cr, 38, -8);
    const double sprigs[][4] = {{-8, -128, -26, -140}, {-8, -128, -4, -148},  {8, -128, 24, -142},
                                {8, -128, 8, -150},    {-8, -128, -20, -122}, {8, -128, 22, -124}};
    for (const auto& q : sprigs) {
      cr->move_to(q[0], q[1]);
      paint::quadTo(cr, (q[0] + q[2]) / 2 + 4, (q[1] + q[3]) / 2 - 4, q[2], q[3]);
    }
    paint::setArgb(cr, 0xFF6A994E);
    cr->set_line_width(2.6);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->stroke();
    cr->restore();
  }
  {
    const double f = std::fmod(t, 2.6) / 2.6;
    // One full swing takes 2.6 seconds: the first half goes from -24 to 24 degrees and the second
    // half back. Both halves meet at 24 degrees, so there is no jump in the middle.
    const double angle = f < 0.5 ? -24 + 48 * swing(2 * f) : 24 - 48 * swing(2 * f - 1);
    cr->save();
    // The turning point is 110 above the ground and the ropes are 88 long, which leaves the seat
    // 22 above the ground.
    cr->translate(46, 148 - 110);
    cr->rotate(angle * kPi / 180);
    group(cr, ease(progress(t, 0.65, 0.5)), [&] {
      line(cr, 0, 0, -8, 88, 1.2, 0xFF7A5230);
      line(cr, 0, 0, 8, 88, 1.2, 0xFF7A5230);
      fillRoundedRect(cr, -11, 87, 22, 4, 2, 0xFF8B5A2B);
      line(cr, -1, 88, 9, 89, 3.2, 0xFF2B2D42);
      line(cr, 9, 89, 11, 99, 3.2, 0xFF2B2D42);
      fillRoundedRect(cr, -6, 71, 11, 16, 5, 0xFFE63946);
      line(cr, -3, 74, -7, 66, 2.6, 0xFFB5774A);
      line(cr, 3, 74, 7, 66, 2.6, 0xFFB5774A);
      childHead(cr, 65, 5.4, {-5.5, 64, -4, 57.5, 0, 57.5, 4.5, 57.5, 5.5, 64, 1, 61.5});
    });
    cr->restore();
  }

  // 2. The underline, drawn on.
  const double e = festive::draw(progress(t, 0.5, 1));
  if (e > 0) {
    partialPath(cr, swoosh, e);
    // The colours are spread over the full span from 6 to E + 40 and not over the drawn part, so
    // they stay in place while the line grows.
    auto g = Cairo::LinearGradient::create(6, 0, E + 40, 0);
    g->add_color_stop_rgb(0, 0xC8 / 255.0, 0x10 / 255.0, 0x2E / 255.0);
    g->add_color_stop_rgb(0.55, 0xF7 / 255.0, 0x7F / 255.0, 0x00 / 255.0);
    g->add_color_stop_rgb(1, 0x1F / 255.0, 0xA0 / 255.0, 0x55 / 255.0);
    cr->set_source(g);
    cr->set_line_width(5);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->stroke();
  }

  // 3. Grass tufts on the underline.
  const double tuftAt[] = {0.2, 0.4, 0.6, 0.78};
  const double tuftScale[] = {1.0, 0.85, 1.1, 0.9};
  const double tuftLength[] = {13, 16, 17, 16, 13};
  const std::uint32_t tuftColor[] = {0xFF8AB33F, 0xFFC9D86B, 0xFF6A994E, 0xFFA7C957, 0xFF8AB33F};
  for (int i = 0; i < 4; ++i) {
    // Places go by length along the curve, so a tuft sits on the line whatever the width of the
    // word. The full line is used here, not the part drawn so far.
    auto [tx, ty] = pointAlong(swoosh, tuftAt[i] * swooshLength);
    cr->save();
    cr->translate(tx, ty - 2);
    cr->scale(tuftScale[i], tuftScale[i]);
    for (int j = 0; j < 5; ++j) {
      // The tufts come up from left to right and the blades within a tuft one after the other. The
      // first blade starts at 1.2 and the last, with i = 3 and j = 4, at 1.2 + 0.36 + 0.2 = 1.76
      // seconds.
      const double p = grow(progress(t, 1.2 + 0.12 * i + 0.05 * j, 0.6));
      if (p <= 0) continue;
      cr->save();
      cr->rotate((16 * j - 32) * kPi / 180);
      cr->scale(1, p);
      blade(cr, tuftLength[j], 2.4);
      paint::setArgb(cr, tuftColor[j]);
      cr->fill();
      cr->restore();
    }
    cr->restore();
  }

  // 4-5. The sky kites' strings, fading towards the ground.
  const double sky1x = word.left[2] + 20, sky1y = 10;
  const double sky2x = word.left[4] - 2, sky2y = 20;
  auto skyString = [&](double kx, double ky, double start, double cx, double cy, double ex,
                       double ey) {
    const double se = ease(progress(t, start, 0.5));
    if (se <= 0) return;
    cr->move_to(kx, ky);
    paint::quadTo(cr, kx + cx, ky + cy, kx + ex, ky + ey);
    // The gradient runs straight down over the string's height, from 60 % at the kite to clear at
    // the lower end, and the whole string fades in with se.
    auto g = Cairo::LinearGradient::create(kx, ky, kx, ky + ey);
    g->add_color_stop_rgba(0, 0x5B / 255.0, 0x46 / 255.0, 0x36 / 255.0, 0.6 * se);
    g->add_color_stop_rgba(1, 0x5B / 255.0, 0x46 / 255.0, 0x36 / 255.0, 0);
    cr->set_source(g);
    cr->set_line_width(1);
    cr->stroke();
  };
  skyString(sky1x, sky1y, 1.6, -14, 22, -46, 34);
  skyString(sky2x, sky2y, 1.8, -10, 16, -34, 22);

  // 6-7. The sky kites.
  logoKite(cr, t, {sky1x, sky1y, KiteColors::blue(), 0, 60, 0.34, 1.5, 7, false});
  logoKite(cr, t, {sky2x, sky2y, KiteColors::yellow(), 0, 60, 0.28, 1.7, 9, false});

  // 8. The letters, each with a rim of the backdrop colour.
  const std::size_t letters = word.letters.size();
  for (std::size_t i = 0; i < letters; ++i) {
    const double p = progress(t, 0.1 + 0.07 * i, 0.6);
    if (p <= 0) continue;
    const double opacity = keyframes({0, 0.6, 1}, {0, 1, 1}, pop, p);
    // The letter rises from 30 below its place, passes it by 4 at 60 % of the time and settles.
    // Size follows the same pattern with 0.6, 1.04 and 1.
    const double lift = keyframes({0, 0.6, 1}, {30, -4, 0}, pop, p);
    const double scale = keyframes({0, 0.6, 1}, {0.6, 1.04, 1}, pop, p);
    const auto& layout = word.letters[i];
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    const double baseline = layout->get_baseline() / static_cast<double>(PANGO_SCALE);
    const double cx = word.left[i] + lw / 2.0;
    cr->save();
    // Moves there and back around the scaling, so the letter grows from the middle of its base
    // line at y = 122 and not from the drawing's origin.
    cr->translate(cx, 122 + lift);
    cr->scale(scale, scale);
    cr->translate(-cx, -122);
    group(cr, opacity, [&] {
      // Pango places a layout by its top edge. Taking the baseline off puts every letter's base on
      // y = 122.
      cr->move_to(word.left[i], 122 - baseline);
      layout->add_to_cairo_context(cr);
      paint::setColor(cr, backdrop);
      // The stroke lies half inside the outline, and the fill painted next covers that half. A rim
      // of 3 units stays visible and parts the letter from what lies behind it.
      cr->set_line_width(6);
      cr->set_line_join(Cairo::LINE_JOIN_ROUND);
      cr->stroke();
      cr->move_to(word.left[i], 122 - baseline);
      paint::setColor(cr, i < 5 ? textColor : Color::hex(0x16A34A));
      paint::showLayout(cr, layout);
    });
    cr->restore();
  }

  // 9. The lamp flame on the second letter.
  const double fp = progress(t, 1.1, 0.45);
  if (fp > 0) {
    cr->save();
    cr->translate(word.left[1] + 16.78, 60.1);
    const double fs = 0.85 * keyframes({0, 0.6, 1}, {0, 1.4, 1}, easeOut, fp);
    cr->scale(fs, fs);
    group(cr, easeOut(fp), [&] {
      const double wave = std::fmod(t, 3.0) / 1.5;
      // A rise and fall over 3 seconds. The glow's strength moves between 0.45 * 0.7 = 0.315 and
      // 0.7.
      const double g = easeInOut(wave <= 1 ? wave : 2 - wave);
      auto glow = Cairo::RadialGradient::create(0, -11, 0, 0, -11, 17);
      glow->add_color_stop_rgba(0, 1, 0xD1 / 255.0, 0x66 / 255.0, (0.45 + 0.55 * g) * 0.7);
      glow->add_color_stop_rgba(1, 1, 0xD1 / 255.0, 0x66 / 255.0, 0);
      cr->arc(0, -11, 17, 0, 2 * kPi);
      cr->set_source(glow);
      cr->fill();
      const double m = std::fmod(t, 1.1) / 1.1;
      // The three lists begin and end with the same value, so the flicker repeats every 1.1
      // seconds without a jump.
      const double sx = keyframes({0, 0.25, 0.5, 0.75, 1}, {1, 0.9, 1.06, 0.95, 1}, easeInOut, m);
      const double sy = keyframes({0, 0.25, 0.5, 0.75, 1}, {1, 1.1, 0.94, 1.05, 1}, easeInOut, m);
      const double lean = keyframes({0, 0.25, 0.5, 0.75, 1}, {0, 4, -3, 2, 0}, easeInOut, m);
      cr->save();
      // Shifts each point sideways by its height, so the foot of the flame stays put while the tip
      // leans. At 4 degrees the tip at y = -24 moves about 1.7 to the left.
      Cairo::Matrix skew(1, 0, std::tan(lean * kPi / 180), 1, 0, 0);
      cr->transform(skew);
      cr->scale(sx, sy);
      cr->move_to(0, 0);
      cr->curve_to(-6, -1, -8, -8, -4, -14);
      cr->curve_to(-2, -17, -1, -20, 0, -24);
      cr->curve_to(2, -19, 7, -14, 7, -8);
      cr->curve_to(7, -3, 4, 0, 0, 0);
      cr->close_path();
      auto body = Cairo::LinearGradient::create(0, 0, 0, -24);
      body->add_color_stop_rgb(0, 1, 0xF6 / 255.0, 0xC2 / 255.0);
      body->add_color_stop_rgb(0.45, 1, 0xC4 / 255.0, 0x3D / 255.0);
      body->add_color_stop_rgb(1, 0xF3 / 255.0, 0x72 / 255.0, 0x2C / 255.0);
      cr->set_source(body);
      cr->fill();
      cr->restore();
    });
    cr->restore();
  }

  // 10. The barley sprouts on the sixth letter, and the tika bowl at their feet.
  cr->save();
  cr->translate(word.left[5] + 28.35, 85.46);
  // The inner save holds the sprouts' sway, which must be undone before the bowl is drawn, as the
  // bowl stands still.
  cr->save();
  cr->rotate(pingPong(t, 4, -3, 3) * kPi / 180);
  const std::uint32_t sprout[] = {0xFF8AB33F, 0xFFC9D86B, 0xFF6A994E, 0xFFA7C957,
                                  0xFF6A994E, 0xFFD4E27A, 0xFF8AB33F};
  for (int i = 0; i < 7; ++i) {
    const double p = grow(progress(t, 1.9 + 0.06 * i, 0.6));
    if (p <= 0) continue;
    cr->save();
    cr->rotate((60.0 * i / 6 - 30) * kPi / 180);
    cr->scale(1, p);
    // The middle sprout is the longest: i = 0 and i = 6 give 30, i = 1 gives about 37 and i = 3
    // gives 52. They fan out from -30 to 30 degrees in steps of 10.
    blade(cr, 30 + 22 * (1 - 2 * std::abs(i / 6.0 - 0.5)), 3.6);
    paint::setArgb(cr, sprout[i]);
    cr->fill();
    cr->restore();
  }
  cr->restore();
  const double q = progress(t, 1.75, 0.45);
  if (q > 0) {
    cr->translate(0, -6);
    const double bs = keyframes({0, 0.6, 1}, {0, 1.4, 1}, easeOut, q);
    cr->scale(bs, bs);
    group(cr, easeOut(q), [&] {
      cr->arc(0, 0, 9.6, 0, 2 * kPi);
      paint::setArgb(cr, 0xFFFFFFFF);
      cr->fill();
      cr->arc(0, 0, 8.6, 0, 2 * kPi);
      paint::setArgb(cr, 0xFFB3121F);
      cr->fill();
      const auto& grains = tikaGrains();
      const std::uint32_t grainColor[] = {0xFFFF4D2E, 0xFFE5383B, 0xFFF25C54, 0xFFFF6B3D,
                                          0xFFD62828};
      for (std::size_t c = 0; c < 5; ++c) {
        // Takes every fifth grain, 18 for each colour, into one path, so the rice needs five fills
        // instead of ninety.
        for (std::size_t k = c; k < grains.size(); k += 5) grainPath(cr, grains[k]);
        paint::setArgb(cr, grainColor[c]);
        cr->fill();
      }
      for (const auto& g : grains) grainPath(cr, g);
      paint::setArgb(cr, 0xFF7A0A0A);
      cr->set_line_width(0.25);
      cr->stroke();
    });
  }
  cr->restore();

  // 11. The standing child, feet on the end of the underline.
  const double kp = progress(t, 1.45, 0.6);
  if (kp > 0) {
    const double opacity = keyframes({0, 0.6, 1}, {0, 1, 1}, pop, kp);
    const double lift = keyframes({0, 0.6, 1}, {30, -4, 0}, pop, kp);
    const double scale = keyframes({0, 0.6, 1}, {0.6, 1.04, 1}, pop, kp);
    cr->save();
    // The feet stand at the end of the underline, whose last point is (E + 40, 78).
    cr->translate(E + 40, 77 + lift);
    cr->scale(scale, scale);
    group(cr, opacity, [&] {
      line(cr, -2.5, -13, -5, 0, 3.2, 0xFF2B2D42);
      line(cr, 2.5, -13, 5, 0, 3.2, 0xFF2B2D42);
      fillRoundedRect(cr, -6, -29, 12, 17, 5, 0xFF1FA055);
      line(cr, -5, -26, -10, -17, 2.8, 0xFFB5774A);
      line(cr, 5, -26, 11, -38, 2.8, 0xFFB5774A);
      childHead(cr, -35, 5.6, {-5.8, -36, -5, -42.5, 0, -42.5, 5, -42.5, 5.8, -36, 2, -38.5});
    });
    cr->restore();
  }

  // 12. The string from the raised hand to the main kite, drawn on; 13. the main kite.
  const double se = festive::draw(progress(t, 2.1, 1));
  if (se > 0) {
    // The raised hand: the arm ends at (11, -38) from the child's place at (E + 40, 77). It must
    // change together with the arm.
    const double hx = E + 51, hy = 39;
    cr->move_to(hx, hy);
    paint::quadTo(cr, hx + 26, hy - 4, E + 89, 3);
    // The argument is worked out first, so the full curve is already measured and cleared when the
    // partial line is added to the empty path.
    partialPath(cr, flattenPath(cr), se);
    paint::setArgb(cr, 0xFF5B4636, 0.75);
    cr->set_line_width(1);
    cr->set_line_cap(Cairo::LINE_CAP_BUTT);
    cr->stroke();
  }
  logoKite(cr, t, {E + 89, 3, KiteColors::red(), -76, 72, 0.5, 1.75, 6, true});
  cr->restore();
}

namespace {

// The wordmark as a widget. It measures the letters once for each style and paints them with the
// running time in seconds, not with the share of the loop that the other areas use.
class LogoArea : public LoopArea {
 public:
  LogoArea(double height, std::optional<Color> backdrop)
      : LoopArea(std::chrono::microseconds(3'200'000), std::chrono::seconds(1), 0),
        height_(height),
        backdrop_(backdrop) {
    // on_map() below starts the loop itself, after the base class has found out whether motion is
    // reduced.
    autoStart_ = false;
    // The word is painted and is not a label, so assistive tools would otherwise have no text to
    // read.
    get_accessible()->set_name("Veltaro");
    measure();
  }

 protected:
  void on_map() override {
    LoopArea::on_map();
    if (!still()) loop().start();
  }
  // Fonts or the theme changed: the letters are measured again and the box follows the word,
  // while the time runs on.
  void on_style_updated() override {
    LoopArea::on_style_updated();
    measure();
  }
  bool on_draw(const Ctx& cr) override {
    // With reduced motion a late time is used, when every part has finished appearing: the last
    // one, the string, starts at 2.1 and takes 1 second. The held time of the loop would show an
    // almost empty picture.
    const double t = still() ? 10.0 : loop().seconds();
    paintFestiveLogo(cr, height_, t, word_, AppColors::textPrimary(),
                     backdrop_.value_or(AppColors::card()));
    return true;
  }

 private:
  // The word must be measured before the size is set, since the width depends on where it ends.
  // Rounding the width up keeps the right edge from being cut.
  void measure() {
    word_ = festiveWord(get_pango_context());
    set_size_request(static_cast<int>(std::ceil(festive::logoWidth(height_, word_.end))),
                     static_cast<int>(height_));
    queue_draw();
  }

  double height_;
  // When empty, the card colour is read at each draw, so the rims of the letters follow a change
  // of theme. A colour given by the caller stays fixed.
  std::optional<Color> backdrop_;
  FestiveWord word_;
};

}  // namespace

Gtk::Widget* festiveLogo(double height, std::optional<Color> backdrop) {
  auto* logo = Gtk::make_managed<LogoArea>(height, backdrop);
  logo->set_name("FestiveLogo");
  // Keeps the box at the width of the word when the parent offers more space.
  logo->set_halign(Gtk::ALIGN_START);
  logo->show();
  return logo;
}

}  // namespace veltaro
