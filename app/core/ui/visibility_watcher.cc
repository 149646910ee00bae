/*
 * Ties a watch to a GTK widget as object data, so the watch is freed along with the widget.
 * Signals from the widget, its window and its scrollers only restart one timer; when that runs
 * out, the layout is read afresh, compared with the sighting last told, and passed on if it
 * differs. Handlers on the widget itself look the watch up by key, while those on its ancestors
 * hold a plain pointer to it and are disconnected before it goes.
 */
#include "app/core/ui/visibility_watcher.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/core/widgets_logic/visible_fraction.h"

namespace veltaro::ui {

namespace {

const char* const kVisibilityWatchKey = "veltaro-visibility-watch";

// What one look at a widget's place found.
struct Sighting {
  double fraction = 0;
  std::optional<SeenRect> place;  // the widget's rectangle in its window, while mapped
  // The window's rectangle first, then those of the scrolled windows around the widget, innermost
  // first, all in window coordinates.
  std::vector<SeenRect> views;
  // Compares place and views as well as the share: a widget that moves from y 100 to y 140 and
  // stays wholly in view has fraction 1 both times, yet counts as a new sighting.
  bool operator==(const Sighting&) const = default;
};

// The widget's rectangle and its views in its window, or none while it is unmapped or not laid
// out yet.
std::optional<Sighting> sightingOf(GtkWidget* widget) {
  // An empty sighting is an answer (share 0, no place) and gets reported; nullopt means there is
  // nothing to tell yet, and report() stays silent on it.
  if (!gtk_widget_get_mapped(widget)) return Sighting{};
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  // An allocation not given yet (GTK's -1, -1, 1 by 1).
  if (a.x == -1 && a.y == -1 && a.width <= 1 && a.height <= 1) return std::nullopt;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_is_toplevel(top)) return Sighting{};
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return Sighting{};
  Sighting s;
  s.place = SeenRect{double(x), double(y), double(a.width), double(a.height)};
  s.views.push_back({0, 0, double(gtk_widget_get_allocated_width(top)),
                     double(gtk_widget_get_allocated_height(top))});
  for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr && up != top;
       up = gtk_widget_get_parent(up)) {
    if (!GTK_IS_SCROLLED_WINDOW(up)) continue;
    int sx = 0, sy = 0;
    if (!gtk_widget_translate_coordinates(up, top, 0, 0, &sx, &sy)) continue;
    s.views.push_back({double(sx), double(sy), double(gtk_widget_get_allocated_width(up)),
                       double(gtk_widget_get_allocated_height(up))});
  }
  s.fraction = visibleFraction(*s.place, s.views);
  return s;
}

// A watched widget: its report, the pending wait, and the signals of its window and scrollers
// it listens to while mapped.
struct VisibilityWatch {
  GtkWidget* widget = nullptr;
  std::function<void(double)> onReport;
  Timer settle;
  std::optional<Sighting> told;
  // Each entry holds a reference on its object, so disconnecting in deafen() is valid even if the
  // ancestor has been dropped elsewhere.
  std::vector<std::pair<GObject*, gulong>> hooks;

  ~VisibilityWatch() { deafen(); }

  void arm() {
    settle.start(kVisibilitySettle, [this] { report(); });
  }
  void report() {
    std::optional<Sighting> now = sightingOf(widget);
    // `told` starts unset, so the first sighting is sent even when its share is 0.
    if (!now || now == told) return;
    told = now;
    // A copy: the report may destroy the widget, and this watch with it.
    auto call = onReport;
    call(now->fraction);
  }
  void listen() {
    // Hooks that are still in place are kept, so a repeated call doesn't connect the same signals
    // twice.
    if (!hooks.empty()) return;
    auto moved =
        G_CALLBACK(+[](GObject*, gpointer self) { static_cast<VisibilityWatch*>(self)->arm(); });
    auto placed = G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer self) {
      static_cast<VisibilityWatch*>(self)->arm();
    });
    auto hook = [this](gpointer object, const char* signal, GCallback call) {
      g_object_ref(object);
      hooks.emplace_back(G_OBJECT(object), g_signal_connect(object, signal, call, this));
    };
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr;
         up = gtk_widget_get_parent(up)) {
      if (up == top) {
        hook(up, "size-allocate", placed);
      } else if (GTK_IS_SCROLLED_WINDOW(up)) {
        auto* scroller = GTK_SCROLLED_WINDOW(up);
        hook(up, "size-allocate", placed);
        hook(gtk_scrolled_window_get_vadjustment(scroller), "value-changed", moved);
        hook(gtk_scrolled_window_get_hadjustment(scroller), "value-changed", moved);
      }
    }
  }
  void shownOrHidden() {
    if (gtk_widget_get_mapped(widget)) {
      listen();
    } else {
      deafen();
    }
    arm();
  }
  void deafen() {
    // The list is emptied before anything is released, so a later call, such as the destructor's
    // after an unmap, finds nothing to disconnect again.
    for (auto [object, id] : std::exchange(hooks, {})) {
      g_signal_handler_disconnect(object, id);
      g_object_unref(object);
    }
  }
};

VisibilityWatch* watchOf(GtkWidget* widget) {
  return static_cast<VisibilityWatch*>(g_object_get_data(G_OBJECT(widget), kVisibilityWatchKey));
}

}  // namespace

void watchVisibility(Gtk::Widget& widget, std::function<void(double fraction)> onReport) {
  auto* watch = new VisibilityWatch();
  watch->widget = widget.gobj();
  watch->onReport = std::move(onReport);
  GtkWidget* w = widget.gobj();
  // Storing under the same key frees the watch stored before, and its destructor unhooks it from
  // the ancestors. The handlers below fetch the watch by key, so they reach whichever one is
  // current.
  g_object_set_data_full(G_OBJECT(w), kVisibilityWatchKey, watch,
                         [](gpointer d) { delete static_cast<VisibilityWatch*>(d); });
  // Mapped, it follows its window and scrollers; unmapped, it reports 0.
  auto shown = G_CALLBACK(+[](GtkWidget* self, gpointer) {
    if (VisibilityWatch* watch = watchOf(self)) watch->shownOrHidden();
  });
  g_signal_connect(w, "map", shown, nullptr);
  g_signal_connect(w, "unmap", shown, nullptr);
  g_signal_connect(w, "size-allocate", G_CALLBACK(+[](GtkWidget* self, GdkRectangle*, gpointer) {
                     if (VisibilityWatch* watch = watchOf(self)) watch->arm();
                   }),
                   nullptr);
  // A widget that is already mapped won't send "map" now, so its hooks and first wait are started
  // here.
  if (widget.get_mapped()) watch->shownOrHidden();
}

}  // namespace veltaro::ui
