/*
 * Loads the web library on first use, fills one table of function pointers from it, and gives web
 * views a matched pair of calls to take and give up ownership. Code that makes a view gets the
 * table first and tests it for null, since adoptWebView() uses it unchecked. Each adopted view is
 * later handed to releaseWebView(), which drops the reference taken on adoption.
 */
#include "app/core/ui/web_kit.h"

#include <dlfcn.h>

#include "app/core/platform/library_calls.h"

namespace veltaro {

const WebKitCalls* webKit() {
  // The initializer of a local static runs once, even with several threads calling, so a failed
  // load is remembered too: later calls return null without trying again.
  static const WebKitCalls* calls = []() -> const WebKitCalls* {
    // Kept loaded for the life of the process: its types stay registered.
    void* library = dlopen(kWebKitLibrary, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return nullptr;
    static WebKitCalls found;
    // All or nothing: the chain stops at the first name that doesn't bind, and callers then get
    // null rather than a half-filled table. Testing the table pointer is therefore enough, with no
    // check for each call.
    const bool all =
        bindLibraryCall(library, "webkit_settings_new", found.settingsNew) &&
        bindLibraryCall(library, "webkit_settings_set_enable_developer_extras",
                        found.setDeveloperExtras) &&
        bindLibraryCall(library, "webkit_settings_set_user_agent_with_application_details",
                        found.setApplicationDetails) &&
        bindLibraryCall(library, "webkit_web_view_new_with_settings", found.viewNew) &&
        bindLibraryCall(library, "webkit_web_view_new_with_context", found.viewNewWithContext) &&
        bindLibraryCall(library, "webkit_web_view_set_settings", found.setSettings) &&
        bindLibraryCall(library, "webkit_web_context_new_ephemeral", found.ephemeralContext) &&
        bindLibraryCall(library, "webkit_web_view_set_background_color", found.setBackground) &&
        bindLibraryCall(library, "webkit_web_view_load_uri", found.loadUri) &&
        bindLibraryCall(library, "webkit_web_view_stop_loading", found.stopLoading) &&
        bindLibraryCall(library, "webkit_web_view_evaluate_javascript", found.evaluate) &&
        bindLibraryCall(library, "webkit_navigation_policy_decision_get_navigation_action",
                        found.navigationAction) &&
        bindLibraryCall(library, "webkit_navigation_action_get_request", found.actionRequest) &&
        bindLibraryCall(library, "webkit_navigation_action_is_user_gesture",
                        found.actionIsUserGesture) &&
        bindLibraryCall(library, "webkit_uri_request_get_uri", found.requestUri) &&
        bindLibraryCall(library, "webkit_response_policy_decision_is_mime_type_supported",
                        found.mimeTypeSupported) &&
        bindLibraryCall(library, "webkit_policy_decision_ignore", found.ignore) &&
        bindLibraryCall(library, "webkit_network_error_quark", found.networkErrorQuark) &&
        bindLibraryCall(library, "webkit_policy_error_quark", found.policyErrorQuark);
    return all ? &found : nullptr;
  }();
  return calls;
}

GtkWidget* adoptWebView(GtkWidget* view, const char* name) {
  // A new widget's reference is floating, and the first container to add it would claim it.
  // Sinking it here makes it the page's own, so the view outlives removal from its parent.
  g_object_ref_sink(view);
  const GdkRGBA transparent{0, 0, 0, 0};
  webKit()->setBackground(asWebView(view), &transparent);
  gtk_widget_set_name(view, name);
  gtk_widget_set_hexpand(view, TRUE);
  gtk_widget_set_vexpand(view, TRUE);
  gtk_widget_show(view);
  return view;
}

void releaseWebView(GtkWidget*& view) {
  if (view == nullptr) return;
  // Removal drops the container's reference; the one taken on adoption keeps `view` valid for the
  // calls below.
  if (GtkWidget* parent = gtk_widget_get_parent(view)) {
    gtk_container_remove(GTK_CONTAINER(parent), view);
  }
  // Destroying makes other holders let go of the widget while our reference still keeps its
  // memory; the unref comes last for that reason. The pointer is the caller's own variable, so
  // once it is null a second release returns at the top.
  gtk_widget_destroy(view);
  g_object_unref(view);
  view = nullptr;
}

}  // namespace veltaro
