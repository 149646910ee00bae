#pragma once

#include <functional>
#include <string>

namespace veltaro {

// Window requests the toolkit does not offer, over the channel "veltaro/window": the launcher's
// window plug-in brings the window forward ("focus"), maximises or restores it ("zoom") and
// starts a window move ("startDrag"); "hideSplash" has nothing to hide. A request that fails is
// ignored. Nothing on this build sends "openSettings" to the app.
class DeskWindowChrome {
 public:
  static constexpr const char* kChannel = "veltaro/window";

  static void focus();
  static void zoom();
  static void startDrag();
  static void hideSplash();
  // Makes the app the channel's handler: "openSettings" runs `onOpenSettings`; every call is
  // answered with nothing. An empty function removes the handler.
  static void listen(std::function<void()> onOpenSettings);

 private:
  static void call(const std::string& method);
};

}  // namespace veltaro
