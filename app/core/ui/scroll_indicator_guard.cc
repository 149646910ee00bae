#include "app/core/ui/scroll_indicator_guard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>

namespace veltaro::ui {

namespace {

// Where, in a scrolled window's private part, each indicator sits: the indicators' ties carry
// their address. Found once on a scrolled window of our own; -1 where none was found.
struct IndicatorPlaces {
  std::ptrdiff_t horizontal = -1;
  std::ptrdiff_t vertical = -1;
};

constexpr std::ptrdiff_t kSearchBytes = 4096;

guint valueChangedId() {
  static const guint id = g_signal_lookup("value-changed", GTK_TYPE_ADJUSTMENT);
  return id;
}

char* privateOf(GtkScrolledWindow* scrolled) {
  return reinterpret_cast<char*>(scrolled->priv);
}

// The indicators lie inside the private part, which comes before the instance: the search stops
// there, so that the scrolled window's own tie (its address) is never taken for one.
std::ptrdiff_t findTie(GtkAdjustment* adjustment, GtkScrolledWindow* scrolled) {
  char* base = privateOf(scrolled);
  auto* instance = reinterpret_cast<char*>(scrolled);
  if (adjustment == nullptr || base == nullptr) return -1;
  const std::ptrdiff_t limit =
      instance > base ? std::min(kSearchBytes, instance - base) : kSearchBytes;
  for (std::ptrdiff_t at = 0; at < limit; at += sizeof(void*)) {
    if (g_signal_handler_find(
            adjustment, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
            valueChangedId(), 0, nullptr, nullptr, base + at) != 0)
      return at;
  }
  return -1;
}

IndicatorPlaces placesIn(GtkWidget* window) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), TRUE);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  gtk_widget_realize(scrolled);
  auto* s = GTK_SCROLLED_WINDOW(scrolled);
  IndicatorPlaces places{findTie(gtk_scrolled_window_get_hadjustment(s), s),
                         findTie(gtk_scrolled_window_get_vadjustment(s), s)};
  gtk_widget_destroy(scrolled);
  return places;
}

// Two scrolled windows must agree: an indicator sits at the same place in each, anything else
// found near by chance does not.
IndicatorPlaces findPlaces() {
  GtkWidget* window = gtk_offscreen_window_new();
  const IndicatorPlaces a = placesIn(window);
  const IndicatorPlaces b = placesIn(window);
  gtk_widget_destroy(window);
  return {a.horizontal == b.horizontal ? a.horizontal : -1,
          a.vertical == b.vertical ? a.vertical : -1};
}

IndicatorPlaces& places() {
  static IndicatorPlaces p;
  return p;
}

void untie(GtkAdjustment* adjustment, char* base, std::ptrdiff_t at) {
  if (adjustment == nullptr || at < 0) return;
  g_signal_handlers_disconnect_matched(
      adjustment, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
      valueChangedId(), 0, nullptr, nullptr, base + at);
}

// Where the indicators' sources carry the indicator as their data: a timer that fades it out, a
// wait on the pointer over it.
bool timed(char* base, std::ptrdiff_t at) {
  return at >= 0 && g_main_context_find_source_by_user_data(nullptr, base + at) != nullptr;
}

// Sources of an indicator GTK has let go of (set up again, it holds none).
void endLost(char* base, std::ptrdiff_t at) {
  if (at < 0) return;
  while (GSource* lost = g_main_context_find_source_by_user_data(nullptr, base + at))
    g_source_destroy(lost);
}

// Leaves the indicators of a scrolled window going out of sight with no source of the main loop.
void settle(GtkScrolledWindow* s) {
  char* base = privateOf(s);
  if ((!timed(base, places().horizontal) && !timed(base, places().vertical)) ||
      !gtk_scrolled_window_get_overlay_scrolling(s))
    return;
  // Set up again, the indicators' windows are made in the scrolled window's: not while that
  // window goes. GTK's unrealize, which comes next, ends the timer it holds; those it lost are
  // ended once it has, while the scrolled window stays out of its window (it cannot start one).
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(s));
  if (window == nullptr || gdk_window_is_destroyed(window)) {
    struct Later {
      GWeakRef scrolled;
      char* base;
    };
    auto* later = new Later{{}, base};
    g_weak_ref_init(&later->scrolled, s);
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
          auto* l = static_cast<Later*>(data);
          if (GObject* alive = static_cast<GObject*>(g_weak_ref_get(&l->scrolled))) {
            if (!gtk_widget_get_realized(GTK_WIDGET(alive))) {
              endLost(l->base, places().horizontal);
              endLost(l->base, places().vertical);
            }
            g_object_unref(alive);
          }
          return G_SOURCE_REMOVE;
        },
        later,
        [](gpointer data) {
          auto* l = static_cast<Later*>(data);
          g_weak_ref_clear(&l->scrolled);
          delete l;
        });
    return;
  }
  // Overlay scrolling off and on again: GTK removes the indicators (the timer it holds, their
  // fade, their wait on the pointer) and sets them up hidden, as at realize.
  gtk_scrolled_window_set_overlay_scrolling(s, FALSE);
  gtk_scrolled_window_set_overlay_scrolling(s, TRUE);
  endLost(base, places().horizontal);
  endLost(base, places().vertical);
}

gboolean onUnmap(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count == 0) return TRUE;
  GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (object != nullptr && GTK_IS_SCROLLED_WINDOW(object)) settle(GTK_SCROLLED_WINDOW(object));
  return TRUE;
}

gboolean onUnrealize(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count == 0) return TRUE;
  GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (object == nullptr || !GTK_IS_SCROLLED_WINDOW(object)) return TRUE;
  auto* s = GTK_SCROLLED_WINDOW(object);
  // Before GTK's own unrealize, which ends only the timer it holds: one it started or lost while
  // the scrolled window was being taken out would run on for good.
  settle(s);
  char* base = privateOf(s);
  untie(gtk_scrolled_window_get_hadjustment(s), base, places().horizontal);
  untie(gtk_scrolled_window_get_vadjustment(s), base, places().vertical);
  return TRUE;
}

}  // namespace

bool scrollIndicatorsTimed(GtkScrolledWindow* scrolled) {
  char* base = privateOf(scrolled);
  return timed(base, places().horizontal) || timed(base, places().vertical);
}

void guardScrollIndicators() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  places() = findPlaces();
  if (places().horizontal < 0 && places().vertical < 0) return;
  g_signal_add_emission_hook(g_signal_lookup("unrealize", GTK_TYPE_WIDGET), 0, onUnrealize, nullptr,
                             nullptr);
  // The unmap's class handler (GTK's own) has run when the hook is called.
  g_signal_add_emission_hook(g_signal_lookup("unmap", GTK_TYPE_WIDGET), 0, onUnmap, nullptr,
                             nullptr);
}

}  // namespace veltaro::ui
