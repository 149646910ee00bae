#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

struct DeskTopBarProps {
  std::optional<std::string> label;
  bool canGoBack = false;
  std::function<void()> onBack;
  std::function<void()> onSearch;
  std::function<void()> onNotifications;
};

// The 52 px bar above the page: back, the section label, the search trigger, the NEPSE ticker,
// notifications with the unread badge and the theme switch. Watches what it shows.
Gtk::Widget* buildDeskTopBar(ui::BuildContext& ctx, const DeskTopBarProps& props);

// The 30 px bar along the bottom: market state, as-of time, index chips and breadth, fitted to
// `width`.
Gtk::Widget* buildDeskStatusBar(ui::BuildContext& ctx, int width);

}  // namespace veltaro
