/*
 * Checks links against a short list of schemes and hands the accepted ones to the desktop's
 * default handler. canLaunch and launch use the same check, so launch does not rely on canLaunch
 * having been called. A launch is answered later by on_launched, which gets the call as user data.
 */
#include "veltaro/plugins/url_launcher_plugin.h"

#include <gio/gio.h>

#include <string>

#include "veltaro/engine/module_preload.h"
#include "veltaro/plugins/plugin_call.h"

namespace {

using veltaro::plugins::call_args;
using veltaro::plugins::is_method;
using veltaro::plugins::respond;
using veltaro::plugins::respond_error;
using veltaro::plugins::string_arg;

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    respond_error(call, "failed", std::string("Could not open the link: ") + error->message);
    g_error_free(error);
    return;
  }
  respond(call, true);
}

void handle(VeltaroMethodCall* call, gpointer) {
  nlohmann::json args = call_args(call);
  auto url = string_arg(args, "url");
  if (is_method(call, "canLaunch")) {
    // A missing or non-string url answers false here, while launch answers it with "refused".
    respond(call, url && veltaro_url_launcher_is_allowed(url->c_str()));
  } else if (is_method(call, "launch")) {
    if (!url || !veltaro_url_launcher_is_allowed(url->c_str())) {
      return respond_error(call, "refused", "Only web and e-mail links can be opened");
    }
    g_autoptr(GAppLaunchContext) context = veltaro_launch_context_new();
    g_app_info_launch_default_for_uri_async(url->c_str(), context, nullptr, on_launched, call);
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

}  // namespace

// Accepts "HTTPS" as well as "https", since the scheme is compared in lower case. A web link
// without a host, a bare "mailto:" and any other scheme are refused.
gboolean veltaro_url_launcher_is_allowed(const gchar* url) {
  if (url == nullptr || *url == '\0') return FALSE;
  for (const gchar* p = url; *p != '\0'; ++p) {
    // Blanks and control characters have no place in a link handed to another program.
    if (static_cast<guchar>(*p) <= 0x20 || *p == 0x7f) return FALSE;
  }
  // Text without a scheme fails to parse as well, because g_uri_parse accepts only absolute URIs.
  GUri* uri = g_uri_parse(url, G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return FALSE;
  g_autofree gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
  const gchar* host = g_uri_get_host(uri);
  gboolean allowed = FALSE;
  if (g_strcmp0(scheme, "http") == 0 || g_strcmp0(scheme, "https") == 0) {
    allowed = host != nullptr && *host != '\0';
  } else if (g_strcmp0(scheme, "mailto") == 0) {
    allowed = *g_uri_get_path(uri) != '\0';
  }
  // host points into uri, so the release has to come after the last use of it.
  g_uri_unref(uri);
  return allowed;
}

void veltaro_url_launcher_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  veltaro_messenger_set_method_handler(veltaro_plugin_registrar_get_messenger(registrar),
                                       VELTARO_URL_LAUNCHER_CHANNEL, handle, nullptr, nullptr);
}
