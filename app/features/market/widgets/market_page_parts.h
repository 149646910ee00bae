#pragma once

// Small pieces shared by the market pages: a pick-list button, the ranking tables, a weak
// handle on a widget a page keeps between builds, and opening a stock.

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/utils/ordered_view.h"
#include "app/core/widgets_logic/table_sort.h"

namespace veltaro {

// A compact button that shows `shown` with a chevron and opens a pick list of `items`; the
// chosen index goes to `onChosen` (nothing when the list is dismissed).
struct MarketDropdownOptions {
  std::string shown;
  std::vector<std::string> items;
  std::optional<std::size_t> selected;
  std::function<void(std::size_t)> onChosen;
  std::string name;  // widget name, for tests
  int maxMenuHeight = 300;
  // As wide as its widest item whichever is shown (a compact drop-down); otherwise as wide as the
  // shown text or the space it is given.
  bool widestItem = false;
};
Gtk::Widget* marketDropdown(MarketDropdownOptions options);

// Opens the stock's detail page (a light tick first).
void openStockDetail(const std::string& symbol);

// The sort, the scroll offset and the order held under a resting pointer of a ranking table
// that a page keeps across rebuilds.
struct KeptTableSort {
  std::optional<int> column;
  TableSortOrder order = TableSortOrder::none;
  bool set = false;
  std::shared_ptr<ui::ScrollPlace> scroll = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<PointerHold> hold = std::make_shared<PointerHold>();
};

// A ranking table (see rankingTableLayout) of ready rows. `coloured` paints the CH and CH%
// columns in `colour`. Row taps open the stock of the row's second cell. New rows go to the
// table shown with `SortableUniversalTable::of(widget)->setRows(rows)`.
struct RankingTableOptions {
  int tab = 0;
  std::vector<TableRow> rows;
  std::optional<Color> colour;
  KeptTableSort* keep = nullptr;
};
Gtk::Widget* rankingTable(RankingTableOptions options);

// Holds the order of live lists while the pointer rests on them, and a moment after it leaves:
// a push that reorders a list sorted by a live figure would move another row under the pointer,
// and a tap meant for one would open another. The desk kit's hold (`PointerHold`) with the
// phone lists' sort: the page keeps one; the lists' region watches `released()` and asks `order`.
class MarketListHold {
 public:
  // Wraps `area` (built outside the lists' region, which it holds) in the widget that follows
  // the pointer; returns that widget.
  Gtk::Widget* follow(Gtk::Widget* area) { return hold_.follow(area); }
  // The positions in `now` (list `list`'s keys in the order of the last push) in the order to
  // show; `sort` names the order asked for, and another one lets go of the order held.
  std::vector<std::size_t> order(int list, const std::vector<std::string>& now, int sort);
  // List `list`'s items (the latest push's, in its order, each known by `keyOf`) in the order to
  // show, with the items shown before that the push no longer has kept in their places, as last
  // shown, while the hold lasts.
  template <typename T, typename KeyOf>
  std::vector<T> held(int list, std::vector<T> now, const KeyOf& keyOf, int sort) {
    sortAsked(sort);
    auto rows = std::make_shared<std::vector<T>>(std::move(now));
    for (T& r : hold_.rowsLeft<T>(OrderedView<T>(rows), keyOf, list)) rows->push_back(std::move(r));
    hold_.shown(OrderedView<T>(rows), list);
    std::vector<std::string> keys;
    keys.reserve(rows->size());
    for (const T& r : *rows) keys.push_back(keyOf(r));
    std::vector<T> out;
    out.reserve(rows->size());
    for (std::size_t at : order(list, keys, sort)) out.push_back((*rows)[at]);
    return out;
  }
  ui::Observable<int>& released() { return hold_.released(); }
  bool holding() const { return hold_.holding(); }

 private:
  // Another order asked for lets go of the order held.
  void sortAsked(int sort);

  PointerHold hold_;
  std::optional<int> sort_;
};

// A centred message in the secondary text colour.
Gtk::Widget* centredNote(const std::string& text);

// A pointer to a widget that becomes null when the widget is destroyed.
class WeakWidgetRef {
 public:
  WeakWidgetRef() = default;
  ~WeakWidgetRef();
  WeakWidgetRef(const WeakWidgetRef&) = delete;
  WeakWidgetRef& operator=(const WeakWidgetRef&) = delete;
  void reset(Gtk::Widget* widget = nullptr);
  Gtk::Widget* get() const;
  template <typename W>
  W* as() const {
    return dynamic_cast<W*>(get());
  }

 private:
  void* object_ = nullptr;
};

}  // namespace veltaro
