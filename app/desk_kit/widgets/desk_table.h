#pragma once

// The desktop layout's one data table: a header of column titles that sort on
// click and rows of cells built by the page, each row a surface that can be
// clicked, right-clicked and shown selected. It scrolls by itself (only the
// rows in view are built) or, shrink-wrapped, lays every row out inside a
// scrolling parent.
//
//   auto* table = DeskTable<StockModel>{
//       .columns = {{.label = "Symbol", .flex = 2,
//                    .sortKey = [](const StockModel& s) { return
//                    DeskSortKey{s.symbol}; }, .cell = [](const StockModel& s)
//                    { return ui::text(s.symbol, ...); }},
//                   ...},
//       .rows = stocks,
//       .onTap = [this](const StockModel& s) { open(s.symbol); },
//       .rowHeight = 40}.build();
//   DeskTable<StockModel>::setRows(table, fresh);  // a live update keeps the
//   user's sort
//
// A table that its owner builds again (a page rebuilt on a click) keeps the user's place when the
// owner holds it: pass the same `sortState` and `scrollPlace` to every build.

#include <gtkmm/box.h>

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/pointer_hold.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/utils/ordered_view.h"
#include "app/desk_kit/kit/desk_table_sort.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_columns_box.h"

namespace veltaro {

namespace ui {
class VirtualList;
}

// The untyped table: rows are indices into the page's list.
class DeskTableView : public Gtk::Box {
 public:
  struct Column {
    std::string label;
    std::optional<double> width;
    int flex = 1;
    bool numeric = false;
    bool sortable = false;
    std::string tooltip;
    double min = 0;
    bool symbol = false;
  };
  struct Options {
    std::vector<Column> columns;
    std::function<Gtk::Widget*(std::size_t row, int column)> cell;
    // What a cell shows, as a key (none: not known); see `DeskColumn::shows`.
    std::function<std::optional<std::string>(std::size_t row, int column)> cellKey;
    // Shows a changed row's cell in the widget shown (true) instead of building it; see
    // `DeskColumn::update`.
    std::function<bool(Gtk::Widget& shown, std::size_t row, int column)> cellUpdate;
    std::function<std::optional<DeskSortKey>(int column, std::size_t row)> sortKey;
    std::function<void(std::size_t row)> onTap;
    std::function<void(std::size_t row)> onSecondaryTap;
    std::function<bool(std::size_t row)> isSelected;
    double rowHeight = 40;
    bool shrinkWrap = false;
    std::optional<int> maxRows;
    std::optional<int> initialSort;
    bool initialAscending = false;
    std::function<Gtk::Widget*()> empty;
    bool showHeader = true;
    double hPadding = 12;
    // Held by the page to keep the user's sort across rebuilds of the page (one not chosen yet
    // starts as `initialSort`); none: the table keeps its own for as long as it lives.
    std::shared_ptr<DeskTableSortState> sortState;
    // Likewise for the scroll offset of a table that scrolls by itself.
    std::shared_ptr<ui::ScrollPlace> scrollPlace;
    // A row's identity: while the pointer rests on the rows a push keeps the order shown (see
    // app/core/ui/pointer_hold.h). None: the first column's text key, else its cell's key.
    std::function<std::string(std::size_t row)> rowKey;
    // The hold, for an owner that builds the table again; none: the table's own.
    std::shared_ptr<PointerHold> hold;
    // The last `kept` rows are rows the latest push no longer has, kept in their places under a
    // resting pointer (`PointerHold::rowsLeft`): they go once the hold ends.
    std::size_t kept = 0;
    // The columns shared with a header of the owner's (none: the table's own).
    std::shared_ptr<DeskColumnLayout> columnLayout;
    // Scrolls sideways when narrower than its columns (false: its owner scrolls it).
    bool scrollsSideways = true;
  };

  DeskTableView(Options options, std::size_t rowCount);
  ~DeskTableView() override;

  // The page's list changed (same columns): the order is worked out again and
  // the shown rows are bound again; the sort stays.
  void setRowCount(std::size_t count);
  // Likewise, where `same[r]` says that row `r` shows what it showed before: a
  // shown row of unchanged data at an unchanged position is left as it is.
  void setRowCount(std::size_t count, const std::vector<bool>& same, std::size_t kept = 0);
  // The shown rows are bound again (all, or those `same` does not mark as unchanged); the rows,
  // their order and the rows kept under a resting pointer stay.
  void rebind(const std::vector<bool>& same = {}) { setRowCount(count_, same, kept_); }
  // What a click on the header of `column` does.
  void clickHeader(int column);
  const DeskTableSortState& sortState() const { return *state_; }
  // The shown rows, as indices into the page's list, in shown order.
  const std::vector<std::size_t>& shownRows() const { return order_; }
  // The scrolling row list (null when shrink-wrapped or empty).
  ui::VirtualList* list() const { return list_; }
  // The columns' widths, shared by the header and the rows.
  const std::shared_ptr<DeskColumnLayout>& columnLayout() const { return layout_; }

  // Storage for the typed wrapper's rows, and for its rows' keys.
  std::any& data() { return data_; }
  std::any& keyData() { return keyData_; }
  // The hold of the rows' order (the owner's or the table's own).
  const std::shared_ptr<PointerHold>& hold() const { return hold_; }

 private:
  class Row;
  void refresh();
  void buildHeader();
  Gtk::Widget* buildHeaderCell(int column);
  void bindRow(Row& row, std::size_t position);
  void holdOrder();
  // Finds a kept sort's column among this table's (by its title), or starts the first sort.
  void keepSortedColumn();

  Options o_;
  std::shared_ptr<PointerHold> hold_;
  std::uint64_t holdListener_ = 0;
  std::shared_ptr<DeskColumnLayout> layout_;
  // The data each row shows, by version: a row widget bound to the version a row
  // still has shows it already.
  std::vector<std::uint64_t> versions_;
  std::uint64_t version_ = 0;
  std::shared_ptr<DeskTableSortState> state_;
  std::size_t count_ = 0;
  std::size_t kept_ = 0;  // of count_, the last rows kept under the pointer
  std::vector<std::size_t> order_;
  std::any data_;
  std::any keyData_;
  Gtk::Box* headerSlot_ = nullptr;
  Gtk::Box* body_ = nullptr;
  ui::VirtualList* list_ = nullptr;
  std::vector<Row*> rows_;  // shrink-wrapped: the row widgets, in shown order
  bool headerShown_ = false;
  std::pair<std::optional<int>, bool> headerSort_;
  bool showingEmpty_ = false;
  bool built_ = false;
};

// The user's place in a table (its sort, scroll offset and the order held under a resting
// pointer), for an owner that builds the table again: keep one and pass `place.sort`,
// `place.scroll` and `place.hold` to every build (a table built on every push with a hold of
// its own would take each push's order under the pointer).
struct DeskTablePlace {
  std::shared_ptr<DeskTableSortState> sort = std::make_shared<DeskTableSortState>();
  std::shared_ptr<ui::ScrollPlace> scroll = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<PointerHold> hold = std::make_shared<PointerHold>();
};

template <typename T>
struct DeskColumn {
  std::string label;
  // The page's width, kept while the table has room (grown to a wider content); none: a `flex`
  // share of the rest, never less than its content nor `min`. The widths are fitted to the
  // header's and cells' own widths (see `deskFitColumnWidths`).
  std::optional<double> width;
  int flex = 1;
  bool numeric = false;  // right-aligned, first click sorts highest first
  std::function<std::optional<DeskSortKey>(const T&)> sortKey;  // none: does not sort
  // A widget, or a cell kind (see desk_cells.h: keyed and updated in place by itself).
  DeskCellFn<T> cell;
  std::string tooltip;
  // What `cell` shows of a row, as a key (say the text of its figure): when a row changes, a cell
  // whose key is the one shown is left as it is instead of being built again. Only for cells that
  // show nothing but what their key says. None: a cell kind's key, else the cell is built on
  // every change of its row.
  std::function<std::string(const T&)> shows;
  // Shows a row's new value in the cell already shown (its figure's text, say) and returns true;
  // false: the cell is built again. None: a cell kind's update, else always built.
  std::function<bool(Gtk::Widget& shown, const T&)> update;
  double min = 0;       // least width of a shared column
  bool symbol = false;  // shows symbols: never cut (the table scrolls sideways instead)

  std::optional<std::string> keyOf(const T& row) const {
    if (shows) return shows(row);
    if (cell.shows()) return cell.shows()(row);
    return std::nullopt;
  }
  bool updateIn(Gtk::Widget& shown, const T& row) const {
    if (update) return update(shown, row);
    return cell.update() && cell.update()(shown, row);
  }
};

template <typename T>
struct DeskTable {
  std::vector<DeskColumn<T>> columns;
  std::vector<T> rows;
  std::function<void(const T&)> onTap;
  std::function<void(const T&)> onSecondaryTap;
  double rowHeight = 40;
  bool shrinkWrap = false;
  std::optional<int> maxRows;
  std::optional<int> initialSort;
  bool initialAscending = false;
  std::function<bool(const T&)> isSelected;
  std::function<Gtk::Widget*()> empty;  // shown instead of "Nothing to show"
  bool showHeader = true;
  double hPadding = 12;
  std::shared_ptr<DeskTableSortState> sortState;
  std::shared_ptr<ui::ScrollPlace> scrollPlace;
  // A row's identity, for the order held under a resting pointer (none: see `rowKey`).
  std::function<std::string(const T&)> keyOf;
  std::shared_ptr<PointerHold> hold;

  // A row's identity for the hold, as the table finds it (see `DeskTableView::Options::rowKey`):
  // `keyOf`, else the first column's text sort key, else the key of its cell; none: not known.
  using HoldKey = std::function<std::optional<std::string>(const T&)>;
  static HoldKey holdKey(std::shared_ptr<std::vector<DeskColumn<T>>> cols,
                         std::function<std::string(const T&)> keyOf) {
    if (keyOf) return [keyOf](const T& r) { return std::optional<std::string>(keyOf(r)); };
    return [cols](const T& r) -> std::optional<std::string> {
      if (cols->empty()) return std::nullopt;
      const DeskColumn<T>& first = (*cols)[0];
      if (first.sortKey) {
        if (auto k = first.sortKey(r); k && std::holds_alternative<std::string>(*k))
          return std::get<std::string>(*k);
      }
      return first.keyOf(r);
    };
  }

  // Appends to `fresh` (the latest rows) the rows shown that it no longer has while the pointer
  // rests on them (`PointerHold::rowsLeft`), and tells the hold the rows now shown (`data`,
  // which then holds `fresh`). Returns how many were kept.
  static std::size_t keepLeft(PointerHold& hold, const std::shared_ptr<std::vector<T>>& data,
                              std::vector<T> fresh, const HoldKey& key) {
    bool keyed = true;
    for (const T& r : fresh) keyed = keyed && key(r).has_value();
    std::vector<T> left;
    if (keyed) {
      auto now = std::make_shared<std::vector<T>>(std::move(fresh));
      left = hold.rowsLeft<T>(OrderedView<T>(now),
                              [&key](const T& r) { return key(r).value_or(std::string()); });
      fresh = std::move(*now);
    }
    *data = std::move(fresh);
    for (T& r : left) data->push_back(std::move(r));
    hold.shown(OrderedView<T>(data));
    return left.size();
  }

  DeskTableView* build() const {
    auto data = std::make_shared<std::vector<T>>();
    auto cols = std::make_shared<std::vector<DeskColumn<T>>>(columns);
    const HoldKey key = holdKey(cols, keyOf);
    const std::size_t kept = hold ? keepLeft(*hold, data, rows, key) : 0;
    if (!hold) *data = rows;
    DeskTableView::Options o;
    for (const auto& c : columns) {
      o.columns.push_back({.label = c.label,
                           .width = c.width,
                           .flex = c.flex,
                           .numeric = c.numeric,
                           .sortable = static_cast<bool>(c.sortKey),
                           .tooltip = c.tooltip,
                           .min = c.min,
                           .symbol = c.symbol});
    }
    o.cell = [data, cols](std::size_t r, int c) -> Gtk::Widget* {
      const auto& fn = (*cols)[c].cell;
      return fn && r < data->size() ? fn((*data)[r]) : nullptr;
    };
    o.cellKey = [data, cols](std::size_t r, int c) -> std::optional<std::string> {
      if (r >= data->size()) return std::nullopt;
      return (*cols)[c].keyOf((*data)[r]);
    };
    o.cellUpdate = [data, cols](Gtk::Widget& shown, std::size_t r, int c) {
      return r < data->size() && (*cols)[c].updateIn(shown, (*data)[r]);
    };
    o.sortKey = [data, cols](int c, std::size_t r) -> std::optional<DeskSortKey> {
      const auto& fn = (*cols)[c].sortKey;
      if (!fn || r >= data->size()) return std::nullopt;
      return fn((*data)[r]);
    };
    if (onTap) {
      o.onTap = [data, fn = onTap](std::size_t r) {
        if (r < data->size()) fn((*data)[r]);
      };
    }
    if (onSecondaryTap) {
      o.onSecondaryTap = [data, fn = onSecondaryTap](std::size_t r) {
        if (r < data->size()) fn((*data)[r]);
      };
    }
    if (isSelected) {
      o.isSelected = [data, fn = isSelected](std::size_t r) {
        return r < data->size() && fn((*data)[r]);
      };
    }
    o.rowHeight = rowHeight;
    o.shrinkWrap = shrinkWrap;
    o.maxRows = maxRows;
    o.initialSort = initialSort;
    o.initialAscending = initialAscending;
    o.empty = empty;
    o.showHeader = showHeader;
    o.hPadding = hPadding;
    o.sortState = sortState;
    o.scrollPlace = scrollPlace;
    if (keyOf) {
      o.rowKey = [data, fn = keyOf](std::size_t r) {
        return r < data->size() ? fn((*data)[r]) : std::string();
      };
    }
    o.hold = hold;
    o.kept = kept;
    auto* view = Gtk::make_managed<DeskTableView>(std::move(o), data->size());
    view->data() = data;
    view->keyData() = key;
    if (!hold) view->hold()->shown(OrderedView<T>(data));
    return view;
  }

  // New rows for a table made by build() (a live update); the sort stays.
  // Rows equal to the ones they replace keep their widgets untouched, unless `bindEvery` (cells
  // that read more than their row, or a new selection).
  // Rows shown that the new ones no longer have stay while the pointer rests on them.
  static void setRows(DeskTableView* view, std::vector<T> rows, bool bindEvery = false) {
    auto data = std::any_cast<std::shared_ptr<std::vector<T>>>(view->data());
    const auto* key = std::any_cast<HoldKey>(&view->keyData());
    std::vector<bool> same;
    if constexpr (std::equality_comparable<T>) {
      if (!bindEvery) {
        same.assign(rows.size(), false);
        for (std::size_t i = 0; i < rows.size() && i < data->size(); ++i) {
          same[i] = rows[i] == (*data)[i];
        }
      }
    }
    std::size_t kept = 0;
    if (key != nullptr) {
      kept = keepLeft(*view->hold(), data, std::move(rows), *key);
    } else {
      *data = std::move(rows);
    }
    // Rows kept count as changed.
    same.resize(data->size(), false);
    view->setRowCount(data->size(), same, kept);
  }
};

// Marks a cell that fills its column's width, its own content placed inside it (a symbol cell's
// texts take the width left beside its badge); other cells sit at their column's start or end.
void deskFillsColumn(Gtk::Widget& cell);

// The room a header leaves for its sort arrow while its column is not the sorted one.
Gtk::Widget* deskSortArrowRoom();
// How far in from either side of a table with `hPadding` its header and its rows place their
// columns, in whole pixels: the one inset they share, so that every row's columns stand where the
// header's do.
int deskTableInset(double hPadding);
// Sets `header`'s margins to the table's inset.
void deskInsetHeader(Gtk::Widget& header, double hPadding);
// Puts into `into` a sideways scroller over a new box that is as wide as `layout`'s columns need
// at least (with the table's inset at either side), and returns the box: a table's header and
// rows go in it, so that a table narrower than its columns scrolls rather than cuts.
Gtk::Box* deskSidewaysScroller(Gtk::Box& into, DeskColumnLayout& layout, double hPadding);

}  // namespace veltaro
