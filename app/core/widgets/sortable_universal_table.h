#pragma once

// The app's tables of ready-formatted text cells: `SortableUniversalTable` (sortable columns,
// a hint strip, tappable rows, lazily built rows when it scrolls by itself), `universalTable`
// (plain) and `marketDataTable` (change columns coloured by sign).
//
// A `SortableUniversalTable` never moves what is under a resting pointer: while the pointer
// rests on its rows, and a moment after it leaves, new rows keep the order shown and change in
// place, and a row the new rows no longer have stays in its place as last shown; then the order
// catches up (ui/pointer_hold.h). A header tap shows its order at once.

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
class PointerHold;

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
    // A row's identity, for the order held under a resting pointer. None: its first cell that
    // is not a whole number (a serial number names a place); a row with none keeps the order.
    std::function<std::string(const TableRow&)> rowKey;
    // The hold, for an owner that builds the table again; none: the table's own.
    std::shared_ptr<PointerHold> hold;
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
  // The rows in the displayed order (the order held under a resting pointer).
  std::vector<TableRow> displayedRows() const;

 private:
  SortableUniversalTable() = default;
  void rebuild();
  // Works the order shown out again (held under a resting pointer) and shows each place's row
  // in the row built there; `before` is what each place showed.
  void reorder(const std::vector<TableRow>& before);
  std::vector<std::size_t> shownOrder();
  // A row's identity for the hold (none: the rows keep the push's order).
  std::optional<std::string> holdKey(const TableRow& row) const;
  // Adds to the rows (the latest push's) those shown that it no longer has while the pointer
  // rests on them, and tells the hold the rows now shown.
  void keepLeft();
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
