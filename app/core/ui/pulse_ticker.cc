#include "app/core/ui/pulse_ticker.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <map>
#include <memory>
#include <optional>

#include "app/core/state/timer_source.h"

namespace veltaro::ui {

namespace {

struct Pulse {
  std::function<void(double)> onTick;
  std::optional<TimerSource::TimePoint> start;
};

// The mapped pulsing widgets and the one timer that repaints them.
class PulseTicker {
 public:
  static PulseTicker& instance() {
    static auto* ticker = new PulseTicker();
    return *ticker;
  }

  void add(GtkWidget* widget, std::shared_ptr<Pulse> pulse) {
    shown_[widget] = std::move(pulse);
    if (!timer_.pending()) schedule();
  }
  void remove(GtkWidget* widget) {
    shown_.erase(widget);
    if (shown_.empty()) timer_.cancel();
  }
  int size() const { return static_cast<int>(shown_.size()); }

 private:
  void schedule() {
    timer_.start(kPulseFrame, [this] { tick(); });
  }
  void tick() {
    const auto now = TimerSource::app()->now();
    // A tick may map or unmap widgets: walk a copy.
    const auto shown = shown_;
    for (const auto& [widget, pulse] : shown) {
      if (shown_.count(widget) == 0) continue;
      if (!pulse->start) pulse->start = now;
      pulse->onTick(std::chrono::duration<double, std::milli>(now - *pulse->start).count());
      gtk_widget_queue_draw(widget);
    }
    if (!shown_.empty()) schedule();
  }

  std::map<GtkWidget*, std::shared_ptr<Pulse>> shown_;
  Timer timer_;
};

}  // namespace

void attachPulse(Gtk::Widget& widget, std::function<void(double ms)> onTick) {
  // Plain GObject signals and a weak reference: the widget leaves the timer however it goes,
  // even while its C++ side is being torn down.
  GtkWidget* w = widget.gobj();
  auto* pulse = new std::shared_ptr<Pulse>(std::make_shared<Pulse>(Pulse{std::move(onTick), {}}));
  g_signal_connect_data(
      w, "map", G_CALLBACK(+[](GtkWidget* self, gpointer data) {
        PulseTicker::instance().add(self, *static_cast<std::shared_ptr<Pulse>*>(data));
      }),
      pulse, [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Pulse>*>(data); },
      static_cast<GConnectFlags>(0));
  g_signal_connect(w, "unmap", G_CALLBACK(+[](GtkWidget* self, gpointer) {
                     PulseTicker::instance().remove(self);
                   }),
                   nullptr);
  g_object_weak_ref(
      G_OBJECT(w),
      [](gpointer, GObject* gone) { PulseTicker::instance().remove(GTK_WIDGET(gone)); }, nullptr);
  if (gtk_widget_get_mapped(w)) PulseTicker::instance().add(w, *pulse);
}

int pulsingWidgets() {
  return PulseTicker::instance().size();
}

}  // namespace veltaro::ui
