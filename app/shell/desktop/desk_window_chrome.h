#pragma once

#include <functional>
#include <string>

namespace veltaro {

// Window requests the toolkit does not offer, over the channel "veltaro/window". This build's
// launcher answers none of them: every request fails quietly and "openSettings" never arrives.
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
