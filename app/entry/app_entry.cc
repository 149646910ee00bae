// The app module's entry: the engine calls it once, on the main loop, after the view is realised.
#include <gtkmm/main.h>

#include "app/core/ui/startup_frame.h"
#include "app/core/ui/toolkit.h"
#include "veltaro/engine/appmodule.h"

extern "C" __attribute__((visibility("default"))) void veltaro_app_main(VeltaroView* view, int argc,
                                                                        char** argv) {
  (void)argc;
  (void)argv;
  // GTK is already running; the C++ wrappers need their own one-time set-up.
  Gtk::Main::init_gtkmm_internals();
  // Fonts from third_party/ and the app's style sheet (dark until the saved theme mode applies).
  veltaro::ui::initialize(true);
  Gtk::Widget* root = veltaro::ui::buildStartupFrame();
  veltaro_view_set_root(view, root->gobj());
}
