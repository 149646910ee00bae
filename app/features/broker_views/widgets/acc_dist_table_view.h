#pragma once

// The wide broker-stock table of the accumulation, distribution and slow-accumulation lists:
// a frozen "SYMBOL" column beside data columns that scroll sideways under their header strip,
// sortable headers, striped rows and a trailing row while more pages are pending.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/refreshable.h"
#include "app/features/brokers/models/acc_dist_table.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

using AccDistSortChoice = std::optional<std::pair<AccDistColumn, AccDistSortOrder>>;

// The next sort after a tap on `column`: the sorted column flips, another starts at `first`.
AccDistSortChoice nextAccDistSort(const AccDistSortChoice& now, AccDistColumn column,
                                  AccDistSortOrder first);

// Where the rows were scrolled to, kept across the table's rebuilds (a new page of rows keeps
// the place).
struct AccDistTableMemory {
  double top = 0;
  double left = 0;
};

struct AccDistTableSetup {
  AccDistSide side = AccDistSide::accumulation;
  bool slowAccumulation = false;   // broker label column, no "BROKER NAME"
  std::vector<AccDistEntry> rows;  // in the order shown
  AccDistSortChoice sort;
  std::function<void(AccDistColumn)> onHeader;
  bool trailingRow = false;  // "Loading more..." under the rows
  // A later page that failed: shown under the rows with "Retry".
  std::optional<std::string> moreError;
  std::function<void()> onRetryMore;
  // Runs when the rows are scrolled to within 200 pixels of their end.
  std::function<void()> onNearEnd;
  std::string name;  // of the whole table, for tests
  std::shared_ptr<AccDistTableMemory> memory;
  // Pull-to-refresh on the rows; `done` ends the indicator. With `pull` (the page's), a table
  // built again while the refresh runs goes on spinning.
  std::function<void(std::function<void()> done)> onRefresh;
  ui::PullRun* pull = nullptr;
};

Gtk::Widget* accDistTableView(AccDistTableSetup setup);

}  // namespace veltaro
