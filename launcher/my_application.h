#ifndef VELTARO_LAUNCHER_MY_APPLICATION_H_
#define VELTARO_LAUNCHER_MY_APPLICATION_H_

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// Creates the application object: sets GLib's program name to the application id, then makes a
// non-unique application with that id.
MyApplication* my_application_new();

// The title-style rule: a header bar carries the title unless the window is on an X11 screen
// whose window manager is not "GNOME Shell" (a missing name counts as different).
gboolean my_application_wants_header_bar(gboolean has_screen, gboolean is_x11,
                                         const gchar* wm_name);

#endif  // VELTARO_LAUNCHER_MY_APPLICATION_H_
