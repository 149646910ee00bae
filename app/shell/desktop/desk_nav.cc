/*
 * Moves the desktop shell around the router's page stack and works out what the shell should light
 * or frame for a given stack. Navigation goes through target(), which is the override when one is
 * set and the app's router otherwise, and openSection() clears the stack down to home before it
 * pushes. The rules for the active entry, the chrome and the section label take the stack as an
 * argument and change nothing. The two layout rules at the end work from a path alone.
 */
#include "app/shell/desktop/desk_nav.h"

#include <cmath>
#include <set>

#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/location_codec.h"
#include "app/core/router/router.h"
#include "app/features/tool_catalogue/models/service_item.h"
#include "app/shell/desktop/desk_rail_owner.h"

namespace veltaro {

const NotifierProvider<DeskSidebarCollapsedNotifier> deskSidebarCollapsedProvider(
    "deskSidebarCollapsedProvider");

namespace {
// Not owned: whoever sets it must keep that router alive until null clears the override.
Router* routerOverride = nullptr;
}

void DeskNav::useRouter(Router* r) {
  routerOverride = r;
}

Router& DeskNav::target() {
  return routerOverride != nullptr ? *routerOverride : router();
}

std::vector<std::string> DeskNav::stackPaths() {
  std::vector<std::string> paths;
  for (const auto& page : target().stack()) paths.push_back(page->state.path);
  return paths;
}

// Sections are compared by path, so a query does not count: with "/news" directly above home,
// opening "/news?x=1" changes nothing. With a detail page above "/news" the stack has three pages,
// so it is popped to home and a fresh "/news" is pushed. A location that cannot be parsed is
// compared whole.
void DeskNav::openSection(const std::string& location) {
  const auto stack = stackPaths();
  const auto parsed = parseLocation(location);
  const std::string path = parsed ? parsed->path : location;
  // Home is the bottom page, so it is reached by popping and is not pushed as a second copy.
  if (path == "/home") {
    if (stack.size() > 1) popToHome();
    return;
  }
  if (stack.size() == 2 && stack[1] == path) return;
  popToHome();
  target().push(location);
}

void DeskNav::popToHome() {
  Router& r = target();
  while (r.canPop()) {
    // A pop that reports false ends the loop; otherwise a page that stays put would keep canPop()
    // true forever. openSection() then pushes above whatever is left.
    if (!r.pop()) break;
  }
}

void DeskNav::push(const std::string& location) {
  target().push(location);
}

bool DeskNav::canGoBack() {
  try {
    return target().canPop();
  } catch (...) {
    return false;
  }
}

void DeskNav::back() {
  if (canGoBack()) target().pop();
}

void DeskNav::open(ProviderContainer& container, const DeskDestination& destination) {
  if (destination.isServices()) {
    // Set before the page opens, so that a newly pushed tools page finds the section in place. It
    // also has to happen when openSection() returns early because the tools page is already
    // showing.
    container.notifier(deskServicesSectionProvider).set(destination.section);
  }
  openSection(destination.path());
}

std::optional<std::string> DeskNav::activeId(const std::vector<std::string>& stack,
                                             std::optional<ServiceSection> section) {
  if (stack.size() < 2) return "dashboard";
  const std::string& second = stack[1];
  // A tool opened over the tools page (from a catalogue tile or the palette's tools rows) that
  // is a rail entry's own page lights that entry, as it does when opened from the rail.
  if (second == "/services" && stack.size() > 2) {
    // For "/home", "/services", "/news" the third page gives "news"; a third page without an owner
    // leaves the choice to the section below.
    if (auto owner = deskRailOwner(stack[2])) return owner;
  }
  if (second == "/services") {
    for (const auto& d : deskDestinations()) {
      if (d.isServices() && d.section == section) return d.id;
    }
    // No destination matched the section, so the general tools entry is lit.
    return "services";
  }
  return deskRailOwner(second);
}

bool DeskNav::showsChrome(const std::vector<std::string>& stack) {
  return showsChrome(stack, deskHomeMounted().value());
}

// Home must be both the bottom page and mounted. The top page is tested as well, because a sign-in
// page can lie above home and still needs the whole window.
bool DeskNav::showsChrome(const std::vector<std::string>& stack, bool homeMounted) {
  if (stack.empty() || stack.front() != "/home" || !homeMounted) return false;
  const std::string& top = stack.back();
  return top != "/splash" && top != "/login" && top != "/signup" && top != "/auth/action";
}

std::string stockLocation(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  return route.location();
}

std::optional<std::string> deskSectionLabel(const std::vector<std::string>& stack,
                                            const std::optional<std::string>& activeId) {
  if (stack.size() > 1 || !activeId) return std::nullopt;
  if (const DeskDestination* d = deskDestinationById(*activeId)) return d->label;
  return std::nullopt;
}

// The user's choice wins at any width. Without one, 1279 gives collapsed and 1280 expanded; a
// width that is not a number counts as wide.
bool deskSidebarCollapsed(std::optional<bool> choice, double windowWidth) {
  if (choice) return *choice;
  if (std::isnan(windowWidth)) return false;
  return windowWidth < 1280;
}

}  // namespace veltaro

namespace veltaro {

// Matches the exact string, so a query must be stripped first. The set is built once, on the first
// call.
bool deskOwnsDesktopLayout(const std::string& path) {
  static const std::set<std::string> owned = {
      "/home", "/login", "/signup", "/workspace", "/services", "/trading-journal",
      "/trading-journal/edit", "/notes", "/notes/edit", "/portfolio-v3", "/watchlist",
      "/stock-alerts", "/target-alerts", "/stock-detail", "/sectorwise-broker-data",
      "/aggressive-accumulators", "/distribution-leaders", "/broker-heatmap", "/broker-dominance",
      "/aggressive-holding", "/matching-buy-sell", "/slow-accumulation", "/broker-analysis",
      "/broker-favourite-stocks", "/accumulation-distribution", "/promoter-unlock", "/top-brokers",
      "/live-nepse", "/live-nepse-sector", "/market-heatmap", "/market-indices", "/sector-stocks",
      "/top-traders", "/change-summary", "/sector-heatmap", "/floor-sheet", "/52w-high-low",
      "/top-gainers", "/top-losers", "/top-turnover", "/top-transactions", "/swing-trades",
      "/swing-trades/detail", "/price-volume", "/dow-signals", "/trendline-breakout",
      "/trend-continuation", "/rsi-filter", "/ema-scanner", "/bollinger-scanner", "/volume-scanner",
      "/macd-signal", "/ema-sma-scanner", "/pivot-points", "/support-resistance-levels",
      "/fibonacci-levels", "/stock-capitalization", "/fundamental-scanner", "/hot-trending-stocks",
      "/trending-stocks", "/ai-watchlist", "/dividend-leaderboard", "/bulk-transactions", "/news",
      "/notifications", "/profile", "/settings", "/notification-settings", "/strong-trend",
      "/consolidation", "/smart-money-concepts", "/strategy-watchlist", "/strategy-build",
      "/strategy-detail", "/stocks-near-support", "/breakable-resistance", "/strong-consolidation",
      "/breakout-stock", "/investment-stocks", "/sip-stocks", "/calculator", "/risk-reward",
      "/compare-stocks", "/seasonality",
      // Pages the tools catalogue pushes directly.
      kComparableStockPage, kCandlestickPatternPage};
  return owned.count(path) != 0;
}

std::optional<int> deskRouteFrameWidth(const std::string& path, bool hasDesktopLayout) {
  if (hasDesktopLayout && deskOwnsDesktopLayout(path)) return std::nullopt;
  // The search page is a page of its own (its own fade): it fills the content area unframed.
  if (path == "/search") return std::nullopt;
  // These two are not in the owned set, so they get the narrow column whatever hasDesktopLayout
  // says. "/news" gets no frame with a desktop layout and 960 without one.
  if (path == "/splash" || path == "/auth/action") return 520;
  return 960;
}

}  // namespace veltaro
