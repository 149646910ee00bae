#pragma once

// The operator console's table of contents: its sections in order, each with its tiles (title,
// one-line subtitle, icon, accent and the route a tap pushes).

#include <cstdint>
#include <string>
#include <vector>

namespace veltaro {

struct AdminConsoleTile {
  std::string title;
  std::string subtitle;
  std::string icon;      // a Lucide name
  std::uint32_t accent;  // 0xRRGGBB of the icon and its tinted square
  std::string path;      // the route pushed by a tap
  std::string name;      // the tile's widget name, for tests and the probe
};

struct AdminConsoleSection {
  std::string heading;
  std::vector<AdminConsoleTile> tiles;
};

// Every section and tile, top to bottom: 19 tiles in five sections.
const std::vector<AdminConsoleSection>& adminConsoleSections();

}  // namespace veltaro
