#pragma once

// The app's tables of ready-formatted text cells: `SortableUniversalTable` (sortable columns,
// a hint strip, tappable rows, lazily built rows when it scrolls by itself), `universalTable`
// (plain) and `marketDataTable` (change columns coloured by sign).

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/table_sort.h"

namespace veltaro {

namespace ui {
struct ScrollPlace;
}

// Makes the view of one cell: (row position in the displayed order, column, cell text).
using CellBuilder = std::function<Gtk::Widget*(std::size_t, int, const std::string&)>;

class SortableUniversalTable {
 public:
  struct Options {
    std::vector<std::string> headers;
    std::vector<TableRow> rows;
    std::vector<SortableColumn> sortableColumns;
    std::optional<Color> headerColor;  // default `AppColors.card`
    std::optional<Color> rowColor;     // default: alternating surface / container
    int rowHeight = 44;
    std::vector<CellAlign> columnAlignments;
    bool shrinkWrap = false;
    std::map<int, CellBuilder> cellBuilders;
    std::function<void(std::size_t, const TableRow&)> onRowTap;
    std::optional<int> initialSortColumn;
    TableSortOrder initialSortOrder = TableSortOrder::descending;
    std::map<int, Color> columnTextColors;
    std::map<int, int> columnFlex;
    std::function<void(std::optional<int>, TableSortOrder)> onSortChanged;
    // Where the rows' scroller was left, kept by the owner: a table built again opens there.
    std::shared_ptr<ui::ScrollPlace> scrollPlace;
  };

  // The table lives as long as its widget.
  static SortableUniversalTable* create(Options options);
  // The table whose widget `widget` is (null for any other widget).
  static SortableUniversalTable* of(Gtk::Widget& widget);
  Gtk::Widget* widget() const { return root_; }

  // New rows (a live update), shown in the rows already built: a row whose cells changed takes
  // the new texts in place, the header, the sort, the scroll offset and the row under the
  // pointer stay. A row tap reports the row shown at that place when it is tapped.
  void setRows(std::vector<TableRow> rows);
  const TableSortState& sortState() const { return state_; }
  // What a header tap and the "Clear Sort" chip do.
  void tapHeader(int column);
  void clearSort();
  // The rows in the displayed order.
  std::vector<TableRow> displayedRows() const;

 private:
  SortableUniversalTable() = default;
  void rebuild();
  void rebuildHeader();
  void rebuildVisible();
  void relayoutRows();
  Gtk::Widget* buildRow(std::size_t position);

  Options o_;
  TableSortState state_;
  Gtk::Widget* root_ = nullptr;
  class Parts;
  Parts* parts_ = nullptr;
};

struct UniversalTableOptions {
  std::vector<std::string> headers;
  std::vector<TableRow> rows;
  Color headerColor;
  Color rowColor;
  std::vector<CellAlign> columnAlignments;
};
Gtk::Widget* universalTable(const UniversalTableOptions& options);

struct MarketDataTableOptions {
  std::vector<std::string> headers;
  std::vector<TableRow> rows;
  std::vector<CellAlign> columnAlignments;
  std::vector<int> coloredColumns;
  std::function<void(std::size_t)> onRowTap;
};
Gtk::Widget* marketDataTable(const MarketDataTableOptions& options);

}  // namespace veltaro
