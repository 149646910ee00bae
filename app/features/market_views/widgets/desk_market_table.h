#pragma once

// The live-market table: a header of sortable column titles over the desktop kit's table body,
// the keyboard (arrows, Page Up/Down, Home, End, Enter) and the click rule (a click selects; a
// second click on the row under 350 ms opens it; a single click previews 350 ms later when the
// page asks for it). What must survive the page's rebuilds (the table's own sort, the click
// pair, the keyboard cursor, the scroll offset) lives in a DeskMarketTableMemory the page keeps.
//
//   auto* table = DeskMarketTable<StockModel>{
//       .columns = deskStockColumns(palette, fields, width).columns,
//       .rows = stocks,
//       .keyOf = [](const StockModel& s) { return s.symbol; },
//       .onOpen = [](const StockModel& s) { ... },
//       .memory = memory_}.build();

#include <gtkmm/box.h>

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/utils/ordered_view.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/kit/live_market_rules.h"

namespace veltaro {

// The table key a pressed key stands for (arrows, Page Up/Down, Home, End, Enter, their keypad
// twins); `other` for any other.
DeskTableKey deskTableKeyOf(unsigned keyval);

// The table's state that outlives one build.
struct DeskMarketTableMemory {
  // The table's own sort (used without onSort): the page's initial sort until a header tap,
  // so that it follows the columns while the page fits them to a new width.
  bool userSorted = false;
  std::optional<DeskSort> localSort;
  DeskMarketClicks clicks;
  std::optional<std::string> cursor;
  std::optional<std::string> lastSelected;  // the `selected` of the last build
  double scrollOffset = 0;
  Timer previewTimer;
  // The view of the latest build; a timer that fires for an older one does nothing.
  std::uint64_t generation = 0;
  // The rows' order held while the pointer rests on them, across builds.
  std::shared_ptr<PointerHold> hold = std::make_shared<PointerHold>();
};

// Runs one click of the rule on `key` (the table's row, the treemap's tile): the pending preview
// is cancelled, then select, open, or select and a preview 350 ms later, which runs only while
// `owner` lives. The callbacks are copies, so they may rebuild (and free) the caller.
template <typename Arg>
void deskRunClick(DeskMarketClicks& clicks, Timer& preview, std::weak_ptr<void> owner,
                  const std::string& key, Arg arg, bool immediate,
                  std::function<void(Arg)> onSelect, std::function<void(Arg)> onOpen,
                  std::function<void(Arg)> onPreview) {
  const auto out =
      clicks.tap(key, TimerSource::app()->now(), immediate, static_cast<bool>(onPreview));
  preview.cancel();
  if (out.select && onSelect) onSelect(arg);
  if (out.open && onOpen) onOpen(arg);
  if (out.startPreview && onPreview) {
    preview.start(DeskMarketClicks::kWindow, [owner, onPreview, arg] {
      if (owner.lock()) onPreview(arg);
    });
  }
}

// The untyped table: rows are positions in the shown order.
class DeskMarketTableView : public Gtk::Box {
 public:
  struct Options {
    std::vector<DeskTableView::Column> columns;
    std::vector<std::string> keys;  // the shown rows' keys, in shown order
    // The last `kept` rows are rows the latest push no longer has, kept under a resting pointer
    // until the hold ends (see `DeskTableView::Options::kept`).
    std::size_t kept = 0;
    // The shown rows' data, and which of them equal the rows of earlier options (by position):
    // an update leaves those rows' widgets alone. None: every row may have changed.
    std::any rows;
    std::function<std::vector<bool>(const std::any& before)> sameRows;
    std::function<Gtk::Widget*(std::size_t row, int column)> cell;
    // What a cell shows, and its new value shown in place (see `DeskTableView::Options`).
    std::function<std::optional<std::string>(std::size_t row, int column)> cellKey;
    std::function<bool(Gtk::Widget& shown, std::size_t row, int column)> cellUpdate;
    std::optional<std::string> selected;
    std::function<void(std::size_t row)> onSelect;
    std::function<void(std::size_t row)> onPreview;
    std::function<void(std::size_t row)> onOpen;
    bool openOnTap = false;
    std::optional<DeskSort> sort;  // the sort shown in the header
    std::function<void(int column)> onHeaderTap;
    bool ownSort = false;  // the table sorts itself: a header tap rebuilds it
    double rowHeight = 40;
    std::function<Gtk::Widget*()> empty;
    double hPadding = 14;
    std::shared_ptr<DeskMarketTableMemory> memory;
  };
  // `make` gives the options of each build; the view calls it again after a header tap that
  // changes its own sort.
  explicit DeskMarketTableView(std::function<Options()> make);
  ~DeskMarketTableView() override;

  // New options of the same columns, sort and row look (a live update): the header and the row
  // widgets stay, and the rows in view are bound to the new rows in place (a changed price
  // changes that cell's text). Returns false, changing nothing, when the options need another
  // table.
  bool update(std::function<Options()> make);
  // A click on the shown row `row`.
  void tapRow(std::size_t row);
  // A key press; true when handled.
  bool pressKey(DeskTableKey key);
  DeskTableView* body() const { return body_; }
  // The rows' keys, in the order of the latest build (the order shown unless a resting pointer
  // holds the rows: see `shownKeys`).
  const std::vector<std::string>& keys() const { return o_.keys; }
  // The rows' keys in the order shown.
  std::vector<std::string> shownKeys() const;

 private:
  void refresh();
  Gtk::Widget* header();
  Gtk::Widget* headerCell(int column);
  void reveal(std::size_t row);

  std::function<Options()> make_;
  Options o_;
  std::shared_ptr<DeskMarketTableMemory> memory_;
  std::uint64_t generation_ = 0;
  DeskTableView* body_ = nullptr;
  std::shared_ptr<DeskColumnLayout> layout_;
  std::vector<DeskTableView::Column> layoutColumns_;
};

template <typename T>
struct DeskMarketTable {
  std::vector<DeskColumn<T>> columns;
  std::vector<T> rows;
  // Rows shared with their maker, maybe read in an order of their own (read instead of `rows`,
  // never copied); shown as they are when they need no sort of the table's own.
  OrderedView<T> sharedRows;
  // Whether two rows show the same in every column (an update leaves such a row's widgets
  // alone); none: rows that compare equal.
  std::function<bool(const T&, const T&)> sameRow;
  std::function<std::string(const T&)> keyOf;
  std::optional<std::string> selected;
  std::function<void(const T&)> onSelect;
  std::function<void(const T&)> onPreview;
  std::function<void(const T&)> onOpen;
  bool openOnTap = false;
  std::optional<DeskSort> sort;
  std::function<void(int column)> onSort;  // given: the page owns the sort
  bool presorted = false;
  double rowHeight = 40;
  std::function<Gtk::Widget*()> empty;
  double hPadding = 14;
  std::shared_ptr<DeskMarketTableMemory> memory;

  // A table used once (a temporary) hands its rows over instead of copying them.
  DeskMarketTableView* build() const& { return Gtk::make_managed<DeskMarketTableView>(maker()); }
  DeskMarketTableView* build() && {
    return Gtk::make_managed<DeskMarketTableView>(std::move(*this).maker());
  }

  // Shows these rows in `view` (built from a table of the same columns and sort) in place;
  // false when a new table is needed.
  bool update(DeskMarketTableView& view) const& { return view.update(maker()); }
  bool update(DeskMarketTableView& view) && { return view.update(std::move(*this).maker()); }

  std::function<DeskMarketTableView::Options()> maker() const& {
    return makerOf(std::make_shared<const DeskMarketTable<T>>(*this));
  }
  std::function<DeskMarketTableView::Options()> maker() && {
    return makerOf(std::make_shared<const DeskMarketTable<T>>(std::move(*this)));
  }

  static std::function<DeskMarketTableView::Options()> makerOf(
      std::shared_ptr<const DeskMarketTable<T>> self) {
    auto mem = self->memory ? self->memory : std::make_shared<DeskMarketTableMemory>();
    if (!mem->userSorted) mem->localSort = self->sort;
    return [self, mem] { return options(self, mem); };
  }

  static DeskMarketTableView::Options options(const std::shared_ptr<const DeskMarketTable<T>>& self,
                                              const std::shared_ptr<DeskMarketTableMemory>& mem) {
    using Shown = OrderedView<T>;
    const Shown rows = self->sharedRows
                           ? self->sharedRows
                           : Shown(std::shared_ptr<const std::vector<T>>(self, &self->rows));
    const auto& columns = self->columns;
    const auto& keyOf = self->keyOf;
    const std::optional<DeskSort> effective = self->onSort ? self->sort : mem->localSort;
    auto cols = std::make_shared<std::vector<DeskColumn<T>>>(columns);
    const auto order = deskMarketOrder(
        rows.size(), effective, self->presorted, columns.size(),
        [cols](int c) { return static_cast<bool>((*cols)[c].sortKey); },
        [&rows, cols](int c, std::size_t r) { return (*cols)[c].sortKey(rows[r]); },
        [&rows, &keyOf](std::size_t r) { return keyOf ? keyOf(rows[r]) : std::string(); });
    // Rows shown in their own order are the table's own (no copy).
    Shown shown;
    bool inOrder = true;
    for (std::size_t i = 0; i < order.size() && inOrder; ++i) inOrder = order[i] == i;
    if (inOrder) {
      shown = rows;
    } else {
      auto sorted = std::make_shared<std::vector<T>>();
      sorted->reserve(order.size());
      for (std::size_t i : order) sorted->push_back(rows[i]);
      shown = Shown(std::move(sorted));
    }

    // Rows shown that this push no longer has stay in their places while the pointer rests on
    // them (they go when the hold ends).
    std::size_t kept = 0;
    if (keyOf) {
      std::vector<T> left = mem->hold->template rowsLeft<T>(shown, keyOf);
      if (!left.empty()) {
        auto all = std::make_shared<std::vector<T>>(shown.begin(), shown.end());
        kept = left.size();
        for (T& r : left) all->push_back(std::move(r));
        shown = Shown(std::move(all));
      }
      mem->hold->shown(shown);
    }

    DeskMarketTableView::Options o;
    o.kept = kept;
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
    for (const T& row : shown) o.keys.push_back(keyOf ? keyOf(row) : std::string());
    o.rows = shown;
    std::function<bool(const T&, const T&)> sameRow = self->sameRow;
    if constexpr (std::equality_comparable<T>) {
      if (!sameRow) sameRow = std::equal_to<T>();
    }
    if (sameRow) {
      o.sameRows = [shown, sameRow](const std::any& before) {
        const auto* b = std::any_cast<Shown>(&before);
        std::vector<bool> same(shown.size(), b != nullptr && b->sameAs(shown));
        if (b != nullptr && *b && !b->sameAs(shown)) {
          for (std::size_t i = 0; i < shown.size() && i < b->size(); ++i) {
            same[i] = sameRow((*b)[i], shown[i]);
          }
        }
        return same;
      };
    }
    o.cell = [shown, cols](std::size_t r, int c) -> Gtk::Widget* {
      const auto& fn = (*cols)[c].cell;
      return fn && r < shown.size() ? fn(shown[r]) : nullptr;
    };
    o.cellKey = [shown, cols](std::size_t r, int c) -> std::optional<std::string> {
      if (r >= shown.size()) return std::nullopt;
      return (*cols)[c].keyOf(shown[r]);
    };
    o.cellUpdate = [shown, cols](Gtk::Widget& w, std::size_t r, int c) {
      return r < shown.size() && (*cols)[c].updateIn(w, shown[r]);
    };
    auto lift =
        [shown](const std::function<void(const T&)>& fn) -> std::function<void(std::size_t)> {
      if (!fn) return {};
      return [shown, fn](std::size_t r) {
        if (r < shown.size()) fn(shown[r]);
      };
    };
    o.selected = self->selected;
    o.onSelect = lift(self->onSelect);
    o.onPreview = lift(self->onPreview);
    o.onOpen = lift(self->onOpen);
    o.openOnTap = self->openOnTap;
    o.sort = effective;
    if (self->onSort) {
      o.onHeaderTap = self->onSort;
    } else {
      o.ownSort = true;
      o.onHeaderTap = [mem, cols](int c) {
        mem->userSorted = true;
        mem->localSort = deskMarketHeaderTap(mem->localSort, c, (*cols)[c].numeric);
      };
    }
    o.rowHeight = self->rowHeight;
    o.empty = self->empty;
    o.hPadding = self->hPadding;
    o.memory = mem;
    return o;
  }
};

// Ranks `ranks` (by key) as the table shows `rows` under `sort`: the columns' sort keys may read
// the ranks given before (a rank column's), which stand until the new ones are written. Rows that
// tie on the sort key are shown by symbol, which need not be the order they came in, so numbering
// them by their place in `rows` would show #3 above #2.
template <typename T>
void deskRankAsShown(std::map<std::string, int>& ranks, const std::vector<T>& rows,
                     const std::vector<DeskColumn<T>>& columns, const std::optional<DeskSort>& sort,
                     const std::function<std::string(const T&)>& keyOf) {
  const std::vector<int> shown = deskShownRanks(
      rows.size(), sort, columns.size(),
      [&columns](int c) { return static_cast<bool>(columns[c].sortKey); },
      [&columns, &rows](int c, std::size_t r) { return columns[c].sortKey(rows[r]); },
      [&rows, &keyOf](std::size_t r) { return keyOf(rows[r]); });
  std::map<std::string, int> out;
  for (std::size_t r = 0; r < rows.size(); ++r) out.emplace(keyOf(rows[r]), shown[r]);
  ranks = std::move(out);
}

}  // namespace veltaro
