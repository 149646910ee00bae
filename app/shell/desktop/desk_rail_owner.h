#pragma once

// Which rail entry a page lights: the one table from the route table's paths to the side rail's
// entries, read by the rail's destinations (the paths each owns) and by the active-entry rule.
// Kept apart from the destinations (their icons, labels and open actions) so that anything
// reading the routes can ask it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

// The rail entry ("live", "alerts", "settings", ...) that owns `path` (a route's path, without
// query) when the page stands directly above the home; none for a page that belongs to none.
// The tools page "/services" is owned by no entry here: its entry follows the section it shows.
std::optional<std::string> deskRailOwner(std::string_view path);

// The paths the rail entry `id` owns, in table order (none for an entry without pages).
std::vector<std::string> deskRailOwnedPaths(std::string_view id);

}  // namespace veltaro
