#pragma once

// What the tools hub and the desktop tools page decide without a display: grid columns and
// tile sizes, the categories' lists and counts, search groups, the key rules of the desktop
// page and the words of the counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/features/services/constants/desk_tool_category.h"

namespace veltaro {

// The columns of a phone tool grid for a screen `screenWidth` wide: width / 96 rounded to the
// nearest whole number (halves away from zero), kept within 4..8.
int serviceGridColumns(double screenWidth);

// The tiles of the desktop tools page for a content pane `width` wide.
struct DeskGridMetrics {
  int columns = 2;
  double tileSize = 0;
  double gridWidth = 0;
  static constexpr double kGap = 12;
  static DeskGridMetrics forWidth(double width);
};

// "More Tools": the category of the featured tools, outside the nine.
const DeskToolCategory& deskMoreToolsCategory();
// The first of the nine categories showing `section`, else "More Tools".
const DeskToolCategory& deskCategoryFor(ServiceSection section);
// The tools a category shows; the desk gives `deskItems` (the fixed tools, then the pinned ones).
ServiceList deskCategoryItems(ServiceSection section, const ServiceList& deskItems);
// The distinct titles over the nine categories' tools (a pinned tool counts once).
std::size_t deskTotalTools(const ServiceList& deskItems);
// The search results grouped by each tool's own section: the nine categories' order, then
// "More Tools"; empty groups left out, the results' order kept inside a group.
std::vector<std::pair<const DeskToolCategory*, ServiceList>> deskSearchGroups(
    const ServiceList& results);

// "1 tool", "3 tools".
std::string deskToolCountText(std::size_t count);
// "1 result", "7 results".
std::string serviceResultCountText(std::size_t count);

// What the desk entry of a tool's menu or actions sheet offers, by the first case that holds.
enum class DeskPinOffer { alwaysOnDesk, remove, pin, full };
DeskPinOffer deskPinOffer(bool fixed, bool pinned, bool deskFull);

// A key pressed on the desktop tools page.
struct DeskServicesKey {
  bool escape = false;
  bool letterF = false;
  bool ctrlOrMeta = false;
  bool alt = false;
  std::uint32_t unicode = 0;  // the key's character, 0 when it has none
};
struct DeskServicesKeyState {
  bool queryEmpty = true;
  bool searchFocused = false;
};
enum class DeskServicesKeyAction { ignore, clearSearch, focusSearch, type };
// The page's key rule: Escape clears a search (passes on when nothing is searched and the field
// has no focus); Ctrl/Meta+F without Alt focuses the field; a printable character, typed while
// the field has no focus and neither Ctrl, Meta nor Alt is held, starts a search with it.
DeskServicesKeyAction deskServicesKeyAction(const DeskServicesKey& key,
                                            const DeskServicesKeyState& state);

}  // namespace veltaro
