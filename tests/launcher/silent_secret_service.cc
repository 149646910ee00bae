// A Secret Service whose login collection is locked behind an unlock prompt that never
// completes, as when the prompt cannot show: it owns the service's bus name on the session bus,
// opens sessions, finds every searched item locked, answers an unlock with a prompt, and never
// reports that prompt done; any other call is kept unanswered. Prints "ready" once it owns the
// name; runs until killed.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kItem = "/org/freedesktop/secrets/collection/login/1";
constexpr const char* kPrompt = "/org/freedesktop/secrets/prompt/p1";

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
            const gchar* method, GVariant*, GDBusMethodInvocation* invocation, gpointer) {
  const std::string name = std::string(interface) + "." + method;
  if (name == "org.freedesktop.DBus.Properties.GetAll") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new_parsed("(@a{sv} {},)"));
  } else if (name == "org.freedesktop.Secret.Service.OpenSession") {
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(vo)", g_variant_new_string(""), "/org/freedesktop/secrets/session/s1"));
  } else if (name == "org.freedesktop.Secret.Service.SearchItems") {
    const gchar* locked[] = {kItem};
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(@ao@ao)", g_variant_new_objv(nullptr, 0), g_variant_new_objv(locked, 1)));
  } else if (name == "org.freedesktop.Secret.Service.Unlock") {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@aoo)", g_variant_new_objv(nullptr, 0), kPrompt));
  } else if (name == "org.freedesktop.Secret.Prompt.Prompt") {
    // The prompt "shows"; its Completed signal never comes.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    // Held for ever: the caller waits for its own time-out.
    g_object_ref(invocation);
  }
}

const GDBusInterfaceVTable* dispatch(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar*, gpointer*, gpointer) {
  static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {nullptr}};
  return &vtable;
}

gchar** enumerate(GDBusConnection*, const gchar*, const gchar*, gpointer) {
  return g_new0(gchar*, 1);
}

GDBusInterfaceInfo** introspect(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                gpointer) {
  return nullptr;
}

}  // namespace

int main() {
  g_autoptr(GError) error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  static const GDBusSubtreeVTable subtree = {enumerate, introspect, dispatch, {nullptr}};
  g_dbus_connection_register_subtree(bus, "/", &subtree,
                                     G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, nullptr,
                                     nullptr, &error);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.secrets", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) {
        std::printf("ready\n");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
      },
      loop, nullptr);
  g_main_loop_run(loop);
  return 0;
}
