/*
 * Wraps a scrolled window in an overlay and turns touch drags and touchpad scrolls at its top into
 * calls on a gesture object, which holds the phase and distance of the pull. The gesture answers
 * through two handlers set in `start()`: one redraws and places the indicator, the other runs the
 * refresh callback and hands it a `done`. That `done` either ends this list's gesture alone or,
 * for lists tied to a `PullRun`, the gesture of each list registered there. Callbacks that can
 * outlive the list check a lifetime token, or reach the shared state through a weak pointer,
 * before they touch anything.
 */
#include "app/core/ui/refreshable.h"

#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

namespace {

constexpr int kIndicatorSize = 40;

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double alpha = 1.0) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * alpha);
}

}  // namespace

Refreshable::Refreshable(Gtk::ScrolledWindow* scroller, RefreshFn onRefresh,
                         RefreshGesture::Options options)
    : scroller_(scroller), onRefresh_(std::move(onRefresh)), gesture_(options) {
  start();
}

Refreshable::Refreshable(Gtk::ScrolledWindow* scroller, PullRun& run, RefreshFn onRefresh,
                         RefreshGesture::Options options)
    : scroller_(scroller), onRefresh_(std::move(onRefresh)), gesture_(options), run_(run.shared_) {
  // A raw pointer: the destructor takes it out again, so the shared `done` does not reach a
  // destroyed list.
  run_->lists.push_back(this);
  // Comes before the trigger below, which relies on the handlers set here.
  start();
  // Built again while the page's refresh runs: spinning until it ends (the refresh is not
  // started a second time).
  if (run_->running) gesture_.trigger();
}

void Refreshable::start() {
  add(*scroller_);
  scroller_->show();
  gesture_.onChanged = [this] { changed(); };
  gesture_.onRefresh = [this] {
    countProbeEvent("pulls-started");
    if (run_) {
      // Another list, or this one before a rebuild, has already started the refresh: this list
      // only spins, and that refresh's `done` completes it.
      if (run_->running) return;
      run_->running = true;
      // Ties `done` to this refresh: one kept from refresh 1 and called during refresh 2 finds
      // generation 2 and does nothing. A second call finds `running` false.
      const std::uint64_t generation = ++run_->generation;
      std::weak_ptr<PullRun::Shared> weak = run_;
      auto done = [weak, generation] {
        auto shared = weak.lock();
        if (!shared || !shared->running || shared->generation != generation) return;
        shared->running = false;
        if (shared->starting != nullptr) shared->starting->markEndedAtOnce();
        // Walks a copy, since completing a gesture runs handlers while the registered lists may
        // change.
        for (Refreshable* list : std::vector<Refreshable*>(shared->lists)) {
          list->gesture_.complete();
        }
      };
      if (onRefresh_) {
        // A local copy, because the callback may destroy this list; after it returns only `shared`
        // is used. `starting` is set just for the length of the call, so a `done` that finds it
        // set was called from inside the callback.
        auto shared = run_;
        shared->starting = this;
        onRefresh_(done);
        shared->starting = nullptr;
      } else {
        done();
      }
      return;
    }
    refreshRun_.renew();
    auto run = refreshRun_.token();
    auto alive = alive_.token();
    // Works only while both the list and this refresh's token are alive.
    auto done = [this, run, alive] {
      if (!alive.alive() || !run.alive()) return;
      if (starting_) markEndedAtOnce();
      gesture_.complete();
    };
    if (onRefresh_) {
      starting_ = true;
      onRefresh_(done);
      // The callback may have destroyed this list, so the member is written only if it is still
      // there.
      if (alive.alive()) starting_ = false;
    } else {
      done();
    }
  };
  scroller_->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  // Connected ahead of the default handler, so that returning true from `onScroll` keeps the
  // scrolled window from scrolling as well.
  scroller_->signal_scroll_event().connect([this](GdkEventScroll* e) { return onScroll(e); },
                                           false);
  // Touch: drag down from the top.
  auto drag = Gtk::GestureDrag::create(*scroller_);
  drag->set_touch_only(true);
  // The capture phase lets the drag see touches before the widgets inside the list do.
  drag->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // The toolkit reports offsets from the start of the drag, while the gesture is fed steps:
  // offsets of 10 and then 25 are passed on as 10 and 15.
  auto lastY = std::make_shared<double>(0);
  drag->signal_drag_begin().connect([this, lastY](double, double) {
    *lastY = 0;
    gesture_.dragStart(atTop());
  });
  drag->signal_drag_update().connect([this, lastY](double, double y) {
    gesture_.dragUpdate(y - *lastY);
    *lastY = y;
  });
  drag->signal_drag_end().connect([this](double, double) { gesture_.dragEnd(); });
  // The gesture lives as long as the widget.
  g_object_set_data_full(
      G_OBJECT(scroller_->gobj()), "vx-refresh-drag", new Glib::RefPtr<Gtk::GestureDrag>(drag),
      [](gpointer p) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(p); });
  setIndicator({});
  show();
}

Refreshable::~Refreshable() {
  // Ended first, so that a `done`, tick or scroll timer that still holds a token does nothing from
  // here on.
  alive_.end();
  if (run_) {
    std::erase(run_->lists, this);
    if (run_->starting == this) run_->starting = nullptr;
  }
  scrollEnd_.cancel();
  if (tick_ != 0 && indicator_ != nullptr) indicator_->remove_tick_callback(tick_);
}

void Refreshable::on_remove(Gtk::Widget* child) {
  // The indicator goes first when the toolkit takes this widget apart; its tick goes with it.
  if (child == indicator_) {
    indicator_ = nullptr;
    tick_ = 0;
  }
  Gtk::Overlay::on_remove(child);
}

void Refreshable::setIndicator(const IndicatorBuilder& build) {
  if (indicator_ != nullptr) {
    if (tick_ != 0) indicator_->remove_tick_callback(tick_);
    tick_ = 0;
    discard(indicator_);
  }
  if (build) {
    indicator_ = build(gesture_);
  } else {
    // The indicator may be drawn once more after this list has gone (a rebuild that replaced
    // the list while it spun): it then draws nothing.
    indicator_ = paint(
        [this, alive = alive_.token()](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                       double h) {
          if (!alive.alive()) return;
          // At the default size of 40 the radius is 16, and the shadow, 1.5 larger and 1.5 lower,
          // ends 19 from the centre, inside the area.
          const double r = std::min(w, h) / 2 - 4;
          const double cx = w / 2, cy = h / 2;
          // A round chip with a soft shadow, the arc of progress, spinning while refreshing.
          setSource(cr, Color::hex(0), 0.18);
          cr->arc(cx, cy + 1.5, r + 1.5, 0, 2 * M_PI);
          cr->fill();
          setSource(cr, AppColors::surface());
          cr->arc(cx, cy, r, 0, 2 * M_PI);
          cr->fill();
          const double p = std::min(1.0, gesture_.progress());
          const bool spinning = gesture_.refreshing();
          const double start = spinning ? spin_ : -M_PI / 2;
          // While pulling, the arc grows with progress, from the top of the circle: half way gives
          // 162 degrees, and the full 324 still leaves a gap. While refreshing it is a fixed 270
          // degrees turned by `spin_`.
          const double sweep = spinning ? 1.5 * M_PI : p * 1.8 * M_PI;
          setSource(cr, colour_.value_or(kBrandGreen), spinning || p >= 1 ? 1.0 : 0.35 + 0.65 * p);
          cr->set_line_width(2.5);
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          cr->arc(cx, cy, r * 0.55, start, start + std::max(0.05, sweep));
          cr->stroke();
        },
        {.width = kIndicatorSize, .height = kIndicatorSize});
  }
  indicator_->set_halign(Gtk::ALIGN_CENTER);
  indicator_->set_valign(Gtk::ALIGN_START);
  // Keeps a `show_all` on the page from revealing an idle indicator; `changed()` alone decides
  // whether it is visible.
  indicator_->set_no_show_all(true);
  add_overlay(*indicator_);
  set_overlay_pass_through(*indicator_, true);
  // Places the new indicator and, in the middle of a refresh, gives it a tick of its own, the old
  // one's having been removed above.
  changed();
}

void Refreshable::setIndicatorColour(Color colour) {
  colour_ = colour;
  if (indicator_ != nullptr) indicator_->queue_draw();
}

// The flag is not cleared by later refreshes: one that ended within its start marks the list for
// the rest of its life.
void Refreshable::markEndedAtOnce() {
  endedAtOnce_ = true;
  countProbeEvent("pulls-ended-at-once");
}

bool Refreshable::atTop() const {
  auto adj = scroller_->get_vadjustment();
  // Half a pixel of tolerance accepts a fractional offset as the top; a missing adjustment counts
  // as the top too.
  return !adj || adj->get_value() <= adj->get_lower() + 0.5;
}

void Refreshable::changed() {
  if (indicator_ == nullptr) return;
  const bool visible = gesture_.phase() != RefreshGesture::Phase::idle;
  indicator_->set_visible(visible);
  // Puts the centre of a 40 px indicator at the pulled distance: a distance of 60 gives a margin
  // of 40.
  indicator_->set_margin_top(
      static_cast<int>(std::lround(gesture_.distance() - kIndicatorSize / 2.0)));
  indicator_->queue_draw();
  // A `tick_` of 0 means no callback is installed, so repeated changes during one refresh add just
  // one, and leaving the refreshing state removes it.
  if (gesture_.refreshing() && tick_ == 0) {
    tick_ = indicator_->add_tick_callback(
        [this, alive = alive_.token()](const Glib::RefPtr<Gdk::FrameClock>& clock) {
          if (!alive.alive()) return false;
          // Frame time is in microseconds, so this is one turn a second: a quarter of a second
          // past a whole one gives a quarter turn. Taking the angle from the clock keeps the speed
          // the same when frames are dropped.
          spin_ = std::fmod(clock->get_frame_time() / 1e6 * 2 * M_PI, 2 * M_PI);
          indicator_->queue_draw();
          return true;
        });
  } else if (!gesture_.refreshing() && tick_ != 0) {
    indicator_->remove_tick_callback(tick_);
    tick_ = 0;
  }
}

bool Refreshable::trigger() {
  return gesture_.trigger();
}

// Returns true when the event was used for the pull. A pull starts only on an upward scroll at the
// top; once it has started, downward scrolls are taken too and reduce it, so a delta of -1.5 adds
// 15 px and one of 0.5 takes 5 back.
bool Refreshable::onScroll(GdkEventScroll* e) {
  if (e->direction != GDK_SCROLL_SMOOTH || gesture_.refreshing()) return false;
  const bool pulling = gesture_.phase() == RefreshGesture::Phase::dragging ||
                       gesture_.phase() == RefreshGesture::Phase::armed;
  if (!pulling) {
    if (e->delta_y >= 0 || !atTop()) return false;
    gesture_.dragStart(true);
  }
  // Touchpad units: about 10 px per unit of delta.
  gesture_.dragUpdate(-e->delta_y * 10);
  auto alive = alive_.token();
  // No scroll event is read here as the release, so 180 ms without a further one stands for
  // letting go.
  scrollEnd_.start(std::chrono::milliseconds(180), [this, alive] {
    if (alive.alive()) gesture_.dragEnd();
  });
  return true;
}

Refreshable* refreshable(Gtk::Widget* scroller, Refreshable::RefreshFn onRefresh,
                         RefreshGesture::Options options) {
  auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
  // A null `scroller` ends here as well, since the cast of null gives null.
  if (sw == nullptr) throw std::invalid_argument("refreshable needs a scrolled window");
  return Gtk::make_managed<Refreshable>(sw, std::move(onRefresh), options);
}

Refreshable* refreshable(Gtk::Widget* scroller, PullRun& run, Refreshable::RefreshFn onRefresh,
                         RefreshGesture::Options options) {
  auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
  if (sw == nullptr) throw std::invalid_argument("refreshable needs a scrolled window");
  return Gtk::make_managed<Refreshable>(sw, run, std::move(onRefresh), options);
}

}  // namespace veltaro::ui
