#include "app/core/ui/web_kit.h"

#include <dlfcn.h>

#include "app/core/platform/library_calls.h"

namespace veltaro {

const WebKitCalls* webKit() {
  static const WebKitCalls* calls = []() -> const WebKitCalls* {
    // Kept loaded for the life of the process: its types stay registered.
    void* library = dlopen(kWebKitLibrary, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return nullptr;
    static WebKitCalls found;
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

}  // namespace veltaro
