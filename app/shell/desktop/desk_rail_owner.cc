/*
 * Maps page paths to side rail entries through one constant table, searched from the path by
 * deskRailOwner() and from the entry by deskRailOwnedPaths(). Several paths may share an entry,
 * but each path appears once, so a path has at most one owner.
 */
#include "app/shell/desktop/desk_rail_owner.h"

#include <utility>

namespace veltaro {

namespace {

struct Owned {
  const char* path;
  const char* id;
};

// By entry, in rail order; the settings and the profile light the rail's footer.
constexpr Owned kOwned[] = {
    {"/workspace", "workspace"},
    {"/live-nepse", "live"},
    {"/live-nepse-sector", "live"},
    {"/market-indices", "live"},
    {"/top-traders", "live"},
    {"/change-summary", "live"},
    {"/sector-heatmap", "live"},
    {"/sector-stocks", "live"},
    {"/floor-sheet", "live"},
    {"/top-gainers", "live"},
    {"/top-losers", "live"},
    {"/top-turnover", "live"},
    {"/top-transactions", "live"},
    {"/52w-high-low", "live"},
    {"/market-heatmap", "heatmap"},
    {"/news", "news"},
    {"/portfolio", "portfolio"},
    {"/portfolio-v2", "portfolio"},
    {"/portfolio-v3", "portfolio"},
    {"/watchlist", "watchlist"},
    {"/stock-alerts", "alerts"},
    {"/target-alerts", "alerts"},
    {"/alerts", "alerts"},
    {"/trading-journal", "journal"},
    {"/notes", "notes"},
    {"/settings", "settings"},
    {"/notification-settings", "settings"},
    {"/profile", "profile"},
};

}  // namespace

// Compares whole strings: "/top-gainers" gives "live", while the same path with a query or a
// further segment gives none.
std::optional<std::string> deskRailOwner(std::string_view path) {
  for (const Owned& o : kOwned) {
    if (path == o.path) return std::string(o.id);
  }
  return std::nullopt;
}

// Keeps table order, so "alerts" yields "/stock-alerts", "/target-alerts", "/alerts"; reordering
// rows changes this result.
std::vector<std::string> deskRailOwnedPaths(std::string_view id) {
  std::vector<std::string> paths;
  for (const Owned& o : kOwned) {
    if (id == o.id) paths.emplace_back(o.path);
  }
  return paths;
}

}  // namespace veltaro
