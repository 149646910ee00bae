#include "veltaro/plugins/tray_manager_plugin.h"

#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "veltaro/plugins/plugin_call.h"

namespace {

using veltaro::plugins::call_args;
using veltaro::plugins::is_method;
using veltaro::plugins::respond;
using veltaro::plugins::respond_error;
using veltaro::plugins::string_arg;

constexpr const char* kIndicatorId = "app.zembrak.veltaro";
constexpr const char* kDefaultIcon = "application-x-executable";

struct Plugin {
  VeltaroMessenger* messenger;  // not owned: the plug-in is freed with the messenger's handlers
  AppIndicator* indicator = nullptr;
  std::string icon = kDefaultIcon;
};

AppIndicator* ensure_indicator(Plugin* plugin) {
  if (plugin->indicator == nullptr) {
    plugin->indicator = app_indicator_new(kIndicatorId, plugin->icon.c_str(),
                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  }
  return plugin->indicator;
}

void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  auto* key = static_cast<const gchar*>(g_object_get_data(G_OBJECT(item), "veltaro-key"));
  if (key == nullptr) return;
  std::string args = nlohmann::json{{"key", key}}.dump();
  veltaro_messenger_invoke_method(plugin->messenger, VELTARO_TRAY_CHANNEL, "onMenuItemClick",
                                  args.c_str(), nullptr, nullptr);
}

void set_menu(Plugin* plugin, VeltaroMethodCall* call, const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("items") || !args["items"].is_array()) {
    return respond_error(call, "bad-arguments", "items must be a list");
  }
  GtkWidget* menu = gtk_menu_new();
  for (const auto& entry : args["items"]) {
    if (!entry.is_object()) continue;
    if (entry.value("separator", false)) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    auto key = string_arg(entry, "key");
    auto label = string_arg(entry, "label");
    if (!label) continue;
    GtkWidget* item = gtk_menu_item_new_with_label(label->c_str());
    // An entry without a key (a status line) reports nothing when chosen.
    if (key) g_object_set_data_full(G_OBJECT(item), "veltaro-key", g_strdup(key->c_str()), g_free);
    gtk_widget_set_sensitive(item, !entry.value("disabled", false));
    g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), plugin);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  AppIndicator* indicator = ensure_indicator(plugin);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  respond(call, nullptr);
}

void handle(VeltaroMethodCall* call, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  nlohmann::json args = call_args(call);
  if (is_method(call, "setIcon")) {
    auto icon = string_arg(args, "icon");
    if (!icon || icon->empty()) return respond_error(call, "bad-arguments", "icon is required");
    plugin->icon = *icon;
    AppIndicator* indicator = ensure_indicator(plugin);
    auto tooltip = string_arg(args, "tooltip");
    app_indicator_set_icon_full(indicator, icon->c_str(), tooltip ? tooltip->c_str() : "Veltaro");
    if (tooltip) app_indicator_set_title(indicator, tooltip->c_str());
    respond(call, nullptr);
  } else if (is_method(call, "setToolTip")) {
    auto tooltip = string_arg(args, "tooltip");
    if (!tooltip) return respond_error(call, "bad-arguments", "tooltip is required");
    app_indicator_set_title(ensure_indicator(plugin), tooltip->c_str());
    respond(call, nullptr);
  } else if (is_method(call, "setContextMenu")) {
    set_menu(plugin, call, args);
  } else if (is_method(call, "destroy")) {
    if (plugin->indicator != nullptr) {
      app_indicator_set_status(plugin->indicator, APP_INDICATOR_STATUS_PASSIVE);
      g_clear_object(&plugin->indicator);
    }
    respond(call, nullptr);
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

void destroy_plugin(gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  g_clear_object(&plugin->indicator);
  delete plugin;
}

}  // namespace

void veltaro_tray_manager_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  auto* plugin = new Plugin{veltaro_plugin_registrar_get_messenger(registrar)};
  veltaro_messenger_set_method_handler(plugin->messenger, VELTARO_TRAY_CHANNEL, handle, plugin,
                                       destroy_plugin);
}
