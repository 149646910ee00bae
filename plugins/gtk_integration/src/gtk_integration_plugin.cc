/*
 * Answers requests for the dark-look flag and text scale from GTK's default settings object, and
 * pushes the same data when one of three watched properties notifies. Both paths build their JSON
 * in read_settings, so a reply and a push have the same shape. One heap-allocated Plugin is the
 * user data of the signal handlers and of the method handler, and destroy_plugin ends its life.
 */
#include "veltaro/plugins/gtk_integration_plugin.h"

#include <string>

#include "veltaro/plugins/plugin_call.h"

namespace {

struct Plugin {
  VeltaroMessenger* messenger;  // not owned: the plug-in is freed with the messenger's handlers
  GtkSettings* settings;
  gulong handlers[3];
};

// With no settings object the initial values stand: a null theme, FALSE and 0 give darkTheme false
// and textScaleFactor 1.0.
nlohmann::json read_settings(GtkSettings* settings) {
  gchar* theme = nullptr;
  gboolean prefer_dark = FALSE;
  gint dpi = 0;
  if (settings != nullptr) {
    g_object_get(settings, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme",
                 &prefer_dark, "gtk-xft-dpi", &dpi, nullptr);
  }
  nlohmann::json result = {
      {"darkTheme", static_cast<bool>(veltaro_gtk_integration_is_dark(theme, prefer_dark))},
      {"textScaleFactor", veltaro_gtk_integration_text_scale(dpi)}};
  // g_object_get handed out a copy of the theme name; g_free also takes the null left when nothing
  // was read.
  g_free(theme);
  return result;
}

void on_changed(GObject*, GParamSpec*, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  std::string args = read_settings(plugin->settings).dump();
  veltaro_messenger_invoke_method(plugin->messenger, VELTARO_GTK_INTEGRATION_CHANNEL,
                                  "settingsChanged", args.c_str(), nullptr, nullptr);
}

void handle(VeltaroMethodCall* call, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  if (veltaro::plugins::is_method(call, "getSettings")) {
    veltaro::plugins::respond(call, read_settings(plugin->settings));
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

void destroy_plugin(gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  if (plugin->settings != nullptr) {
    // The default settings object can outlive the plug-in, so a handler left connected would run
    // on_changed with a deleted Plugin. The ids are set only when settings is, hence the check
    // above.
    for (gulong id : plugin->handlers) g_signal_handler_disconnect(plugin->settings, id);
    g_object_unref(plugin->settings);
  }
  delete plugin;
}

}  // namespace

// The setting wins over the name. Lowercasing first makes "Adwaita-Dark" match "-dark", while
// "Darkness" matches neither suffix.
gboolean veltaro_gtk_integration_is_dark(const gchar* theme_name, gboolean prefer_dark) {
  if (prefer_dark) return TRUE;
  if (theme_name == nullptr) return FALSE;
  g_autofree gchar* lower = g_ascii_strdown(theme_name, -1);
  return g_str_has_suffix(lower, "-dark") || g_str_has_suffix(lower, ":dark");
}

// 96 dots per inch is scale 1: 98304 / 1024 = 96 gives 1.0, and 122880 / 1024 = 120 gives 1.25.
gdouble veltaro_gtk_integration_text_scale(gint xft_dpi) {
  if (xft_dpi <= 0) return 1.0;
  return (xft_dpi / 1024.0) / 96.0;
}

void veltaro_gtk_integration_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  auto* plugin = new Plugin{};
  plugin->messenger = veltaro_plugin_registrar_get_messenger(registrar);
  GtkSettings* settings = gtk_settings_get_default();
  if (settings != nullptr) {
    // gtk_settings_get_default lends its object, so the plug-in takes a reference of its own for
    // destroy_plugin to release.
    plugin->settings = GTK_SETTINGS(g_object_ref(settings));
    plugin->handlers[0] = g_signal_connect(settings, "notify::gtk-theme-name",
                                           G_CALLBACK(on_changed), plugin);
    plugin->handlers[1] = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                                           G_CALLBACK(on_changed), plugin);
    plugin->handlers[2] =
        g_signal_connect(settings, "notify::gtk-xft-dpi", G_CALLBACK(on_changed), plugin);
  }
  veltaro_messenger_set_method_handler(plugin->messenger, VELTARO_GTK_INTEGRATION_CHANNEL, handle,
                                       plugin, destroy_plugin);
}
