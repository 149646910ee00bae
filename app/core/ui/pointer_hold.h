#pragma once

// The hold of a live list under a resting pointer (`RestHold`, utils/rest_hold.h) on the
// display: it follows the pointer over the list's area and runs the moment after it leaves on
// the app's clock (`TimerSource::app()`).
//
// The phone tables (`SortableUniversalTable`) and the desk kit's tables (`DeskTableView`, and
// through it the market feature's `DeskMarketTableView`) hold their rows by themselves; a page that
// shows a list or a chip row of its own keeps one hold per list (it outlives the page's builds) and
// shows the list through `heldRow`, or by hand: wraps the list's area with `follow`, asks `order`
// for the order to show on every push, and has the list's region watch `released()`; a sort the
// person picks calls `letGo()` first, so that it shows at once.

#include <gtkmm/widget.h>

#include <memory>

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/ordered_view.h"
#include "app/core/utils/rest_hold.h"

namespace Gtk {
class EventBox;
}

namespace veltaro {

class PointerHold {
 public:
  PointerHold() = default;
  PointerHold(const PointerHold&) = delete;
  PointerHold& operator=(const PointerHold&) = delete;

  // Wraps `area` in the widget that follows the pointer and returns that widget. An area taken
  // away while the pointer rests on it counts as left.
  Gtk::Widget* follow(Gtk::Widget* area);
  // The positions in `keys` (the rows of the latest push, in its order) in the order to show;
  // an area of several lists names each by its `list`.
  std::vector<std::size_t> order(const std::vector<std::string>& keys, int list = 0);
  // Likewise for `rows` (indices of the latest push, in its order), each known by `key`: the
  // rows themselves in the order to show. Rows of which one has no key keep the push's order.
  std::vector<std::size_t> orderRows(
      const std::vector<std::size_t>& rows,
      const std::function<std::optional<std::string>(std::size_t row)>& key);
  // Of the rows shown before (as the owner gave them to `rowsLeft`), those that the latest
  // push's `rows` no longer has, while the hold lasts, in the order shown: the owner shows them
  // after the push's rows (`order` puts them in their places) and gives the lot to `rowsLeft`
  // with the next push; once the hold ends (`released()`), the push's rows alone show. `Rows` is
  // a shared list read in order (an `OrderedView`), `keyOf` a row's key as `order` is given it.
  template <typename T, typename Rows, typename KeyOf>
  std::vector<T> rowsLeft(const Rows& rows, const KeyOf& keyOf, int list = 0);
  // The rows shown, for the next `rowsLeft`.
  template <typename Rows>
  void shown(Rows rows, int list = 0) {
    shownRows_[list] = std::move(rows);
  }
  // The person asked for another order: the next `order` is the push's own.
  void letGo() { rest_.letGo(); }
  // Whether a push now keeps the order shown.
  bool holding() const;
  // Moves when the hold has ended with the order shown lagging the latest push.
  ui::Observable<int>& released() { return released_; }

 private:
  void entered();
  void left();
  // Counts the followed areas the pointer is over now, by the display, whose crossing into them
  // has not come yet: a push handled before that event is held as well.
  void catchPointer();
  void confirmLater();

  // Whether the pointer is on a followed area: not, by its crossing event, or seen there by
  // the display before that event came.
  enum class Inside { no, crossed, seen };
  static void setIn(Gtk::Widget& area, Inside& in, Inside to);
  struct Followed {
    Gtk::Widget* area;
    std::shared_ptr<Inside> in;
  };
  static constexpr std::chrono::milliseconds kConfirmEvery{250};

  RestHold rest_;
  std::map<int, std::any> shownRows_;  // the rows last shown, by list (see `rowsLeft`)
  int inside_ = 0;                     // followed areas under the pointer
  std::vector<Followed> mapped_;       // the followed areas on screen
  Timer after_;
  Timer confirm_;
  ui::Observable<int> released_{0};
  Lifetime lifetime_;
};

template <typename T, typename Rows, typename KeyOf>
std::vector<T> PointerHold::rowsLeft(const Rows& rows, const KeyOf& keyOf, int list) {
  catchPointer();
  const auto now = TimerSource::app()->now();
  std::vector<T> out;
  // Nothing held: no row stays (the push's keys are not worth reading).
  if (!rest_.holding(now)) {
    rest_.gone({}, now, list);
    return out;
  }
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const T& r : rows) keys.push_back(keyOf(r));
  const std::vector<std::string> gone = rest_.gone(keys, now, list);
  const auto it = shownRows_.find(list);
  const Rows* before = it == shownRows_.end() ? nullptr : std::any_cast<Rows>(&it->second);
  if (gone.empty() || before == nullptr) return out;
  std::unordered_map<std::string, const T*> at;
  for (const T& r : *before) at.emplace(keyOf(r), &r);
  for (const std::string& k : gone) {
    if (const auto row = at.find(k); row != at.end()) out.push_back(*row->second);
  }
  return out;
}

// A live row of chips (or any short list of keyed items) held under a resting pointer: `select`
// gives the items' keys in the order of the latest push, watching what it reads; the region
// shows `build` of the keys in the order held (an item the push no longer has among them, in its
// place, until the hold ends), and builds again only when that order or the
// items change, so a push that only reorders them under the pointer changes nothing. With
// `update`, changed keys are shown in the widgets shown (returns false: built again).
template <typename Build, typename Update = std::nullptr_t>
Gtk::Widget* heldRow(const ui::BuildContext& ctx, std::shared_ptr<PointerHold> hold,
                     std::function<std::vector<std::string>(ui::BuildContext&)> select, Build build,
                     Update update = nullptr) {
  return hold->follow(ui::viewRegion(
      ctx,
      [hold, select = std::move(select)](ui::BuildContext& c) {
        c.watch(hold->released());
        // The items shown that the push no longer has stay in their places while it lasts.
        auto keys = std::make_shared<std::vector<std::string>>(select(c));
        for (std::string& k : hold->rowsLeft<std::string>(OrderedView<std::string>(keys),
                                                          [](const std::string& k) { return k; }))
          keys->push_back(std::move(k));
        hold->shown(OrderedView<std::string>(keys));
        std::vector<std::string> shown;
        shown.reserve(keys->size());
        for (std::size_t i : hold->order(*keys)) shown.push_back((*keys)[i]);
        return shown;
      },
      std::move(build), std::move(update)));
}

}  // namespace veltaro
