#include "app/core/ui/pulse_ticker.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/state/timer_source.h"

namespace veltaro::ui {

namespace {

struct Pulse {
  std::function<void(double)> onTick;
  std::optional<TimerSource::TimePoint> start;
  GtkWidget* top = nullptr;  // the widget's toplevel while it is mapped
  long long every = 1;       // drawn on every this many beats
};

// What a window's events say of it: minimised (or withdrawn), or wholly covered by others.
struct WindowSight {
  bool iconified = false;
  bool obscured = false;
  bool unseen() const { return iconified || obscured; }
};

// Whether some of `widget` lies inside every scroller around it (a widget not yet placed counts
// as inside: its first allocation asks again).
bool insideScrollers(GtkWidget* widget) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr;
       up = gtk_widget_get_parent(up)) {
    if (!GTK_IS_SCROLLED_WINDOW(up)) continue;
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, up, 0, 0, &x, &y)) continue;
    if (x >= gtk_widget_get_allocated_width(up) || y >= gtk_widget_get_allocated_height(up) ||
        x + width <= 0 || y + height <= 0) {
      return false;
    }
  }
  return true;
}

// A widget whose sight is followed, and the signals of its scrollers it listens to while mapped.
struct Follower {
  std::function<void(bool)> onSight;
  std::optional<bool> told;  // what `onSight` was last told
  std::vector<std::pair<GObject*, gulong>> hooks;
};

// The mapped pulsing widgets and the one timer that repaints them.
class PulseTicker {
 public:
  static PulseTicker& instance() {
    static auto* ticker = new PulseTicker();
    return *ticker;
  }

  void add(GtkWidget* widget, std::shared_ptr<Pulse> pulse) {
    pulse->top = gtk_widget_get_toplevel(widget);
    watch(pulse->top);
    shown_[widget] = std::move(pulse);
    // A widget of a faster frame than those shown may be due before the frame waiting.
    if (timer_.pending()) {
      timer_.cancel();
      schedule(TimerSource::app()->now());
    } else {
      wake();
    }
  }
  void remove(GtkWidget* widget) {
    shown_.erase(widget);
    if (shown_.empty()) timer_.cancel();
  }
  int size() const { return static_cast<int>(shown_.size()); }
  bool running() const { return timer_.pending(); }

  bool inSight(GtkWidget* widget) const {
    return gtk_widget_get_mapped(widget) && windowSeen(gtk_widget_get_toplevel(widget)) &&
           insideScrollers(widget);
  }
  void follow(GtkWidget* widget, std::function<void(bool)> onSight) {
    auto& f = followers_[widget];
    f = std::make_unique<Follower>();
    f->onSight = std::move(onSight);
    if (gtk_widget_get_mapped(widget)) listen(widget);
    tell(widget);
  }
  void mapped(GtkWidget* widget) {
    listen(widget);
    tell(widget);
  }
  void unmapped(GtkWidget* widget) {
    deafen(widget);
    tell(widget);
  }
  void forget(GtkWidget* widget) {
    deafen(widget);
    followers_.erase(widget);
  }
  // Tells a followed widget whether it is in sight when that changed.
  void tell(GtkWidget* widget) {
    auto it = followers_.find(widget);
    if (it == followers_.end()) return;
    Follower& f = *it->second;
    const bool seen = inSight(widget);
    if (f.told == seen) return;
    f.told = seen;
    // A copy: the call may stop following, or destroy the widget.
    auto onSight = f.onSight;
    onSight(seen);
  }

 private:
  // The next frame: the first beat after the last one drawn (or, when that has passed, a late
  // frame or the timer waking after a pause, after now) on which a widget that can be seen is
  // due. A clock behind the last beat (another clock put in place) starts the beat again from now.
  void schedule(TimerSource::TimePoint now) {
    if (!beat_ || *beat_ > now) {
      beat_ = now;
      index_ = 0;
    } else if (*beat_ + kPulseFrame <= now) {
      const auto skipped = (now - *beat_) / kPulseFrame;
      *beat_ += skipped * kPulseFrame;
      index_ += skipped;
    }
    long long longest = 1;
    for (const auto& [widget, pulse] : shown_) longest = std::max(longest, pulse->every);
    nextBeat_ = *beat_;
    nextIndex_ = index_;
    for (long long k = 0; k < longest; ++k) {
      nextBeat_ += kPulseFrame;
      ++nextIndex_;
      if (anyDue(nextIndex_)) break;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextBeat_ - now);
    timer_.start(wait, [this] { tick(); });
  }
  static bool due(const Pulse& pulse, long long index) { return index % pulse.every == 0; }
  bool anyDue(long long index) const {
    for (const auto& [widget, pulse] : shown_) {
      if (seen(*pulse) && due(*pulse, index)) return true;
    }
    return false;
  }
  // Starts the timer when a pulsing widget can be seen, and tells the followed widgets.
  void wake() {
    if (!timer_.pending() && anySeen()) schedule(TimerSource::app()->now());
    std::vector<GtkWidget*> followed;
    for (const auto& [widget, f] : followers_) followed.push_back(widget);
    for (GtkWidget* widget : followed) tell(widget);
  }
  // While a followed widget is mapped: its window's sight, its own place and its scrollers'
  // offsets.
  void listen(GtkWidget* widget) {
    auto it = followers_.find(widget);
    if (it == followers_.end() || !it->second->hooks.empty()) return;
    Follower& f = *it->second;
    watch(gtk_widget_get_toplevel(widget));
    auto moved = G_CALLBACK(+[](GObject*, gpointer w) { instance().tell(GTK_WIDGET(w)); });
    auto placed =
        G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer w) { instance().tell(GTK_WIDGET(w)); });
    auto hook = [&f, widget](gpointer object, const char* signal, GCallback call) {
      g_object_ref(object);
      f.hooks.emplace_back(G_OBJECT(object), g_signal_connect(object, signal, call, widget));
    };
    for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr;
         up = gtk_widget_get_parent(up)) {
      if (!GTK_IS_SCROLLED_WINDOW(up)) continue;
      auto* scroller = GTK_SCROLLED_WINDOW(up);
      hook(up, "size-allocate", placed);
      hook(gtk_scrolled_window_get_vadjustment(scroller), "value-changed", moved);
      hook(gtk_scrolled_window_get_hadjustment(scroller), "value-changed", moved);
    }
  }
  void deafen(GtkWidget* widget) {
    auto it = followers_.find(widget);
    if (it == followers_.end()) return;
    for (auto [object, id] : std::exchange(it->second->hooks, {})) {
      g_signal_handler_disconnect(object, id);
      g_object_unref(object);
    }
  }
  bool seen(const Pulse& pulse) const { return windowSeen(pulse.top); }
  bool windowSeen(GtkWidget* top) const {
    auto it = windows_.find(top);
    return it == windows_.end() || !it->second.unseen();
  }
  bool anySeen() const {
    for (const auto& [widget, pulse] : shown_) {
      if (seen(*pulse)) return true;
    }
    return false;
  }
  void tick() {
    const auto now = TimerSource::app()->now();
    beat_ = nextBeat_;
    index_ = nextIndex_;
    // A tick may map or unmap widgets: walk a copy. A dot in a window nobody can see keeps its
    // phase (it counts from its first tick) and is not drawn; with no dot to be seen the timer
    // stops until a window shows again.
    const auto shown = shown_;
    bool any = false;
    for (const auto& [widget, pulse] : shown) {
      if (shown_.count(widget) == 0 || !seen(*pulse)) continue;
      any = true;
      if (!due(*pulse, index_) || !insideScrollers(widget)) continue;
      if (!pulse->start) pulse->start = now;
      pulse->onTick(std::chrono::duration<double, std::milli>(now - *pulse->start).count());
      gtk_widget_queue_draw(widget);
    }
    if (any && !shown_.empty()) schedule(now);
  }
  // Follows a window's minimising and covering, once per window.
  void watch(GtkWidget* top) {
    if (!GTK_IS_WINDOW(top) || windows_.count(top) > 0) return;
    windows_[top] = {};
    gtk_widget_add_events(top, GDK_VISIBILITY_NOTIFY_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(top, "window-state-event",
                     G_CALLBACK(+[](GtkWidget* w, GdkEventWindowState* e, gpointer) -> gboolean {
                       instance().windows_[w].iconified =
                           (e->new_window_state &
                            (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) != 0;
                       instance().wake();
                       return FALSE;
                     }),
                     nullptr);
    g_signal_connect(top, "visibility-notify-event",
                     G_CALLBACK(+[](GtkWidget* w, GdkEventVisibility* e, gpointer) -> gboolean {
                       instance().windows_[w].obscured = e->state == GDK_VISIBILITY_FULLY_OBSCURED;
                       instance().wake();
                       return FALSE;
                     }),
                     nullptr);
    g_object_weak_ref(
        G_OBJECT(top), [](gpointer, GObject* gone) { instance().windows_.erase(GTK_WIDGET(gone)); },
        nullptr);
  }

  std::map<GtkWidget*, std::shared_ptr<Pulse>> shown_;
  std::map<GtkWidget*, std::unique_ptr<Follower>> followers_;
  std::map<GtkWidget*, WindowSight> windows_;  // the toplevels of pulsing widgets
  Timer timer_;
  std::optional<TimerSource::TimePoint> beat_;  // when the last frame was due
  long long index_ = 0;                         // beats from the first to the last
  TimerSource::TimePoint nextBeat_;             // the frame the timer waits for
  long long nextIndex_ = 0;
};

}  // namespace

void attachPulse(Gtk::Widget& widget, std::function<void(double ms)> onTick,
                 std::chrono::milliseconds frame) {
  // Plain GObject signals and a weak reference: the widget leaves the timer however it goes,
  // even while its C++ side is being torn down.
  GtkWidget* w = widget.gobj();
  const long long every = std::max<long long>(1, frame / kPulseFrame);
  auto* pulse = new std::shared_ptr<Pulse>(
      std::make_shared<Pulse>(Pulse{std::move(onTick), {}, nullptr, every}));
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

void followSight(Gtk::Widget& widget, std::function<void(bool seen)> onSight) {
  GtkWidget* w = widget.gobj();
  g_signal_connect(w, "map", G_CALLBACK(+[](GtkWidget* self, gpointer) {
                     PulseTicker::instance().mapped(self);
                   }),
                   nullptr);
  g_signal_connect(w, "unmap", G_CALLBACK(+[](GtkWidget* self, gpointer) {
                     PulseTicker::instance().unmapped(self);
                   }),
                   nullptr);
  g_signal_connect(w, "size-allocate", G_CALLBACK(+[](GtkWidget* self, GdkRectangle*, gpointer) {
                     PulseTicker::instance().tell(self);
                   }),
                   nullptr);
  g_object_weak_ref(
      G_OBJECT(w),
      [](gpointer, GObject* gone) { PulseTicker::instance().forget(GTK_WIDGET(gone)); }, nullptr);
  PulseTicker::instance().follow(w, std::move(onSight));
}

bool inSight(Gtk::Widget& widget) {
  return PulseTicker::instance().inSight(widget.gobj());
}

int pulsingWidgets() {
  return PulseTicker::instance().size();
}

bool pulseTimerRunning() {
  return PulseTicker::instance().running();
}

}  // namespace veltaro::ui
