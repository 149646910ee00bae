#include "my_application.h"

#include <clocale>
#include <csignal>
#include <initializer_list>

#include <glib-unix.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "veltaro/engine/view.h"
#include "veltaro/plugins/gtk_integration_plugin.h"
#include "veltaro/plugins/secure_storage_plugin.h"
#include "veltaro/plugins/tray_manager_plugin.h"
#include "veltaro/plugins/url_launcher_plugin.h"
#include "veltaro/plugins/window_chrome_plugin.h"

namespace {

constexpr const char* kApplicationId = "app.zembrak.veltaro";
constexpr const char* kTitle = "Veltaro";
constexpr const char* kGnomeShell = "GNOME Shell";
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr const char* kViewBackground = "#000000";

}  // namespace

struct _MyApplication {
  GtkApplication parent_instance;
  char** entrypoint_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

gboolean my_application_wants_header_bar(gboolean has_screen, gboolean is_x11,
                                         const gchar* wm_name) {
  if (has_screen && is_x11) return g_strcmp0(wm_name, kGnomeShell) == 0;
  return TRUE;
}

// The window's icon: the theme's, once installed; else the logo beside the program. Finding it
// loads the icon theme and decodes the logo, some 8 ms that the first frame does not wait for:
// the icon is set once the window shows, on this window and as the default of those after it.
static gboolean apply_window_icon(gpointer data) {
  g_autoptr(GtkWidget) window = GTK_WIDGET(g_weak_ref_get(static_cast<GWeakRef*>(data)));
  if (window == nullptr || gtk_widget_in_destruction(window)) return G_SOURCE_REMOVE;
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kApplicationId)) {
    gtk_window_set_default_icon_name(kApplicationId);
    gtk_window_set_icon_name(GTK_WINDOW(window), kApplicationId);
  } else if (g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr); exe != nullptr) {
    g_autofree gchar* dir = g_path_get_dirname(exe);
    g_autofree gchar* logo =
        g_build_filename(dir, "assets", "images", "veltaro_logo_round.png", nullptr);
    // Decoded at the largest size a desktop shows a window icon at, not the file's 512 px (a
    // quarter of the memory, kept as long as the program runs).
    if (g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file_at_size(logo, 256, 256, nullptr);
        icon != nullptr) {
      gtk_window_set_default_icon(icon);
      gtk_window_set_icon(GTK_WINDOW(window), icon);
    }
  }
  return G_SOURCE_REMOVE;
}

static void free_weak_ref(gpointer data) {
  g_weak_ref_clear(static_cast<GWeakRef*>(data));
  g_free(data);
}

// Shows the window once the view has drawn its first frame; its icon follows when the main loop
// is next idle.
static void first_frame_cb(MyApplication* /*self*/, VeltaroView* view) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  gtk_widget_show(window);
  auto* ref = g_new0(GWeakRef, 1);
  g_weak_ref_init(ref, window);
  g_idle_add_full(G_PRIORITY_LOW, apply_window_icon, ref, free_weak_ref);
}

static void register_plugins(VeltaroPluginRegistry* registry) {
  g_autoptr(VeltaroPluginRegistrar) secure_storage_registrar =
      veltaro_plugin_registry_get_registrar_for_plugin(registry, "SecureStoragePlugin");
  veltaro_secure_storage_plugin_register_with_registrar(secure_storage_registrar);
  g_autoptr(VeltaroPluginRegistrar) gtk_registrar =
      veltaro_plugin_registry_get_registrar_for_plugin(registry, "GtkIntegrationPlugin");
  veltaro_gtk_integration_plugin_register_with_registrar(gtk_registrar);
  g_autoptr(VeltaroPluginRegistrar) tray_manager_registrar =
      veltaro_plugin_registry_get_registrar_for_plugin(registry, "TrayManagerPlugin");
  veltaro_tray_manager_plugin_register_with_registrar(tray_manager_registrar);
  g_autoptr(VeltaroPluginRegistrar) url_launcher_registrar =
      veltaro_plugin_registry_get_registrar_for_plugin(registry, "UrlLauncherPlugin");
  veltaro_url_launcher_plugin_register_with_registrar(url_launcher_registrar);
  // The window channel's own plug-in, after the four: without a handler there, the tray menu's
  // "show" and a notification's "open" could not bring a window hidden to the tray back (their
  // focus call would fail and be ignored, the window lost until the program is started again).
  g_autoptr(VeltaroPluginRegistrar) window_chrome_registrar =
      veltaro_plugin_registry_get_registrar_for_plugin(registry, "WindowChromePlugin");
  veltaro_window_chrome_plugin_register_with_registrar(window_chrome_registrar);
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  gboolean has_screen = FALSE;
  gboolean is_x11 = FALSE;
  const gchar* wm_name = nullptr;
  GdkScreen* screen = gtk_window_get_screen(window);
  if (screen != nullptr) {
    has_screen = TRUE;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_SCREEN(screen)) {
      is_x11 = TRUE;
      wm_name = gdk_x11_screen_get_window_manager_name(screen);
    }
#endif
  }
  if (my_application_wants_header_bar(has_screen, is_x11, wm_name)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, kTitle);
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, kTitle);
  }

  gtk_window_set_default_size(window, kDefaultWidth, kDefaultHeight);

  g_autoptr(VeltaroProject) project = veltaro_project_new();
  veltaro_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

  VeltaroView* view = veltaro_view_new(project);
  GdkRGBA background_color;
  gdk_rgba_parse(&background_color, kViewBackground);
  veltaro_view_set_background_color(view, &background_color);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);
  gtk_widget_realize(GTK_WIDGET(view));

  register_plugins(VELTARO_PLUGIN_REGISTRY(view));

  gtk_widget_grab_focus(GTK_WIDGET(view));
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // Everything after the program name goes to the app module (a program started with no
  // arguments at all, not even its name, hands on none).
  self->entrypoint_arguments = g_strdupv(**arguments != nullptr ? *arguments + 1 : *arguments);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;

  return TRUE;
}

// The desktop ends the program (a log-out, a shutdown, `kill`), or a terminal's Ctrl+C or hang-up:
// its windows close as on the close button, without the question about unsaved typing (nobody
// may be there to answer it), and the program ends as on Ctrl+Q, so what it still has to write
// reaches the disk. The signal's own action is back once it has been taken: a second one ends
// the program at once.
static gboolean quit_on_signal(gpointer data) {
  GList* windows = g_list_copy(gtk_application_get_windows(GTK_APPLICATION(data)));
  for (GList* l = windows; l != nullptr; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(windows);
  return G_SOURCE_REMOVE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
  for (int signum : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signum, quit_on_signal, application);
  // GTK took every locale category from the environment as it started. Numbers keep the C
  // locale's point: the app writes and reads its figures itself (rupees with Indian grouping,
  // prices typed with a point, the style sheets it generates), and under a decimal-comma locale
  // printf and strtod would write "1234,50" and read "100.5" as 100. Texts, dates and the rest
  // stay the user's.
  setlocale(LC_NUMERIC, "C");
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* /*self*/) {}

MyApplication* my_application_new() {
  // The program name is what the desktop matches the window to its launcher entry with.
  g_set_prgname(kApplicationId);

  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", kApplicationId,
                                     "flags", G_APPLICATION_NON_UNIQUE, nullptr));
}
