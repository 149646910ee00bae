/*
 * Turns a stack entry into a page through the table's maps, keyed by route path or direct page
 * name. Direct pages are settled first, then failed matches, and only then is the route read; an
 * admin path gets a gate that holds the real builder for later.
 */
#include "app/core/router/ui/route_page_table.h"

#include "app/core/router/admin_access.h"
#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/admin_gate_page.h"
#include "app/core/router/ui/holding_page.h"
#include "app/core/router/ui/not_found_page.h"

namespace veltaro {

const RoutePageBuilder* RoutePageTable::find(const std::string& path) const {
  auto it = builders_.find(path);
  return it == builders_.end() ? nullptr : &it->second;
}

std::string RoutePageTable::titleOf(const std::string& path) const {
  auto it = titles_.find(path);
  return it == titles_.end() ? std::string() : it->second;
}

const std::function<std::unique_ptr<ui::Page>(const std::any&)>* RoutePageTable::findDirect(
    const std::string& name) const {
  auto it = direct_.find(name);
  return it == direct_.end() ? nullptr : &it->second;
}

std::unique_ptr<ui::Page> buildRoutePage(const RouteMatch& match, const RoutePageTable& table) {
  // Tested before failed() and the route, so a direct page never reads match.route.
  if (!match.directPage.empty()) {
    if (const auto* build = table.findDirect(match.directPage)) return (*build)(match.state.extra);
    bool candlestick = match.directPage == kCandlestickPatternPage;
    return std::make_unique<HoldingPage>(candlestick ? "Candlestick patterns" : match.directPage);
  }
  if (match.failed()) return std::make_unique<NotFoundPage>();
  const RouteEntry& route = *match.route;
  // The match is captured by value because a gate may call this long after buildRoutePage returns.
  // The table is captured by reference and must outlive the gate.
  auto build = [&table, match]() -> std::unique_ptr<ui::Page> {
    if (const auto* builder = table.find(match.route->path)) return (*builder)(match);
    return std::make_unique<HoldingPage>(match.route->title);
  };
  if (isAdminPath(route.path)) {
    return std::make_unique<AdminGatePage>(build, checkAdminClaim, table.titleOf(route.path));
  }
  return build();
}

}  // namespace veltaro
