/*
 * Feeds animations from GTK: a ticker registers a tick callback on the widget and hands on the
 * time of each frame, and a one-shot timer is a main loop timeout. The factory methods return both
 * as owned objects, and destroying one cancels what it still has pending. A ticker refers to its
 * widget without owning it, so the widget must outlive the ticker.
 */
#include "app/core/widgets/widget_frame_source.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>

namespace veltaro {
namespace {

class WidgetTicker : public Ticker {
 public:
  WidgetTicker(Gtk::Widget& w, std::function<void(FrameTime)> fn)
      : widget_(w), fn_(std::move(fn)) {}
  ~WidgetTicker() override { stop(); }
  void start() override {
    if (id_ != 0) return;
    id_ = gtk_widget_add_tick_callback(widget_.gobj(), &WidgetTicker::onTick, this, nullptr);
  }
  void stop() override {
    if (id_ == 0) return;
    gtk_widget_remove_tick_callback(widget_.gobj(), id_);
    id_ = 0;
  }
  bool isActive() const override { return id_ != 0; }

 private:
  static gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
    auto* self = static_cast<WidgetTicker*>(data);
    // A stop and a new start inside the callback give `id_` a different value, so this
    // registration ends while the new one carries on.
    guint id = self->id_;
    self->fn_(FrameTime(gdk_frame_clock_get_frame_time(clock)));
    // The callback may have stopped this ticker (the id is then gone already).
    if (self->id_ != id) return G_SOURCE_REMOVE;
    return G_SOURCE_CONTINUE;
  }
  Gtk::Widget& widget_;
  std::function<void(FrameTime)> fn_;
  guint id_ = 0;
};

class MainLoopTimer : public OneShotTimer {
 public:
  MainLoopTimer(FrameTime delay, std::function<void()> fire) : fire_(std::move(fire)) {
    // Microseconds become whole milliseconds with the rest dropped, so 21333 waits 21 ms; a
    // negative delay counts as 0.
    auto ms = static_cast<unsigned>(std::max<long long>(0, delay.count() / 1000));
    conn_ = Glib::signal_timeout().connect(
        [this] {
          auto fire = fire_;  // the callback may destroy this timer
          // Emptied before the call, so that a destructor run from inside `fire` does not
          // disconnect the slot that is still running.
          conn_ = {};
          fire();
          return false;
        },
        ms);
  }
  ~MainLoopTimer() override { conn_.disconnect(); }

 private:
  std::function<void()> fire_;
  sigc::connection conn_;
};

}  // namespace

std::unique_ptr<Ticker> WidgetFrameSource::createTicker(std::function<void(FrameTime)> onFrame) {
  return std::make_unique<WidgetTicker>(widget_, std::move(onFrame));
}

std::unique_ptr<OneShotTimer> WidgetFrameSource::startTimer(FrameTime delay,
                                                            std::function<void()> fire) {
  return std::make_unique<MainLoopTimer>(delay, std::move(fire));
}

// The setting says that animations are on, so the answer is its inverse; without a settings object
// motion is not reduced.
bool reduceMotion() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean enabled = TRUE;
  g_object_get(settings, "gtk-enable-animations", &enabled, nullptr);
  return !enabled;
}

}  // namespace veltaro
