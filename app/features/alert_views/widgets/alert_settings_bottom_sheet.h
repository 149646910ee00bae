#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>

#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

// The one editor of an item's alert: on or off, its condition and its threshold. It edits a
// copy of the item's settings and hands the result to the caller's `onSave`; it sends nothing
// itself.
struct AlertSettingsBottomSheet {
  // (enabled, type, value, finished): the caller does its work (and shows its own failures),
  // then calls `finished`, and the sheet closes.
  using OnSave = std::function<void(bool enabled, AlertType type, std::optional<double> value,
                                    std::function<void()> finished)>;

  // Opens the sheet over the page that shows `context`. `closed` runs once it has closed (by
  // saving, the close button, Escape or a tap outside), at once when there is no page.
  static void show(Gtk::Widget* context, const WatchlistItem& item, OnSave onSave,
                   std::function<void()> closed = {});
};

}  // namespace veltaro
