#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/tool_catalogue/service_section.h"

namespace veltaro {

// One entry of the desktop side rail.
struct DeskDestination {
  std::string id;
  std::string label;
  // Lucide glyph code point; `heavy` picks the heavier face ("Lucide600").
  char32_t icon = 0;
  bool heavy = false;
  std::optional<std::string> svgIcon;
  std::string group;  // "Market", "My trading" or "Tools"
  std::function<std::string()> path;
  std::optional<ServiceSection> section;
  // The pages it lights the rail for (`deskRailOwnedPaths`).
  std::vector<std::string> ownedPaths;
  // The line icon the rail draws (Lucide name).
  std::string iconName;

  bool isServices() const { return path() == "/services"; }
  bool owns(const std::string& page) const;
};

// The sixteen rail destinations in rail order (made once).
const std::vector<DeskDestination>& deskDestinations();
// The destination with that id, or null.
const DeskDestination* deskDestinationById(const std::string& id);

}  // namespace veltaro
