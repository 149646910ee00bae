// WebKitGTK, loaded when the first page with a web view opens. Linked into the app module, it
// and the hundred libraries under it (JavaScriptCore, GStreamer, ICU, libsoup) were mapped and
// relocated at every start, before the first frame: some 80 ms and 35 MiB of a start for pages
// few people open. Only its types come from the header, so only the files that make a web view
// include this one (and get the library's include folders from app/CMakeLists.txt).
#pragma once

#include <webkit2/webkit2.h>

namespace veltaro {

struct WebKitCalls {
  decltype(&webkit_settings_new) settingsNew = nullptr;
  decltype(&webkit_settings_set_enable_developer_extras) setDeveloperExtras = nullptr;
  decltype(&webkit_settings_set_user_agent_with_application_details) setApplicationDetails =
      nullptr;
  decltype(&webkit_web_view_new_with_settings) viewNew = nullptr;
  decltype(&webkit_web_view_new_with_context) viewNewWithContext = nullptr;
  decltype(&webkit_web_view_set_settings) setSettings = nullptr;
  decltype(&webkit_web_context_new_ephemeral) ephemeralContext = nullptr;
  decltype(&webkit_web_view_set_background_color) setBackground = nullptr;
  decltype(&webkit_web_view_load_uri) loadUri = nullptr;
  decltype(&webkit_web_view_stop_loading) stopLoading = nullptr;
  decltype(&webkit_web_view_evaluate_javascript) evaluate = nullptr;
  decltype(&webkit_navigation_policy_decision_get_navigation_action) navigationAction = nullptr;
  decltype(&webkit_navigation_action_get_request) actionRequest = nullptr;
  decltype(&webkit_navigation_action_is_user_gesture) actionIsUserGesture = nullptr;
  decltype(&webkit_uri_request_get_uri) requestUri = nullptr;
  decltype(&webkit_response_policy_decision_is_mime_type_supported) mimeTypeSupported = nullptr;
  decltype(&webkit_policy_decision_ignore) ignore = nullptr;
  decltype(&webkit_network_error_quark) networkErrorQuark = nullptr;
  decltype(&webkit_policy_error_quark) policyErrorQuark = nullptr;
};

inline constexpr const char* kWebKitLibrary = "libwebkit2gtk-4.1.so.0";

// The library's calls; null when it cannot be loaded (the page says so instead).
const WebKitCalls* webKit();

inline WebKitWebView* asWebView(GtkWidget* view) {
  return reinterpret_cast<WebKitWebView*>(view);
}

// Holds the one reference a page keeps to a view it made and gives it the pages' form: a
// transparent background (the page's own shows through), `name`, all the room it is given, shown.
GtkWidget* adoptWebView(GtkWidget* view, const char* name);
// Takes the view out of its parent, destroys it and drops that reference; null after.
void releaseWebView(GtkWidget*& view);

}  // namespace veltaro
