/*
 * Passes window requests out and the settings call in over one method channel, with every outgoing
 * request funnelled through `call`.
 */
#include "app/shell/desktop/desk_window_chrome.h"

#include "app/core/platform/platform_channel.h"

namespace veltaro {

void DeskWindowChrome::call(const std::string& method) {
  try {
    // The empty callback drops the reply's outcome, while the catch below covers only what is
    // thrown during this call.
    MethodChannel(kChannel).invoke(method, nullptr, [](Outcome<nlohmann::json>) {});
  } catch (...) {
    // A request the platform cannot take changes nothing.
  }
}

void DeskWindowChrome::focus() {
  call("focus");
}
void DeskWindowChrome::zoom() {
  call("zoom");
}
void DeskWindowChrome::startDrag() {
  call("startDrag");
}
void DeskWindowChrome::hideSplash() {
  call("hideSplash");
}

void DeskWindowChrome::listen(std::function<void()> onOpenSettings) {
  MethodChannel channel(kChannel);
  // Tested before the handler captures it, since calling an empty std::function throws
  // std::bad_function_call.
  if (!onOpenSettings) {
    channel.setMethodCallHandler(nullptr);
    return;
  }
  channel.setMethodCallHandler(
      [onOpenSettings = std::move(onOpenSettings)](const std::string& method,
                                                   const nlohmann::json&) -> nlohmann::json {
        // Any other method name gets the same null reply, not an error.
        if (method == "openSettings") onOpenSettings();
        return nullptr;
      });
}

}  // namespace veltaro
