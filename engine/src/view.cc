#include "veltaro/engine/view.h"

#include <gmodule.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstring>

#include "veltaro/engine/appmodule.h"

struct _VeltaroView {
  GtkBin parent_instance;
  VeltaroProject* project;
  VeltaroMessenger* messenger;  // the app module's end
  GdkRGBA background;
  gchar** entry_arguments;
  guint start_source;
  guint first_frame_source;
  gboolean started;
  gboolean first_frame_held;
  gboolean first_frame_emitted;
};

enum { SIGNAL_FIRST_FRAME, N_SIGNALS };
static guint view_signals[N_SIGNALS];

static void veltaro_view_registry_iface_init(VeltaroPluginRegistryInterface* iface);

G_DEFINE_TYPE_WITH_CODE(VeltaroView, veltaro_view, GTK_TYPE_BIN,
                        G_IMPLEMENT_INTERFACE(VELTARO_TYPE_PLUGIN_REGISTRY,
                                              veltaro_view_registry_iface_init))

namespace {

gboolean emit_first_frame(gpointer data) {
  VeltaroView* self = VELTARO_VIEW(data);
  self->first_frame_source = 0;
  if (!self->first_frame_emitted) {
    self->first_frame_emitted = TRUE;
    g_signal_emit(self, view_signals[SIGNAL_FIRST_FRAME], 0);
  }
  return G_SOURCE_REMOVE;
}

// Emits "first-frame" once a root is in place and nothing holds it back, after GTK's own layout
// and redraw work of this iteration.
void schedule_first_frame(VeltaroView* self) {
  if (self->first_frame_emitted || self->first_frame_held || self->first_frame_source != 0) return;
  if (gtk_bin_get_child(GTK_BIN(self)) == nullptr) return;
  self->first_frame_source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, emit_first_frame,
                                             g_object_ref(self), g_object_unref);
}

void show_start_failure(VeltaroView* self, const gchar* what) {
  g_critical("veltaro engine: %s", what);
  g_autofree gchar* text = g_strdup_printf("Veltaro could not start.\n\n%s", what);
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  veltaro_view_set_root(self, label);
}

// Loads the app module and runs its entry. The module stays loaded for the life of the process:
// its code is behind every callback the app has connected.
gboolean start_app(gpointer data) {
  VeltaroView* self = VELTARO_VIEW(data);
  self->start_source = 0;
  if (self->started) return G_SOURCE_REMOVE;
  self->started = TRUE;

  const gchar* path = veltaro_project_get_module_path(self->project);
  GModule* module = g_module_open(path, static_cast<GModuleFlags>(G_MODULE_BIND_LOCAL));
  if (module == nullptr) {
    g_autofree gchar* what =
        g_strdup_printf("The app module %s could not be loaded: %s", path, g_module_error());
    show_start_failure(self, what);
    return G_SOURCE_REMOVE;
  }
  g_module_make_resident(module);
  gpointer symbol = nullptr;
  if (!g_module_symbol(module, VELTARO_APP_ENTRY_SYMBOL, &symbol) || symbol == nullptr) {
    g_autofree gchar* what =
        g_strdup_printf("The app module %s has no entry %s", path, VELTARO_APP_ENTRY_SYMBOL);
    show_start_failure(self, what);
    return G_SOURCE_REMOVE;
  }
  g_strfreev(self->entry_arguments);
  self->entry_arguments = g_strdupv(veltaro_project_get_entrypoint_arguments(self->project));
  auto entry = reinterpret_cast<VeltaroAppEntry>(symbol);
  entry(self, static_cast<int>(g_strv_length(self->entry_arguments)), self->entry_arguments);
  return G_SOURCE_REMOVE;
}

}  // namespace

static VeltaroPluginRegistrar* veltaro_view_get_registrar_for_plugin(
    VeltaroPluginRegistry* registry, const gchar* name) {
  VeltaroView* self = VELTARO_VIEW(registry);
  return veltaro_plugin_registrar_new(name, veltaro_messenger_get_peer(self->messenger),
                                      GTK_WIDGET(self));
}

static void veltaro_view_registry_iface_init(VeltaroPluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = veltaro_view_get_registrar_for_plugin;
}

// Frame sync is the window manager's: it tells the window when a frame it drew is on screen. On
// an X display without one there is nobody to tell, yet with sync on every frame asks the server
// whether a manager has come (a round trip to the server a frame). Without a window manager the
// window draws unsynchronised, as it does anyway.
static void veltaro_view_skip_frame_sync_without_manager(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
  const char* manager = gdk_x11_screen_get_window_manager_name(gdk_window_get_screen(window));
  if (manager != nullptr && std::strcmp(manager, "unknown") == 0)
    gdk_x11_window_set_frame_sync_enabled(window, FALSE);
#else
  (void)widget;
#endif
}

static void veltaro_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(veltaro_view_parent_class)->realize(widget);
  veltaro_view_skip_frame_sync_without_manager(widget);
  VeltaroView* self = VELTARO_VIEW(widget);
  if (!self->started && self->start_source == 0) {
    self->start_source =
        g_idle_add_full(G_PRIORITY_DEFAULT, start_app, g_object_ref(self), g_object_unref);
  }
}

static void veltaro_view_size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  gtk_widget_set_allocation(widget, allocation);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  if (child != nullptr && gtk_widget_get_visible(child)) {
    gtk_widget_size_allocate(child, allocation);
  }
}

// Tab and the arrow keys move among the app's own controls: a container that can take the focus
// otherwise keeps it on itself and never passes it on to a child. Past the last control the
// window starts over at the first; the view takes the keyboard itself only where no control
// does, so that key presses still reach the app.
static gboolean veltaro_view_focus(GtkWidget* widget, GtkDirectionType direction) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  if (child != nullptr && gtk_widget_child_focus(child, direction)) return TRUE;
  if (gtk_widget_has_focus(widget) ||
      gtk_container_get_focus_child(GTK_CONTAINER(widget)) != nullptr) {
    return FALSE;
  }
  gtk_widget_grab_focus(widget);
  return TRUE;
}

static gboolean veltaro_view_draw(GtkWidget* widget, cairo_t* cr) {
  VeltaroView* self = VELTARO_VIEW(widget);
  gdk_cairo_set_source_rgba(cr, &self->background);
  cairo_paint(cr);
  return GTK_WIDGET_CLASS(veltaro_view_parent_class)->draw(widget, cr);
}

static void veltaro_view_dispose(GObject* object) {
  VeltaroView* self = VELTARO_VIEW(object);
  if (self->start_source != 0) {
    g_source_remove(self->start_source);
    self->start_source = 0;
  }
  if (self->first_frame_source != 0) {
    g_source_remove(self->first_frame_source);
    self->first_frame_source = 0;
  }
  if (self->messenger != nullptr) {
    veltaro_messenger_unref(self->messenger);
    self->messenger = nullptr;
  }
  g_clear_object(&self->project);
  G_OBJECT_CLASS(veltaro_view_parent_class)->dispose(object);
}

static void veltaro_view_finalize(GObject* object) {
  g_strfreev(VELTARO_VIEW(object)->entry_arguments);
  G_OBJECT_CLASS(veltaro_view_parent_class)->finalize(object);
}

static void veltaro_view_class_init(VeltaroViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = veltaro_view_dispose;
  G_OBJECT_CLASS(klass)->finalize = veltaro_view_finalize;
  GTK_WIDGET_CLASS(klass)->realize = veltaro_view_realize;
  GTK_WIDGET_CLASS(klass)->draw = veltaro_view_draw;
  GTK_WIDGET_CLASS(klass)->focus = veltaro_view_focus;
  GTK_WIDGET_CLASS(klass)->size_allocate = veltaro_view_size_allocate;
  view_signals[SIGNAL_FIRST_FRAME] =
      g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
}

static void veltaro_view_init(VeltaroView* self) {
  self->messenger = veltaro_messenger_pair_new();
  self->background = GdkRGBA{0, 0, 0, 1};
  self->entry_arguments = g_new0(gchar*, 1);
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
}

VeltaroView* veltaro_view_new(VeltaroProject* project) {
  g_return_val_if_fail(VELTARO_IS_PROJECT(project), nullptr);
  auto* self = VELTARO_VIEW(g_object_new(VELTARO_TYPE_VIEW, nullptr));
  self->project = VELTARO_PROJECT(g_object_ref(project));
  return self;
}

void veltaro_view_set_background_color(VeltaroView* self, const GdkRGBA* color) {
  g_return_if_fail(VELTARO_IS_VIEW(self) && color != nullptr);
  self->background = *color;
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

VeltaroMessenger* veltaro_view_get_messenger(VeltaroView* self) {
  g_return_val_if_fail(VELTARO_IS_VIEW(self), nullptr);
  return self->messenger;
}

void veltaro_view_set_root(VeltaroView* self, GtkWidget* root) {
  g_return_if_fail(VELTARO_IS_VIEW(self) && GTK_IS_WIDGET(root));
  GtkWidget* old = gtk_bin_get_child(GTK_BIN(self));
  if (old == root) return;
  if (old != nullptr) gtk_container_remove(GTK_CONTAINER(self), old);
  gtk_container_add(GTK_CONTAINER(self), root);
  gtk_widget_show(root);
  schedule_first_frame(self);
}

void veltaro_view_hold_first_frame(VeltaroView* self) {
  g_return_if_fail(VELTARO_IS_VIEW(self));
  if (self->first_frame_emitted) return;
  self->first_frame_held = TRUE;
  if (self->first_frame_source != 0) {
    g_source_remove(self->first_frame_source);
    self->first_frame_source = 0;
  }
}

void veltaro_view_release_first_frame(VeltaroView* self) {
  g_return_if_fail(VELTARO_IS_VIEW(self));
  if (!self->first_frame_held) return;
  self->first_frame_held = FALSE;
  schedule_first_frame(self);
}

gchar** veltaro_view_get_entrypoint_arguments(VeltaroView* self) {
  g_return_val_if_fail(VELTARO_IS_VIEW(self), nullptr);
  return self->entry_arguments;
}
