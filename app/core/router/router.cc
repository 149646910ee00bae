/*
 * Resolves locations to pages and keeps the stack of those pages. A location passes through the
 * redirect rule until that returns nothing, then through the route list, where the first fitting
 * pattern wins and its parse step builds the route object. Every stack operation follows one
 * order: change the stack, tell the observers, tell the listeners, and last run the pop callbacks
 * of pages that left. Pop callbacks are keyed by page address, so a leaving page is held by a
 * shared pointer until its callback has been looked up.
 */
#include "app/core/router/router.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string_view>

namespace veltaro {

namespace {

// The views point into `path`, which must outlive them. The root path "/" gives one empty segment
// and "/a/b" gives "a" and "b"; a trailing slash would add an empty segment, which is why paths
// are normalised beforehand.
std::vector<std::string_view> splitSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t start = 0;
  while (true) {
    auto slash = path.find('/', start);
    segments.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

// Matches a normalised, still encoded path against a pattern. Fills the decoded path
// parameters; `decodeFailed` is set when a parameter segment is not a valid encoding.
bool matchPath(std::string_view pattern, std::string_view path,
               std::map<std::string, std::string>& params, bool& decodeFailed) {
  auto want = splitSegments(pattern);
  auto have = splitSegments(path);
  if (want.size() != have.size()) return false;
  std::map<std::string, std::string> found;
  for (size_t i = 0; i < want.size(); ++i) {
    if (!want[i].empty() && want[i].front() == ':') {
      if (have[i].empty()) return false;
      auto decoded = decodeUriComponent(have[i]);
      if (!decoded) {
        // The loop goes on after a bad encoding because a later fixed segment may still differ, in
        // which case this route does not apply and another one may.
        decodeFailed = true;
        continue;
      }
      found[std::string(want[i].substr(1))] = *decoded;
    } else if (want[i] != have[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

RouteMatch failure(std::string location, std::any extra, std::string error) {
  RouteMatch match;
  // The location may itself be the unreadable part; it is then kept as written, with the path and
  // query left empty.
  if (auto parsed = parseLocation(location)) {
    match.state.location = parsed->text();
    match.state.path = parsed->path;
    match.state.queryParameters = parsed->query;
  } else {
    match.state.location = std::move(location);
  }
  match.state.extra = std::move(extra);
  match.error = std::move(error);
  return match;
}

}  // namespace

Router::Router(Config config) : config_(std::move(config)) {}

RouteMatch Router::resolve(const std::string& location, std::any extra) const {
  std::string current = location;
  std::set<std::string> produced;
  int redirects = 0;
  std::optional<ParsedLocation> parsed;
  while (true) {
    parsed = parseLocation(current);
    if (!parsed) return failure(current, std::move(extra), "Malformed location");
    std::optional<std::string> target;
    if (config_.redirect) {
      try {
        target = config_.redirect(*parsed);
      } catch (const std::exception& e) {
        return failure(current, std::move(extra), std::string("Redirect failed: ") + e.what());
      } catch (...) {
        return failure(current, std::move(extra), "Redirect failed");
      }
    }
    if (!target) break;
    // With a limit of 5, five redirects are followed and the sixth fails. The failure carries the
    // location first asked for, not the last one reached.
    if (++redirects > config_.redirectLimit) {
      return failure(location, std::move(extra), "Too many redirects");
    }
    // Only redirect targets are remembered, not the starting location. A rule that keeps answering
    // "/a" is therefore caught when it gives "/a" the second time.
    if (!produced.insert(*target).second) {
      return failure(location, std::move(extra), "Redirect loop");
    }
    current = *target;
  }

  for (const auto& route : config_.routes) {
    std::map<std::string, std::string> params;
    bool decodeFailed = false;
    // Routes are tried in list order, so a fixed path such as "/items/new" must stand before
    // "/items/:id" to be reached.
    if (!matchPath(route.path, parsed->path, params, decodeFailed)) continue;
    if (decodeFailed) {
      return failure(current, std::move(extra), "Malformed path parameter");
    }
    RouteMatch match;
    match.state.location = parsed->text();
    match.state.path = parsed->path;
    match.state.matchedPath = route.path;
    match.state.pathParameters = std::move(params);
    match.state.queryParameters = parsed->query;
    match.state.extra = std::move(extra);
    std::string error;
    auto object = route.parse(match.state, error);
    if (!object) {
      match.error = error.empty() ? "Cannot read the location" : error;
      // The parse step could read the pattern from the state, but a failed match belongs to no
      // route, so it is cleared again.
      match.state.matchedPath.clear();
      return match;
    }
    // Points into config_.routes, so that list must not change while pages are alive.
    match.route = &route;
    match.routeObject = std::move(*object);
    return match;
  }
  return failure(current, std::move(extra), "No route for " + parsed->path);
}

std::shared_ptr<RouteMatch> Router::makePage(const std::string& location, std::any extra) {
  auto page = std::make_shared<RouteMatch>(resolve(location, std::move(extra)));
  // The counter gives each page its own key, even when the same location is opened twice.
  page->state.pageKey = "page-" + std::to_string(nextPageKey_++);
  return page;
}

void Router::completePage(const RouteMatch* page, std::any value) {
  auto it = popCallbacks_.find(page);
  if (it == popCallbacks_.end()) return;
  auto callback = std::move(it->second);
  // Erased before the call, so the callback runs at most once and may navigate, which can change
  // this map.
  popCallbacks_.erase(it);
  if (callback) callback(std::move(value));
}

void Router::start(const std::optional<std::string>& platformLocation) {
  if (platformLocation && *platformLocation != "/" && !platformLocation->empty()) {
    go(*platformLocation);
  } else {
    go(config_.initialLocation);
  }
}

void Router::go(const std::string& location, std::any extra) {
  auto page = makePage(location, std::move(extra));
  // `old` keeps the former pages alive while observers get pointers to them. Going to C from the
  // stack A, B reports the push of C over B, then the removal of B above A, then of A above
  // nothing.
  auto old = std::move(stack_);
  stack_ = {page};
  auto observers = observers_;
  for (auto* o : observers) o->didPush(*page, old.empty() ? nullptr : old.back().get());
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    const RouteMatch* below = std::next(it) == old.rend() ? nullptr : std::next(it)->get();
    for (auto* o : observers) o->didRemove(**it, below);
  }
  notify();
  // Whoever pushed these pages still gets an answer, an empty value, once the new stack is in
  // place and announced.
  for (auto it = old.rbegin(); it != old.rend(); ++it) completePage(it->get(), {});
}

void Router::push(const std::string& location, std::any extra, PopCallback onPopped) {
  auto page = makePage(location, std::move(extra));
  const RouteMatch* previous = stack_.empty() ? nullptr : stack_.back().get();
  stack_.push_back(page);
  if (onPopped) popCallbacks_[page.get()] = std::move(onPopped);
  auto observers = observers_;
  for (auto* o : observers) o->didPush(*page, previous);
  notify();
}

void Router::pushReplacement(const std::string& location, std::any extra) {
  if (stack_.empty()) {
    go(location, std::move(extra));
    return;
  }
  auto page = makePage(location, std::move(extra));
  auto old = stack_.back();
  stack_.back() = page;
  auto observers = observers_;
  for (auto* o : observers) o->didReplace(*page, old.get());
  notify();
  completePage(old.get(), {});
}

bool Router::pop(std::any value) {
  if (!canPop()) return false;
  auto page = stack_.back();
  stack_.pop_back();
  auto observers = observers_;
  // canPop() required two pages, so one is left to report as the page below.
  for (auto* o : observers) o->didPop(*page, stack_.back().get());
  notify();
  completePage(page.get(), std::move(value));
  return true;
}

bool Router::removeRoute(const RouteMatch* page, std::any value) {
  auto it = std::find_if(stack_.begin(), stack_.end(),
                         [page](const auto& entry) { return entry.get() == page; });
  if (it == stack_.end() || !canPop()) return false;
  // The top page goes through pop(), so observers hear didPop; a page further down is reported
  // with didRemove instead.
  if (std::next(it) == stack_.end()) return pop(std::move(value));
  auto removed = *it;
  const RouteMatch* below = it == stack_.begin() ? nullptr : std::prev(it)->get();
  stack_.erase(it);
  auto observers = observers_;
  for (auto* o : observers) o->didRemove(*removed, below);
  notify();
  completePage(removed.get(), std::move(value));
  return true;
}

void Router::pushPage(std::string name, std::any argument, PopCallback onPopped) {
  auto page = std::make_shared<RouteMatch>();
  page->directPage = std::move(name);
  page->state.extra = std::move(argument);
  // Read before the page is added, so it is the location of the page below. No redirect rule or
  // route match runs here, and `name` must not be empty, or failed() would report the page as a
  // failed navigation.
  page->state.location = location();
  page->state.pageKey = "page-" + std::to_string(nextPageKey_++);
  const RouteMatch* previous = stack_.empty() ? nullptr : stack_.back().get();
  stack_.push_back(page);
  if (onPopped) popCallbacks_[page.get()] = std::move(onPopped);
  auto observers = observers_;
  for (auto* o : observers) o->didPush(*page, previous);
  notify();
}

std::string Router::location() const {
  return stack_.empty() ? std::string() : stack_.back()->state.location;
}

int Router::addListener(std::function<void()> listener) {
  int id = nextListenerId_++;
  listeners_[id] = std::move(listener);
  return id;
}

void Router::removeListener(int id) {
  listeners_.erase(id);
}

void Router::addObserver(RouteObserver* observer) {
  observers_.push_back(observer);
}

void Router::removeObserver(RouteObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Router::notify() {
  // The copy lets a listener add or remove listeners while this loop runs: a removed one is
  // skipped by the lookup, and a new one is first called at the next change.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) {
    if (listeners_.count(id)) listener();
  }
}

}  // namespace veltaro
