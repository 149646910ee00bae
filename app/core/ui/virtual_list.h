#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/layout/screen_layout.h"
#include "app/core/state/lifetime.h"

namespace Gtk {
class Layout;
}

namespace veltaro::ui {

// A list (or table body) of fixed-height rows that builds only the rows in view, plus a few
// either side, and rebinds those row widgets to other indices as the list scrolls. Rows are
// never built per data change: call `rebind()` (or `setCount`) and the shown rows are bound again.
//
//   auto* list = ui::virtualList(44, [] { return new StockRow(); },
//       [this](Gtk::Widget& row, std::size_t i) { static_cast<StockRow&>(row).bind(stocks_[i]); });
//   list->setCount(stocks_.size());
//
// Rows of differing heights (cards of one to five lines) give a height for each index instead;
// it is asked again on `setCount` and `rebind`, and a row widget takes the height of the index it
// is bound to.
class VirtualList : public Gtk::ScrolledWindow {
 public:
  using CreateRow = std::function<Gtk::Widget*()>;
  using BindRow = std::function<void(Gtk::Widget& row, std::size_t index)>;
  using RowHeight = std::function<int(std::size_t index)>;

  VirtualList(int rowHeight, CreateRow create, BindRow bind, std::size_t overscan = 3);
  VirtualList(RowHeight heightOf, CreateRow create, BindRow bind, std::size_t overscan = 3);
  ~VirtualList() override;

  void setCount(std::size_t count);
  std::size_t count() const { return count_; }
  // The data changed: binds every shown row again.
  void rebind();
  // One row's data changed: binds it again when it is shown.
  void rebindRow(std::size_t index);
  void scrollToIndex(std::size_t index);

  // The rows' one height (1 for rows of differing heights).
  int rowHeight() const { return rowHeight_; }
  // Where row `index` starts and how high it is.
  int rowTop(std::size_t index) const;
  int heightOfRow(std::size_t index) const;
  // Row widgets built so far (visible rows plus the overscan).
  std::size_t builtRows() const { return pool_.size(); }
  // The rows currently bound.
  RowRange shownRange() const { return range_; }
  // The widget showing `index`, or null when that row is not built.
  Gtk::Widget* rowWidget(std::size_t index) const;

 private:
  void update(bool rebindAll);
  // The tree holding the list was taken out for good: nothing is built or bound any more.
  bool ownerGone() const;
  void applyWidth(int width);
  // Sizes the layout to the rows. GTK keeps the scroll indicator of a scrolled window tied to its
  // position after the window was taken out of the window it showed in, and complains on widgets
  // that are gone when the position moves then: a list that has been shown and is out of the
  // window (moved into another build) keeps its size and scroll changes until it is back.
  void sizeLayout();
  bool outOfWindow() const { return shown_ && !get_realized(); }
  // Rows of differing heights: their tops again, and the list's height with them.
  void measure();
  int contentHeight() const;

  int rowHeight_;
  RowHeight heightOf_;
  std::vector<int> tops_;  // rows of differing heights: each row's top, then the list's bottom
  CreateRow create_;
  BindRow bind_;
  std::size_t overscan_;
  std::size_t count_ = 0;
  bool shown_ = false;
  bool sizePending_ = false;
  std::optional<std::size_t> pendingScroll_;
  Gtk::Layout* layout_;
  std::vector<Gtk::Widget*> pool_;
  std::vector<std::optional<std::size_t>> bound_;
  std::vector<std::pair<int, int>> placed_;  // each row widget's top and height
  RowRange range_;
  int width_ = 0;
  Lifetime alive_;
};

VirtualList* virtualList(int rowHeight, VirtualList::CreateRow create, VirtualList::BindRow bind,
                         std::size_t overscan = 3);
VirtualList* virtualList(VirtualList::RowHeight heightOf, VirtualList::CreateRow create,
                         VirtualList::BindRow bind, std::size_t overscan = 3);

}  // namespace veltaro::ui
