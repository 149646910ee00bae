#pragma once

// Holds a live list's order while the pointer rests on it: a push that reorders the list (the
// sectors by turnover or by change) would otherwise move another row under the pointer, and the
// click meant for one sector would open another. The list keeps the order it had when the
// pointer came, its figures still changing in place; once the pointer has left, it takes the
// order of the last push.
//
// The page keeps one per list. The list's region watches `released()`, asks `order` for the
// order to show and hands the rows it built or updated to `followRows`.

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/observable.h"

namespace veltaro {

class DeskListHold {
 public:
  DeskListHold() = default;
  ~DeskListHold();
  DeskListHold(const DeskListHold&) = delete;
  DeskListHold& operator=(const DeskListHold&) = delete;

  // Where the pointer counts as on the list: a widget that stays while the rows are built again
  // (the list's region).
  void setArea(Gtk::Widget* area);
  // Follows the pointer over the hover surfaces of `rows` (the rows just built or updated): a
  // row it leaves has the list checked on the next turn, once every crossing is in.
  void followRows(Gtk::Widget& rows);
  // The positions in `now` (the rows' keys in the order of the last push) in the order to show.
  std::vector<std::size_t> order(const std::vector<std::string>& now);
  // Moves when the pointer has left a list that held its order.
  ui::Observable<int>& released() { return released_; }
  // Drops the order held (the person asked for another order): the next `order` is the new one.
  void letGo() {
    held_.reset();
    shown_.clear();
  }
  bool holding() const { return held_.has_value(); }

 private:
  bool pointerOver() const;
  void check();

  GtkWidget* area_ = nullptr;  // weak: null once the widget is gone
  bool hovering_ = false;      // a row was under the pointer at the last crossing
  bool checkPending_ = false;
  std::optional<std::vector<std::string>> held_;
  std::vector<std::string> shown_;
  ui::Observable<int> released_{0};
  Lifetime lifetime_;
};

}  // namespace veltaro
