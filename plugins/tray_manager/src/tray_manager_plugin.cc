#include "veltaro/plugins/tray_manager_plugin.h"

#include <libayatana-appindicator/app-indicator.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // The menu set last and its rows (a separator is a null item), owned by the indicator.
  GtkWidget* menu = nullptr;
  std::vector<GtkWidget*> items;
  // The indicator puts its object on the bus with its first menu; a title sent before it would
  // be a signal with no object path. Until then the newest title waits here.
  bool hasMenu = false;
  std::optional<std::string> heldTitle;
  // With no tray host on the bus the indicator shows a status icon of its own instead. While
  // no tray has taken that icon in, nothing shows its title, and setting it (the index's figure,
  // on every push) would only rewrite its hidden window's properties: the title waits as above.
  GtkStatusIcon* fallbackIcon = nullptr;
};

void set_title(Plugin* plugin, const std::string& title);

// An indicator that tells its plug-in when it shows a status icon of its own and when a tray
// host takes over again.
struct VeltaroTrayIndicator {
  AppIndicator parent;
};
struct VeltaroTrayIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(VeltaroTrayIndicator, veltaro_tray_indicator, APP_INDICATOR_TYPE)

constexpr const char* kPluginKey = "veltaro-plugin";

Plugin* plugin_of(AppIndicator* indicator) {
  return static_cast<Plugin*>(g_object_get_data(G_OBJECT(indicator), kPluginKey));
}

bool icon_embedded(GtkStatusIcon* icon) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_status_icon_is_embedded(icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void flush_title(Plugin* plugin) {
  if (auto held = std::exchange(plugin->heldTitle, std::nullopt)) set_title(plugin, *held);
}

void on_fallback_embedded(GObject*, GParamSpec*, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  if (plugin->fallbackIcon != nullptr && icon_embedded(plugin->fallbackIcon)) flush_title(plugin);
}

void forget_fallback(Plugin* plugin) {
  if (plugin->fallbackIcon == nullptr) return;
  g_signal_handlers_disconnect_by_data(plugin->fallbackIcon, plugin);
  plugin->fallbackIcon = nullptr;
}

GtkStatusIcon* indicator_fallback(AppIndicator* indicator) {
  GtkStatusIcon* icon =
      APP_INDICATOR_CLASS(veltaro_tray_indicator_parent_class)->fallback(indicator);
  Plugin* plugin = plugin_of(indicator);
  if (plugin != nullptr && icon != nullptr) {
    forget_fallback(plugin);
    plugin->fallbackIcon = icon;
    g_signal_connect(icon, "notify::embedded", G_CALLBACK(on_fallback_embedded), plugin);
  }
  return icon;
}

void indicator_unfallback(AppIndicator* indicator, GtkStatusIcon* icon) {
  Plugin* plugin = plugin_of(indicator);
  if (plugin != nullptr && plugin->fallbackIcon == icon) forget_fallback(plugin);
  APP_INDICATOR_CLASS(veltaro_tray_indicator_parent_class)->unfallback(indicator, icon);
  if (plugin != nullptr) flush_title(plugin);
}

void veltaro_tray_indicator_class_init(VeltaroTrayIndicatorClass* klass) {
  klass->parent_class.fallback = indicator_fallback;
  klass->parent_class.unfallback = indicator_unfallback;
}

void veltaro_tray_indicator_init(VeltaroTrayIndicator*) {}

// Forgets the menu once the indicator has let it go.
void clear_menu(Plugin* plugin) {
  if (plugin->menu != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(plugin->menu),
                                 reinterpret_cast<gpointer*>(&plugin->menu));
  }
  plugin->menu = nullptr;
  plugin->items.clear();
}

AppIndicator* ensure_indicator(Plugin* plugin) {
  if (plugin->indicator == nullptr) {
    // As app_indicator_new makes it, of the subclass that reports its status icon.
    plugin->indicator = APP_INDICATOR(g_object_new(veltaro_tray_indicator_get_type(), "id",
                                                   kIndicatorId, "category", "ApplicationStatus",
                                                   "icon-name", plugin->icon.c_str(), nullptr));
    g_object_set_data(G_OBJECT(plugin->indicator), kPluginKey, plugin);
  }
  return plugin->indicator;
}

// Sets the indicator's title now, or once its first menu has put it on the bus, or once a tray
// shows it.
void set_title(Plugin* plugin, const std::string& title) {
  if (!plugin->hasMenu ||
      (plugin->fallbackIcon != nullptr && !icon_embedded(plugin->fallbackIcon))) {
    plugin->heldTitle = title;
    return;
  }
  app_indicator_set_title(ensure_indicator(plugin), title.c_str());
}

void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  auto* key = static_cast<const gchar*>(g_object_get_data(G_OBJECT(item), "veltaro-key"));
  if (key == nullptr) return;
  std::string args = nlohmann::json{{"key", key}}.dump();
  veltaro_messenger_invoke_method(plugin->messenger, VELTARO_TRAY_CHANNEL, "onMenuItemClick",
                                  args.c_str(), nullptr, nullptr);
}

// Shows the entry's label, key and state in `item`. A label is set only when it differs: each one
// set on a shown row makes the indicator send that row again, and a push leaves most rows as
// they were.
void fill_item(GtkWidget* item, const nlohmann::json& entry) {
  const auto key = string_arg(entry, "key");
  const std::string label = string_arg(entry, "label").value_or("");
  const char* shownLabel = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  if (shownLabel == nullptr || label != shownLabel) {
    gtk_menu_item_set_label(GTK_MENU_ITEM(item), label.c_str());
  }
  // An entry without a key (a status line) reports nothing when chosen.
  const auto* shownKey = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "veltaro-key"));
  if (key.has_value() != (shownKey != nullptr) || (key && *key != shownKey)) {
    g_object_set_data_full(G_OBJECT(item), "veltaro-key", key ? g_strdup(key->c_str()) : nullptr,
                           g_free);
  }
  gtk_widget_set_sensitive(item, !entry.value("disabled", false));  // a no-op when it stays
}

// The entries that are shown: separators, and items that have a label.
std::vector<const nlohmann::json*> shown_entries(const nlohmann::json& items) {
  std::vector<const nlohmann::json*> shown;
  for (const auto& entry : items) {
    if (!entry.is_object()) continue;
    if (!entry.value("separator", false) && !string_arg(entry, "label")) continue;
    shown.push_back(&entry);
  }
  return shown;
}

void set_menu(Plugin* plugin, VeltaroMethodCall* call, const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("items") || !args["items"].is_array()) {
    return respond_error(call, "bad-arguments", "items must be a list");
  }
  const auto entries = shown_entries(args["items"]);
  // The same rows with new texts (live figures change on every push): the menu shown is updated
  // in place. A new menu makes the indicator build and publish a whole new copy of it and free
  // the old one only once the main loop is idle, which a busy loop never is.
  bool sameRows = plugin->menu != nullptr && plugin->items.size() == entries.size();
  for (std::size_t i = 0; sameRows && i < entries.size(); ++i) {
    sameRows = (plugin->items[i] == nullptr) == entries[i]->value("separator", false);
  }
  if (sameRows) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (plugin->items[i] != nullptr) fill_item(plugin->items[i], *entries[i]);
    }
    respond(call, nullptr);
    return;
  }
  clear_menu(plugin);
  GtkWidget* menu = gtk_menu_new();
  for (const nlohmann::json* entry : entries) {
    if (entry->value("separator", false)) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      plugin->items.push_back(nullptr);
      continue;
    }
    GtkWidget* item = gtk_menu_item_new_with_label("");
    fill_item(item, *entry);
    g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), plugin);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    plugin->items.push_back(item);
  }
  gtk_widget_show_all(menu);
  plugin->menu = menu;
  g_object_add_weak_pointer(G_OBJECT(menu), reinterpret_cast<gpointer*>(&plugin->menu));
  AppIndicator* indicator = ensure_indicator(plugin);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  plugin->hasMenu = true;
  flush_title(plugin);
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
    if (tooltip) set_title(plugin, *tooltip);
    respond(call, nullptr);
  } else if (is_method(call, "setToolTip")) {
    auto tooltip = string_arg(args, "tooltip");
    if (!tooltip) return respond_error(call, "bad-arguments", "tooltip is required");
    ensure_indicator(plugin);
    set_title(plugin, *tooltip);
    respond(call, nullptr);
  } else if (is_method(call, "setContextMenu")) {
    set_menu(plugin, call, args);
  } else if (is_method(call, "destroy")) {
    if (plugin->indicator != nullptr) {
      app_indicator_set_status(plugin->indicator, APP_INDICATOR_STATUS_PASSIVE);
      clear_menu(plugin);
      forget_fallback(plugin);
      g_object_set_data(G_OBJECT(plugin->indicator), kPluginKey, nullptr);
      g_clear_object(&plugin->indicator);
    }
    plugin->hasMenu = false;
    plugin->heldTitle.reset();
    respond(call, nullptr);
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

void destroy_plugin(gpointer data) {
  auto* plugin = static_cast<Plugin*>(data);
  clear_menu(plugin);
  forget_fallback(plugin);
  if (plugin->indicator != nullptr)
    g_object_set_data(G_OBJECT(plugin->indicator), kPluginKey, nullptr);
  g_clear_object(&plugin->indicator);
  delete plugin;
}

}  // namespace

void veltaro_tray_manager_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  auto* plugin = new Plugin{veltaro_plugin_registrar_get_messenger(registrar)};
  veltaro_messenger_set_method_handler(plugin->messenger, VELTARO_TRAY_CHANNEL, handle, plugin,
                                       destroy_plugin);
}
