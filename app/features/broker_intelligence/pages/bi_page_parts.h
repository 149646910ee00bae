#pragma once

// The state views shared by the broker-intelligence pages.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets/sortable_universal_table.h"

namespace veltaro {

// A centred spinner in the accent.
Gtk::Widget* biLoadingView();
// An error icon in the loss colour, "Failed to load", the message and "Retry".
Gtk::Widget* biErrorView(const std::string& message, std::function<void()> retry);
// The date label (when given), an inbox icon and the sentence; no pull-to-refresh.
Gtk::Widget* biEmptyView(const std::string& sentence,
                         std::optional<std::optional<std::string>> dateRange = std::nullopt);
// The table inside a pull-to-refresh: a medium haptic, `reload` until it calls back, then a light
// haptic.
Gtk::Widget* biRefreshableTable(SortableUniversalTable::Options options,
                                std::function<void(std::function<void()>)> reload,
                                Gtk::Widget* above = nullptr);
// A row tap that opens the stock of the row's first cell, when the row has cells.
std::function<void(std::size_t, const TableRow&)> biOpenStockOfRow();

}  // namespace veltaro
