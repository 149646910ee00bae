#include "app/core/ui/animation.h"
#include "app/core/ui/css_duration.h"

#include <gtk/gtk.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace veltaro::ui {

namespace {
// Tween runs under way.
int inFlight = 0;
std::function<std::int64_t()> timeForTesting;
}  // namespace

// One run of a tween. The tween holds it; the widget's tick callback and the idle that ends a
// run on unmap hold it too while they exist, so a run outlives a tween destroyed in its own
// callback. `widget` is null once the run has ended for any reason.
struct Tween::Run {
  GtkWidget* widget = nullptr;
  guint tickId = 0;
  gulong destroyHandler = 0;
  gulong unmapHandler = 0;
  guint unmapIdle = 0;
  gint64 startUs = -1;
  double durationUs = 0;
  Curve curve = Curve::linear;
  std::function<void(double)> onValue;
  std::function<void()> onDone;

  ~Run() { detach(); }

  bool active() const { return widget != nullptr; }

  // Ends the run without calling anything: unhooks from the widget.
  void detach() {
    GtkWidget* w = std::exchange(widget, nullptr);
    if (unmapIdle != 0) g_source_remove(std::exchange(unmapIdle, 0));
    if (w == nullptr) return;
    --inFlight;
    if (destroyHandler != 0) g_signal_handler_disconnect(w, std::exchange(destroyHandler, 0));
    if (unmapHandler != 0) g_signal_handler_disconnect(w, std::exchange(unmapHandler, 0));
    if (tickId != 0) gtk_widget_remove_tick_callback(w, std::exchange(tickId, 0));
  }

  // Ends the run at its last value: onValue(1), then onDone. Either may start a new run or
  // destroy the tween; the callbacks are moved out first so that is safe.
  static void finish(const std::shared_ptr<Run>& run) {
    run->detach();
    auto onValue = std::move(run->onValue);
    auto onDone = std::move(run->onDone);
    if (onValue) onValue(1.0);
    if (onDone) onDone();
  }

  static gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
    std::shared_ptr<Run> run = *static_cast<std::shared_ptr<Run>*>(data);
    if (!run->active()) return G_SOURCE_REMOVE;
    const gint64 now = timeForTesting ? timeForTesting() : gdk_frame_clock_get_frame_time(clock);
    if (run->startUs < 0) run->startUs = now;
    const double t = static_cast<double>(now - run->startUs) / run->durationUs;
    if (t >= 1.0) {
      run->tickId = 0;  // returning REMOVE drops the callback
      finish(run);
      return G_SOURCE_REMOVE;
    }
    auto onValue = run->onValue;  // a copy: the callback may restart or destroy the tween
    if (onValue) onValue(applyCurve(run->curve, t));
    if (!run->active()) {
      run->tickId = 0;
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }

  static void releaseTickData(gpointer data) { delete static_cast<std::shared_ptr<Run>*>(data); }

  static void onDestroy(GtkWidget*, gpointer data) { static_cast<Run*>(data)->detach(); }

  static void onUnmap(GtkWidget*, gpointer data) {
    // Frames stop while the widget is hidden; end the run once the unmapping is over, unless
    // the widget turns out to be on its way to destruction (which detaches the run first).
    auto* run = static_cast<Run*>(data);
    if (run->unmapIdle != 0 || run->tickId == 0) return;
    run->unmapIdle = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer d) -> gboolean {
          std::shared_ptr<Run> self = *static_cast<std::shared_ptr<Run>*>(d);
          self->unmapIdle = 0;
          if (self->active() && !gtk_widget_get_mapped(self->widget)) finish(self);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Run>(run->self.lock()), releaseTickData);
  }

  std::weak_ptr<Run> self;
};

Tween::~Tween() {
  stop();
}

namespace {
double slowdown = 1.0;
}  // namespace

void setAnimationSlowdownForTesting(double factor) {
  slowdown = factor > 0 ? factor : 1.0;
}

std::string cssDuration(int durationMs) {
  return std::to_string(std::lround(durationMs * slowdown)) + "ms";
}

void Tween::start(Gtk::Widget& widget, int durationMs, Curve curve,
                  std::function<void(double)> onValue, std::function<void()> onDone) {
  stop();
  auto run = std::make_shared<Run>();
  run->self = run;
  run->onValue = std::move(onValue);
  run->onDone = std::move(onDone);
  if (durationMs <= 0 || !animationsEnabled() || !widget.get_mapped()) {
    run_.reset();
    Run::finish(run);
    return;
  }
  GtkWidget* w = widget.gobj();
  run->widget = w;
  ++inFlight;
  run->curve = curve;
  run->durationUs = static_cast<double>(durationMs) * 1000.0 * slowdown;
  run->destroyHandler = g_signal_connect(w, "destroy", G_CALLBACK(&Run::onDestroy), run.get());
  run->unmapHandler = g_signal_connect(w, "unmap", G_CALLBACK(&Run::onUnmap), run.get());
  run->tickId = gtk_widget_add_tick_callback(w, &Run::onTick, new std::shared_ptr<Run>(run),
                                             &Run::releaseTickData);
  run_ = std::move(run);
}

void Tween::stop() {
  if (auto run = std::exchange(run_, nullptr)) run->detach();
}

bool Tween::running() const {
  return run_ && run_->active();
}

void setAnimationTimeForTesting(std::function<std::int64_t()> nowUs) {
  timeForTesting = std::move(nowUs);
}

std::int64_t animationTimeUs(Gtk::Widget& widget) {
  if (timeForTesting) return timeForTesting();
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  return clock != nullptr ? gdk_frame_clock_get_frame_time(clock) : g_get_monotonic_time();
}

int animationsInFlight() {
  return inFlight;
}

bool animationsEnabled() {
  auto settings = Gtk::Settings::get_default();
  return !settings || settings->property_gtk_enable_animations().get_value();
}

namespace {

// The fade's state, owned by the widget it fades.
struct Fade {
  Tween tween;
  sigc::connection mapped;
  ~Fade() { mapped.disconnect(); }
};

constexpr const char* kFadeKey = "veltaro-fade-in";

// The widget's C++ side may go before its data does: nothing of the fade runs after destroy.
void stopFade(GtkWidget* widget, gpointer) {
  if (auto* fade = static_cast<Fade*>(g_object_get_data(G_OBJECT(widget), kFadeKey))) {
    fade->mapped.disconnect();
    fade->tween.stop();
  }
}

}  // namespace

void fadeInOnMap(Gtk::Widget& widget, int durationMs, Curve curve, int delayMs) {
  if (durationMs <= 0 || !animationsEnabled()) return;
  auto* fade = new Fade();
  if (g_object_get_data(G_OBJECT(widget.gobj()), kFadeKey) == nullptr) {
    g_signal_connect(widget.gobj(), "destroy", G_CALLBACK(&stopFade), nullptr);
  }
  g_object_set_data_full(G_OBJECT(widget.gobj()), kFadeKey, fade,
                         [](gpointer p) { delete static_cast<Fade*>(p); });
  Gtk::Widget* target = &widget;
  // The delay is the start of one run on the frame clock: the widget stays clear through it.
  const int delay = std::max(0, delayMs);
  auto onMap = [fade, target, durationMs, curve, delay] {
    fade->mapped.disconnect();
    target->set_opacity(0.0);
    const double total = delay + durationMs;
    fade->tween.start(*target, delay + durationMs, Curve::linear,
                      [target, durationMs, curve, delay, total](double t) {
                        const double at = t * total;
                        const double v =
                            at <= delay ? 0.0 : applyCurve(curve, (at - delay) / durationMs);
                        target->set_opacity(std::clamp(v, 0.0, 1.0));
                      });
  };
  if (widget.get_mapped()) {
    onMap();
    return;
  }
  widget.set_opacity(0.0);
  fade->mapped = widget.signal_map().connect(onMap);
}

double CarriedTween::value() const {
  return from_ + (to_ - from_) * applyCurve(curve_, progress_);
}

void CarriedTween::aim(double target, bool animate) {
  if (!aimed_ || !animate) {
    aimed_ = true;
    from_ = to_ = target;
    progress_ = 1;
    tween_.stop();
    return;
  }
  if (target == to_) return;
  from_ = value();
  to_ = target;
  progress_ = 0;
  startUs_ = -1;
  tween_.stop();
}

void CarriedTween::forget() {
  aimed_ = false;
  progress_ = 1;
  tween_.stop();
}

void fadeOpacity(Gtk::Widget& widget, CarriedTween& tween, double opacity) {
  tween.aim(opacity);
  widget.set_opacity(tween.value());
  Gtk::Widget* shown = &widget;
  tween.drive(widget, [shown](double v) { shown->set_opacity(v); });
}

void CarriedTween::drive(Gtk::Widget& widget, std::function<void(double)> onValue) {
  pending_.disconnect();
  if (!running()) return;
  if (widget.get_mapped()) {
    runOn(widget, std::move(onValue));
    return;
  }
  std::weak_ptr<CarriedTween> weak = weak_from_this();
  pending_ = widget.signal_map().connect([weak, target = &widget, onValue] {
    if (auto self = weak.lock()) self->runOn(*target, onValue);
  });
}

void CarriedTween::runOn(Gtk::Widget& widget, std::function<void(double)> onValue) {
  pending_.disconnect();
  if (!running()) return;
  // The run's time goes on while no widget shows it; a widget that takes it over starts where
  // that time stands.
  const std::int64_t now = animationTimeUs(widget);
  if (startUs_ < 0) startUs_ = now - std::llround(progress_ * durationMs_ * 1000.0);
  const double left = durationMs_ - static_cast<double>(now - startUs_) / 1000.0;
  std::weak_ptr<CarriedTween> weak = weak_from_this();
  Gtk::Widget* target = &widget;
  tween_.start(widget, std::max(1, static_cast<int>(std::ceil(left))), Curve::linear,
               [weak, target, onValue](double t) {
                 auto self = weak.lock();
                 if (!self) return;
                 const double elapsed =
                     static_cast<double>(animationTimeUs(*target) - self->startUs_) / 1000.0;
                 double p = std::clamp(elapsed / self->durationMs_, 0.0, 1.0);
                 // The tween's own end ends the run; a widget taken off the screen (by a rebuild,
                 // or its page hidden) only pauses it: a new widget, or this one shown again,
                 // carries it on.
                 if (t >= 1 && target->get_mapped()) p = 1;
                 self->progress_ = std::max(self->progress_, p);
                 if (onValue) onValue(self->value());
                 if (t >= 1 && self->running()) self->drive(*target, onValue);
               });
}

}  // namespace veltaro::ui
