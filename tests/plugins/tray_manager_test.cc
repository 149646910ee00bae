#include "veltaro/plugins/tray_manager_plugin.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "tests/plugins/plugin_channel.h"

namespace veltaro::test {
namespace {

// The tray menus the plug-in has made: each sits in a popup window of its own.
std::vector<GtkMenu*> trayMenus() {
  std::vector<GtkMenu*> menus;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l != nullptr; l = l->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
    if (child != nullptr && GTK_IS_MENU(child)) menus.push_back(GTK_MENU(child));
  }
  g_list_free(windows);
  return menus;
}

// Each row's label, "-" for a separator.
std::vector<std::string> rowsOf(GtkMenu* menu) {
  std::vector<std::string> rows;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = children; l != nullptr; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    rows.push_back(GTK_IS_SEPARATOR_MENU_ITEM(item)
                       ? std::string("-")
                       : std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(item))));
  }
  g_list_free(children);
  return rows;
}

nlohmann::json menuOf(const std::string& nepse, const std::string& stock) {
  return {{"items",
           {{{"label", nepse}, {"disabled", true}},
            {{"separator", true}},
            {{"key", "watch:NABIL"}, {"label", stock}},
            {{"key", "quit"}, {"label", "Quit"}}}}};
}

// The menu follows the live figures on every push: the same rows with new texts update the menu
// shown rather than making a new one, which the indicator would copy and publish whole and free
// only when the main loop is idle. Other rows replace it; a chosen row reports its current key.
TEST(TrayManagerTest, AMenuWithTheSameRowsIsUpdatedInPlace) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  PluginChannel channel(veltaro_tray_manager_plugin_register_with_registrar);
  std::vector<std::string> clicked;
  veltaro_messenger_set_method_handler(
      channel.app(), VELTARO_TRAY_CHANNEL,
      [](VeltaroMethodCall* call, gpointer data) {
        auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call));
        static_cast<std::vector<std::string>*>(data)->push_back(args.value("key", ""));
        veltaro_method_call_respond_success(call, nullptr);
      },
      &clicked, nullptr);

  const std::size_t before = trayMenus().size();
  ASSERT_EQ(
      channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf("NEPSE 2,100.5", "NABIL 500"))
          .kind,
      VELTARO_REPLY_SUCCESS);
  ASSERT_EQ(trayMenus().size(), before + 1);
  GtkMenu* shown = trayMenus().back();

  for (int push = 1; push <= 20; ++push) {
    const std::string nepse = "NEPSE 2,1" + std::to_string(10 + push) + ".5";
    ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf(nepse, "NABIL 501")).kind,
              VELTARO_REPLY_SUCCESS);
  }
  EXPECT_EQ(trayMenus().size(), before + 1);
  EXPECT_EQ(trayMenus().back(), shown);
  EXPECT_EQ(rowsOf(shown), (std::vector<std::string>{"NEPSE 2,130.5", "-", "NABIL 501", "Quit"}));

  // Only a row whose text changed is set again: the indicator sends every row that notifies.
  std::vector<int> notified(4, 0);
  GList* items = gtk_container_get_children(GTK_CONTAINER(shown));
  int row = 0;
  for (GList* l = items; l != nullptr; l = l->next, ++row) {
    g_signal_connect(
        l->data, "notify::label",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) { ++*static_cast<int*>(count); }),
        &notified[row]);
  }
  ASSERT_EQ(
      channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf("NEPSE 2,140.0", "NABIL 501"))
          .kind,
      VELTARO_REPLY_SUCCESS);
  ASSERT_EQ(
      channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf("NEPSE 2,140.0", "NABIL 499"))
          .kind,
      VELTARO_REPLY_SUCCESS);
  row = 0;
  for (GList* l = items; l != nullptr; l = l->next, ++row) {
    g_signal_handlers_disconnect_by_data(l->data, &notified[row]);
  }
  g_list_free(items);
  EXPECT_EQ(notified, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(rowsOf(shown), (std::vector<std::string>{"NEPSE 2,140.0", "-", "NABIL 499", "Quit"}));

  // Another set of rows: a new menu in its place.
  nlohmann::json longer = menuOf("NEPSE 2,131.0", "NABIL 502");
  const nlohmann::json nica = {{"key", "watch:NICA"}, {"label", "NICA 900"}};
  longer["items"].insert(longer["items"].begin() + 3, nica);
  ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", longer).kind,
            VELTARO_REPLY_SUCCESS);
  pumpUntil([&] { return trayMenus().size() == before + 1 && trayMenus().back() != shown; });
  ASSERT_EQ(trayMenus().size(), before + 1);
  GtkMenu* replaced = trayMenus().back();
  EXPECT_EQ(rowsOf(replaced),
            (std::vector<std::string>{"NEPSE 2,131.0", "-", "NABIL 502", "NICA 900", "Quit"}));

  // Updated in place, a row reports the key it has now.
  nlohmann::json moved = longer;
  moved["items"][2]["key"] = "watch:HBL";
  moved["items"][2]["label"] = "HBL 300";
  ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", moved).kind,
            VELTARO_REPLY_SUCCESS);
  GList* rows = gtk_container_get_children(GTK_CONTAINER(replaced));
  gtk_menu_item_activate(GTK_MENU_ITEM(g_list_nth_data(rows, 2)));
  g_list_free(rows);
  ASSERT_TRUE(pumpUntil([&] { return !clicked.empty(); }));
  EXPECT_EQ(clicked, std::vector<std::string>{"watch:HBL"});
}

// Gives the tray its icon, as the app does first.
VeltaroReplyKind setIcon(PluginChannel& channel) {
  return channel
      .call(VELTARO_TRAY_CHANNEL, "setIcon",
            {{"icon", "application-x-executable"}, {"tooltip", "Veltaro"}})
      .kind;
}

// The indicator's title as the tray reads it from the bus, or "" while it has no object there.
std::string busTitle() {
  GDBusConnection* own = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* reader = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  struct Read {
    bool done = false;
    std::string title;
  } read;
  // Asked without blocking: the answer comes from this thread's own main loop.
  g_dbus_connection_call(
      reader, g_dbus_connection_get_unique_name(own),
      "/org/ayatana/NotificationItem/app_zembrak_veltaro", "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Title"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* read = static_cast<Read*>(data);
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (reply != nullptr) {
          GVariant* value = nullptr;
          g_variant_get(reply, "(v)", &value);
          if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            read->title = g_variant_get_string(value, nullptr);
          }
          g_variant_unref(value);
          g_variant_unref(reply);
        }
        read->done = true;
      },
      &read);
  EXPECT_TRUE(pumpUntil([&] { return read.done; }));
  g_dbus_connection_close_sync(reader, nullptr, nullptr);
  g_object_unref(reader);
  g_object_unref(own);
  return read.title;
}

// The app sets the icon's title with the icon and again as the index moves, before its first
// menu. The indicator is on the bus only once it has a menu: a title sent earlier would be a bus
// signal with no object path (a GLib critical). The plug-in keeps the newest title until the
// first menu and sends it then.
TEST(TrayManagerTest, ATitleBeforeTheFirstMenuWaitsForTheIndicatorOnTheBus) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) GTEST_SKIP() << "no session bus";
  int criticals = 0;
  const guint handler = g_log_set_handler(
      "GLib-GIO", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
      +[](const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
        ++*static_cast<int*>(count);
      },
      &criticals);
  auto settle = [] {
    // The indicator takes the bus connection in a reply on the main loop.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  };
  {
    PluginChannel channel(veltaro_tray_manager_plugin_register_with_registrar);
    ASSERT_EQ(setIcon(channel), VELTARO_REPLY_SUCCESS);
    settle();
    for (const char* title : {"NEPSE 2,100.5", "NEPSE 2,101.0"}) {
      ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setToolTip", {{"tooltip", title}}).kind,
                VELTARO_REPLY_SUCCESS);
      settle();
    }
    EXPECT_EQ(criticals, 0);
    EXPECT_EQ(busTitle(), "");

    ASSERT_EQ(
        channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf("NEPSE 2,101.0", "NABIL 500"))
            .kind,
        VELTARO_REPLY_SUCCESS);
    settle();
    EXPECT_EQ(busTitle(), "NEPSE 2,101.0");
    ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setToolTip", {{"tooltip", "NEPSE 2,102.0"}}).kind,
              VELTARO_REPLY_SUCCESS);
    settle();
    EXPECT_EQ(busTitle(), "NEPSE 2,102.0");
    EXPECT_EQ(criticals, 0);
    ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "destroy", nlohmann::json::object()).kind,
              VELTARO_REPLY_SUCCESS);
  }
  g_log_remove_handler("GLib-GIO", handler);
  g_object_unref(bus);
}

// The status icon the indicator shows of its own when no tray host is on the bus: a toplevel
// window of the toolkit's tray-icon class, or null before it is made.
GtkWindow* fallbackTrayWindow() {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l != nullptr; l = l->next) {
    if (std::string(G_OBJECT_TYPE_NAME(l->data)) == "GtkTrayIcon") found = GTK_WINDOW(l->data);
  }
  g_list_free(windows);
  return found;
}

// With no tray host the indicator falls back to a status icon of its own; while no tray has taken
// it in, nothing shows its title, and the index's figure set on every push would only rewrite the
// hidden window's properties. The newest title waits and is what the icon shows once shown.
TEST(TrayManagerTest, AHiddenFallbackIconIsNotRetitledOnEveryPush) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) GTEST_SKIP() << "no session bus";
  {
    PluginChannel channel(veltaro_tray_manager_plugin_register_with_registrar);
    ASSERT_EQ(setIcon(channel), VELTARO_REPLY_SUCCESS);
    ASSERT_EQ(
        channel.call(VELTARO_TRAY_CHANNEL, "setContextMenu", menuOf("NEPSE 2,100.5", "NABIL 500"))
            .kind,
        VELTARO_REPLY_SUCCESS);
    ASSERT_TRUE(pumpUntil([] { return fallbackTrayWindow() != nullptr; }))
        << "no fallback icon: is a tray host on this bus?";
    GtkWindow* hidden = fallbackTrayWindow();
    int retitled = 0;
    g_signal_connect(
        hidden, "notify::title",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) { ++*static_cast<int*>(count); }),
        &retitled);
    for (const char* title : {"NEPSE 2,101.0", "NEPSE 2,102.0", "NEPSE 2,103.5"}) {
      ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "setToolTip", {{"tooltip", title}}).kind,
                VELTARO_REPLY_SUCCESS);
    }
    g_signal_handlers_disconnect_by_data(hidden, &retitled);
    EXPECT_EQ(retitled, 0);
    ASSERT_EQ(channel.call(VELTARO_TRAY_CHANNEL, "destroy", nlohmann::json::object()).kind,
              VELTARO_REPLY_SUCCESS);
  }
  g_object_unref(bus);
}

}  // namespace
}  // namespace veltaro::test
