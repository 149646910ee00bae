// A stand-in app module for the launcher tests: it records what its entry received and whether
// the window was visible then, and shows a plain root widget.
#include <string>
#include <vector>

#include "veltaro/engine/appmodule.h"

namespace {
std::vector<std::string> received;
bool entered = false;
bool visibleAtEntry = true;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void veltaro_app_main(VeltaroView* view, int argc,
                                                             char** argv) {
  entered = true;
  received.assign(argv, argv + argc);
  visibleAtEntry = gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  veltaro_view_set_root(view, gtk_label_new("test module"));
}

__attribute__((visibility("default"))) bool veltaro_test_module_entered() { return entered; }

__attribute__((visibility("default"))) bool veltaro_test_module_visible_at_entry() {
  return visibleAtEntry;
}

// The arguments joined with '|', each wrapped in brackets: "[a]|[b c]".
__attribute__((visibility("default"))) const char* veltaro_test_module_arguments() {
  static std::string joined;
  joined.clear();
  for (size_t i = 0; i < received.size(); ++i) joined += (i ? "|[" : "[") + received[i] + "]";
  return joined.c_str();
}
}
