#pragma once

// The desktop's right-click menu: compact rows at the pointer, dividers between groups,
// destructive entries in the loss colour.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskMenuEntry {
  std::string label;
  std::string icon;  // line icon name, may be empty
  std::function<void()> onTap;
  bool destructive = false;
  bool enabled = true;  // a disabled entry is drawn muted and cannot be chosen
  bool muted = false;   // drawn in the muted colour; still runs its action
};

// Two looks share the menu: the context menus of lists, tables and the rail (entries 12 px in,
// 5 px above and below the list, a shadow at elevation 6), and the tool tiles' menu (5 px round
// the list, entries 10 px in with rounded corners lit in green, a deeper shadow at elevation 8).
enum class DeskMenuLook { context, tile };

// Opens the menu with its corner at `position` (a point of `context`, usually the pointer);
// an entry of none is a divider. The chosen entry's action runs after the menu has closed, and
// after `onClosed`, which runs however it closed. Nothing opens when `context` is not inside a
// page host (then false, and `onClosed` never runs).
bool showDeskContextMenu(Gtk::Widget* context, std::vector<std::optional<DeskMenuEntry>> entries,
                         std::pair<int, int> position, std::function<void()> onClosed = {},
                         DeskMenuLook look = DeskMenuLook::context);

// Where the pointer is now, in `widget`'s own coordinates ((0, 0) when it cannot be read).
std::pair<int, int> deskPointerIn(Gtk::Widget* widget);

}  // namespace veltaro
