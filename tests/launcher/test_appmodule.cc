// A stand-in app module for the launcher tests: it records what its entry received and whether
// the window was visible then, shows a plain root widget with its first frame held back for a
// moment (recording whether the window was visible before the release) and asks the window
// channel for "hideSplash", recording how it was answered.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "veltaro/engine/appmodule.h"

namespace {
std::vector<std::string> received;
bool entered = false;
bool visibleAtEntry = true;
bool visibleBeforeRelease = true;
std::string windowReply;    // empty until the window channel answers
std::string numberAtEntry;  // a real written and read back as the entry ran
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void veltaro_app_main(VeltaroView* view, int argc,
                                                             char** argv) {
  entered = true;
  char written[32];
  std::snprintf(written, sizeof written, "%.2f", 1234.5);
  numberAtEntry = std::string(written) + "|" + std::to_string(std::strtod("100.25", nullptr));
  received.assign(argv, argv + argc);
  visibleAtEntry = gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  veltaro_view_hold_first_frame(view);
  veltaro_view_set_root(view, gtk_label_new("test module"));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 150,
      [](gpointer data) -> gboolean {
        auto* held = VELTARO_VIEW(data);
        visibleBeforeRelease = gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(held)));
        veltaro_view_release_first_frame(held);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(view), g_object_unref);
  veltaro_messenger_invoke_method(
      veltaro_view_get_messenger(view), "veltaro/window", "hideSplash", nullptr,
      [](const VeltaroReply* reply, gpointer) {
        windowReply = reply->kind == VELTARO_REPLY_SUCCESS
                          ? "success"
                          : std::string("error:") + reply->error_code;
      },
      nullptr);
}

// How the window channel answered: "success", "error:<code>", or "" while it has not.
__attribute__((visibility("default"))) const char* veltaro_test_module_window_reply() {
  return windowReply.c_str();
}

// "1234.50|100.250000" when numbers were written and read with a point.
__attribute__((visibility("default"))) const char* veltaro_test_module_number() {
  return numberAtEntry.c_str();
}

__attribute__((visibility("default"))) bool veltaro_test_module_entered() {
  return entered;
}

__attribute__((visibility("default"))) bool veltaro_test_module_visible_at_entry() {
  return visibleAtEntry;
}

__attribute__((visibility("default"))) bool veltaro_test_module_visible_before_release() {
  return visibleBeforeRelease;
}

// The arguments joined with '|', each wrapped in brackets: "[a]|[b c]".
__attribute__((visibility("default"))) const char* veltaro_test_module_arguments() {
  static std::string joined;
  joined.clear();
  for (size_t i = 0; i < received.size(); ++i) joined += (i ? "|[" : "[") + received[i] + "]";
  return joined.c_str();
}
}
