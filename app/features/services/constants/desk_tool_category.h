#pragma once

// The categories of the desktop tools page and the groups of the Trading Desk editor.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

struct DeskToolCategory {
  ServiceSection section;
  const char* title;
  // Drawn instead of the category's glyph when set ("Trade Tools" only).
  const char* svgIcon = nullptr;

  // The nine categories in their fixed order, "Your Trading Desk" first.
  static const std::array<DeskToolCategory, 9>& all();
};

// One group of the Trading Desk editor: a category's pinnable tools.
struct DeskEditorGroup {
  std::string title;
  ServiceList tools;
};

// The editor's groups for a query (trimmed and lower-cased here): per category but the desk,
// the pinnable tools of its section, each title once, only those matching a non-empty query;
// empty groups are left out.
std::vector<DeskEditorGroup> deskTradingDeskEditorGroups(std::string_view query);

// The pinned tools as the editor's chips show them: each pinned title's first pinnable tool,
// titles no tool carries skipped.
ServiceList deskPinnedTools(const std::vector<std::string>& pinned);

// The rail destination that a Trading Desk tool stands for ("Portfolio" is "portfolio", "Smart
// Trade Journal" is "journal", ...), or none for a tool that is not a destination.
std::optional<std::string> deskTradingDeskDestinationId(std::string_view title);

// "No tools match "<query>"" for the trimmed query.
std::string deskNoToolsMatchTitle(std::string_view query);

}  // namespace veltaro
