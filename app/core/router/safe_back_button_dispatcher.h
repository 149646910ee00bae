#pragma once

namespace veltaro {

class Router;

// The system back request (the mouse's back button, Alt+Left): pops the router's top page where
// it can. With no current page at all the request is not the app's to handle.
class SafeBackButtonDispatcher {
 public:
  explicit SafeBackButtonDispatcher(Router& router) : router_(router) {}

  // True when the app handled the request.
  bool didPopRoute();

 private:
  Router& router_;
};

}  // namespace veltaro
