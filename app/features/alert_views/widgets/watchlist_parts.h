// Small pieces the watchlist and alert screens share.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/widgets/widget_helpers.h"

namespace veltaro {

// An on/off switch drawn in the brand colour; a tap calls `onToggle`.
Gtk::Widget* toggleSwitch(bool on, std::function<void()> onToggle, const std::string& name);
// A settings row: the title with a grey subtitle under it and the switch at the end.
Gtk::Widget* switchRow(const std::string& title, const std::string& subtitle, bool on,
                       std::function<void()> onToggle);

// One entry of an options sheet: an icon in the brand colour and the label, both in the danger
// colour for a destructive entry.
struct SheetEntry {
  std::string icon;
  std::string label;
  bool danger = false;
  std::function<void()> action;
};
// A bottom sheet with a drag handle, the title in bold and the entries; each entry closes the
// sheet first, then runs its action.
void showOptionsSheet(Gtk::Widget* context, const std::string& title,
                      std::vector<SheetEntry> entries);

// A name dialog (create or rename): the title, a field (hint "Watchlist name", at most 30
// characters, focused) holding `initial`, "Cancel" and the confirm button. Confirm with a name
// that is empty after trimming keeps the dialog open; otherwise it closes and `onName` gets the
// trimmed name.
void showWatchlistNameDialog(Gtk::Widget* context, const std::string& title,
                             const std::string& initial, const std::string& confirmLabel,
                             std::function<void(const std::string&)> onName);

}  // namespace veltaro
