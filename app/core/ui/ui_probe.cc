#include "app/core/ui/ui_probe.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>
#include <sstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTARO_PROBE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTARO_PROBE_HEAP 1
#endif
#ifdef VELTARO_PROBE_HEAP
// The address sanitizer's allocator figures (its runtime exports them; not every compiler ships
// their header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_heap_size();
extern "C" void __sanitizer_print_memory_profile(size_t top_percent, size_t max_contexts);
#endif

#include "app/core/state/main_loop.h"
#include "app/core/ui/discard.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

namespace {

std::string oneLine(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  return out;
}

std::string textOf(GtkWidget* w) {
  if (GTK_IS_LABEL(w)) return oneLine(gtk_label_get_text(GTK_LABEL(w)));
  if (GTK_IS_ENTRY(w)) return oneLine(gtk_entry_get_placeholder_text(GTK_ENTRY(w)));
  return {};
}

// What a text field holds: its text when shown, one '*' a character when hidden.
std::string valueOf(GtkWidget* w) {
  if (!GTK_IS_ENTRY(w)) return {};
  GtkEntry* entry = GTK_ENTRY(w);
  if (!gtk_entry_get_visibility(entry))
    return std::string(static_cast<std::size_t>(gtk_entry_get_text_length(entry)), '*');
  return oneLine(gtk_entry_get_text(entry));
}

void describe(GtkWidget* w, GtkWidget* top, int depth, std::ostringstream& out) {
  if (!gtk_widget_get_mapped(w)) return;
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
  out << depth << '\t' << G_OBJECT_TYPE_NAME(w) << '\t' << oneLine(gtk_widget_get_name(w)) << '\t'
      << x << '\t' << y << '\t' << gtk_widget_get_allocated_width(w) << '\t'
      << gtk_widget_get_allocated_height(w) << '\t' << textOf(w) << '\t'
      << (gtk_widget_is_focus(w) ? "focus" : "") << '\t' << valueOf(w) << '\n';
  if (!GTK_IS_CONTAINER(w)) return;
  // Internal children too (a button's label, an overlay's layers).
  GList* children = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* child, gpointer data) {
        auto** list = static_cast<GList**>(data);
        *list = g_list_prepend(*list, child);
      },
      &children);
  children = g_list_reverse(children);
  for (GList* l = children; l != nullptr; l = l->next) {
    describe(GTK_WIDGET(l->data), top, depth + 1, out);
  }
  g_list_free(children);
}

struct Probe {
  GtkWidget* widget = nullptr;
  std::string file;
};

gboolean onSignal(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const std::string text = describeWindow(probe->widget);
  // Whole or not at all: written beside, then renamed over the old one.
  const std::string part = probe->file + ".part";
  const int fd = g_open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    g_rename(part.c_str(), probe->file.c_str());
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string describeWindow(GtkWidget* widget) {
  std::ostringstream out;
  for (const auto& [name, count] : probeCounts()) out << "count\t" << name << '\t' << count << '\n';
  out << "count\twaiting:posts\t" << mainLoopPostsWaiting() << '\n';
  out << "count\twaiting:discards\t" << discardedPending() << '\n';
#ifdef VELTARO_PROBE_HEAP
  // What the program holds on its heap, apart from what the allocator keeps for reuse: growth
  // here is memory kept, growth of the resident size alone is the allocator's.
  out << "count\theap:allocated\t" << __sanitizer_get_current_allocated_bytes() << '\n';
  out << "count\theap:mapped\t" << __sanitizer_get_heap_size() << '\n';
#endif
  if (widget == nullptr) return out.str();
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  out << "window\t" << gtk_widget_get_allocated_width(top) << '\t'
      << gtk_widget_get_allocated_height(top) << '\t'
      << (gtk_widget_get_mapped(top) ? "mapped" : "unmapped") << '\n';
  describe(top, top, 0, out);
  return out.str();
}

void installUiProbe(GtkWidget* anyWidgetOfTheWindow) {
  const char* file = g_getenv("VELTARO_UI_PROBE");
  if (file == nullptr || *file == '\0') return;
  enableProbeCounts();
  auto* probe = new Probe{anyWidgetOfTheWindow, file};
  g_object_add_weak_pointer(G_OBJECT(anyWidgetOfTheWindow),
                            reinterpret_cast<gpointer*>(&probe->widget));
  g_unix_signal_add(SIGUSR1, onSignal, probe);
#ifdef VELTARO_PROBE_HEAP
  // Where the heap in use was allocated, the biggest first, into the program's error output.
  g_unix_signal_add(
      SIGUSR2,
      [](gpointer) -> gboolean {
        __sanitizer_print_memory_profile(90, 40);
        return G_SOURCE_CONTINUE;
      },
      nullptr);
#endif
  // Painted frames, so a test can wait until what the description names is on screen.
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(anyWidgetOfTheWindow)) {
    g_signal_connect(clock, "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer) { countProbeEvent("frames"); }),
                     nullptr);
  }
  // A first description says the probe is there: only then may a test send the signal.
  g_idle_add(
      [](gpointer data) -> gboolean {
        onSignal(data);
        return G_SOURCE_REMOVE;
      },
      probe);
}

}  // namespace veltaro::ui
