#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/router/location_codec.h"
#include "app/core/router/router_state.h"

namespace veltaro {

// One route as the router holds it: its path pattern (":name" marks a path parameter), a title
// for people, and its parse step, which builds the typed route object from a router state or
// reports why it cannot (error set, nothing returned).
struct RouteEntry {
  std::string path;
  std::string title;
  std::function<std::optional<std::any>(const RouterState&, std::string& error)> parse;
};

// One page of the navigation stack: the state it was built from and either the matched route
// with its typed route object, or, for a failed navigation, the reason (the not-found page).
struct RouteMatch {
  RouterState state;
  const RouteEntry* route = nullptr;
  std::any routeObject;
  std::string error;
  // Set for a page pushed directly, without a route of its own (see Router::pushPage).
  std::string directPage;

  bool failed() const { return route == nullptr && directPage.empty(); }
  // The page's name: the route's path pattern, the direct page's name, or the location for a
  // failed navigation.
  std::string name() const {
    return route ? route->path : directPage.empty() ? state.location : directPage;
  }

  template <typename T>
  const T* as() const {
    return std::any_cast<T>(&routeObject);
  }
};

// Watches page changes; never changes navigation. `previous` is the page below, or null.
class RouteObserver {
 public:
  virtual ~RouteObserver() = default;
  virtual void didPush(const RouteMatch& /*route*/, const RouteMatch* /*previous*/) {}
  virtual void didPop(const RouteMatch& /*route*/, const RouteMatch* /*previous*/) {}
  virtual void didReplace(const RouteMatch& /*newRoute*/, const RouteMatch* /*oldRoute*/) {}
  virtual void didRemove(const RouteMatch& /*route*/, const RouteMatch* /*previous*/) {}
};

// The redirect rule: given the normalised location, the location to go to instead, or none.
// It may throw; the navigation then fails.
using RedirectRule = std::function<std::optional<std::string>(const ParsedLocation&)>;

// Completes a push with the value the pushed page was popped with (empty when the page was
// removed without a value).
using PopCallback = std::function<void(std::any)>;

// A URL router over a flat list of routes: matches locations, runs the redirect rule before the
// parse step, keeps the navigation stack and tells listeners and observers of every change.
// Every failed navigation puts a failed match (the not-found page) at the requested location.
class Router {
 public:
  struct Config {
    std::vector<RouteEntry> routes;
    std::string initialLocation = "/splash";
    RedirectRule redirect;
    int redirectLimit = 5;
  };

  explicit Router(Config config);
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  // Opens the first location: `platformLocation` when given and not "/", else the initial one.
  void start(const std::optional<std::string>& platformLocation = std::nullopt);
  bool started() const { return !stack_.empty(); }

  // Replaces the whole stack with the page of `location`.
  void go(const std::string& location, std::any extra = {});
  // Adds the page of `location` on top; `onPopped` gets the value the page is popped with.
  void push(const std::string& location, std::any extra = {}, PopCallback onPopped = {});
  // Replaces the top page with the page of `location`.
  void pushReplacement(const std::string& location, std::any extra = {});
  // Pops the top page with `value`; false when only one page is left.
  bool pop(std::any value = {});
  bool canPop() const { return stack_.size() > 1; }
  // Removes `page` from the stack and only it, with `value` for whoever pushed it: the top page
  // is popped; a page below the top goes while the pages above it stay. False when the page is
  // not on the stack or is the only one.
  bool removeRoute(const RouteMatch* page, std::any value = {});
  // Pushes a page that has no route: `name` says which page, `argument` what it shows. The
  // current location stays that of the routed page below.
  void pushPage(std::string name, std::any argument = {}, PopCallback onPopped = {});

  // The current location (path and query as text) of the topmost routed page; empty before
  // start.
  std::string location() const;
  const std::vector<std::shared_ptr<RouteMatch>>& stack() const { return stack_; }
  std::shared_ptr<RouteMatch> top() const { return stack_.empty() ? nullptr : stack_.back(); }

  // Resolves a location without navigating: redirects, match and parse.
  RouteMatch resolve(const std::string& location, std::any extra = {}) const;

  const std::vector<RouteEntry>& routes() const { return config_.routes; }
  const std::string& initialLocation() const { return config_.initialLocation; }

  // Listeners run after every change of the stack.
  int addListener(std::function<void()> listener);
  void removeListener(int id);
  // Observers are told of each page change, in the order they were added.
  void addObserver(RouteObserver* observer);
  void removeObserver(RouteObserver* observer);

 private:
  std::shared_ptr<RouteMatch> makePage(const std::string& location, std::any extra);
  void completePage(const RouteMatch* page, std::any value);
  void notify();

  Config config_;
  std::vector<std::shared_ptr<RouteMatch>> stack_;
  std::map<const RouteMatch*, PopCallback> popCallbacks_;
  std::map<int, std::function<void()>> listeners_;
  std::vector<RouteObserver*> observers_;
  int nextListenerId_ = 1;
  int nextPageKey_ = 1;
};

}  // namespace veltaro
