/*
 * Carries out focus, zoom and drag requests on the top-level window around the registrar's view.
 * The window is looked up afresh for each known request, so the view may be moved or destroyed
 * between calls. Plugin holds the view through a weak pointer, which registration adds and
 * destroy_plugin removes.
 */
#include "veltaro/plugins/window_chrome_plugin.h"

#include "veltaro/plugins/plugin_call.h"

namespace {

struct Plugin {
  GtkWidget* view;  // weak: cleared when the view goes
};

// The top-level window holding the view, or null.
GtkWindow* window_of(Plugin* plugin) {
  if (plugin->view == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(plugin->view);
  // For a view that is in no window, gtk_widget_get_toplevel returns the topmost ancestor or the
  // view itself, so the result must be tested before the cast.
  return GTK_IS_WINDOW(top) && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

// The time of the event being handled; none (GDK_CURRENT_TIME) lets GTK take the display's last
// user time.
guint32 event_time() {
  return gtk_get_current_event_time();
}

void focus(GtkWindow* window) {
  gtk_window_deiconify(window);
  // Presenting shows a hidden window and raises a visible one; the time lets the window manager
  // judge whether the focus request is recent enough to honour.
  gtk_window_present_with_time(window, event_time());
}

void zoom(GtkWindow* window) {
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void start_drag(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // There is no GdkWindow until the GTK window is realized, so there is nothing to drag yet.
  if (gdk_window == nullptr) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  // Only under a held primary button: a move without one would hold the pointer.
  GdkModifierType buttons = static_cast<GdkModifierType>(0);
  gdk_device_get_state(pointer, gdk_window, nullptr, &buttons);
  // The state can carry other buttons and modifier keys too, so only the primary button's bit is
  // tested.
  if ((buttons & GDK_BUTTON1_MASK) == 0) return;
  gint x = 0, y = 0;
  // Root window coordinates, as gtk_window_begin_move_drag expects, and not positions within the
  // window.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, x, y, event_time());
}

void handle(VeltaroMethodCall* call, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  using veltaro::plugins::is_method;
  // Names are checked before the window, so an unknown method gets "not-implemented" even when
  // there is no window.
  const bool known = is_method(call, "focus") || is_method(call, "zoom") ||
                     is_method(call, "startDrag") || is_method(call, "hideSplash");
  if (!known) {
    veltaro_method_call_respond_not_implemented(call);
    return;
  }
  GtkWindow* window = window_of(plugin);
  if (window == nullptr) {
    veltaro::plugins::respond_error(call, "no-window", "The app has no window.");
    return;
  }
  if (is_method(call, "focus")) {
    focus(window);
  } else if (is_method(call, "zoom")) {
    zoom(window);
  } else if (is_method(call, "startDrag")) {
    start_drag(window);
  }
  // hideSplash comes straight here. A startDrag that found no pointer or no pressed button also
  // answers null, not an error.
  veltaro::plugins::respond(call, nullptr);
}

void destroy_plugin(gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  if (plugin->view != nullptr) {
    // GObject would otherwise write null into the deleted Plugin when the view is destroyed later.
    g_object_remove_weak_pointer(G_OBJECT(plugin->view),
                                 reinterpret_cast<gpointer*>(&plugin->view));
  }
  delete plugin;
}

}  // namespace

void veltaro_window_chrome_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  auto* plugin = new Plugin{veltaro_plugin_registrar_get_view(registrar)};
  if (plugin->view != nullptr) {
    // The weak pointer stores the address of the view field, so the Plugin must stay at the same
    // place in memory while it is registered.
    g_object_add_weak_pointer(G_OBJECT(plugin->view), reinterpret_cast<gpointer*>(&plugin->view));
  }
  veltaro_messenger_set_method_handler(veltaro_plugin_registrar_get_messenger(registrar),
                                       VELTARO_WINDOW_CHROME_CHANNEL, handle, plugin,
                                       destroy_plugin);
}
