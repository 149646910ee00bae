#include "app/core/ui/virtual_list.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/layout.h>

#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"

namespace veltaro::ui {

namespace {

// The list's layout asks for its rows' height as its natural height. The scrolled window guesses
// whether its scrollbar shows from that before it allocates the layout; with GTK's own layout
// (which asks for nothing) it guesses "no", learns "yes" from the adjustment the layout then
// sets, and queues a resize, which redraws the whole list each time the list is allocated.
class ListLayout : public Gtk::Layout {
 public:
  ListLayout() { set_vscroll_policy(Gtk::SCROLL_NATURAL); }

  void setContentHeight(int height) {
    if (height == contentHeight_) return;
    contentHeight_ = height;
    queue_resize();
  }

 protected:
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    natural = contentHeight_;
  }
  void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_height_vfunc(minimum, natural);
  }
  // The layout gives its children the size they ask for; a row asks for the list's width only
  // once the list has heard of it (after this allocation). Until then a row narrower than the
  // list (a new list's rows, or the rows of a list just widened) is widened here, so that the
  // frame drawn with the new width shows whole rows rather than rows laid out at their least
  // width.
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Layout::on_size_allocate(allocation);
    const int width = allocation.get_width();
    for (Gtk::Widget* row : get_children()) {
      if (!row->get_visible()) continue;
      // The allocation a widget keeps is inside its margins; the one it is given is outside.
      Gtk::Allocation a = row->get_allocation();
      const int start = row->get_margin_start();
      const int top = row->get_margin_top();
      if (a.get_width() + start + row->get_margin_end() >= width) continue;
      a.set_x(a.get_x() - start);
      a.set_y(a.get_y() - top);
      a.set_height(a.get_height() + top + row->get_margin_bottom());
      a.set_width(width);
      row->size_allocate(a);
    }
  }

 private:
  int contentHeight_ = 0;
};

// A row that is a resize boundary stops the resize its move queues, and would be laid out again
// where it was: it is placed at once, as the layout places its children (at its least size, and
// at least as wide as the list).
// A row not placed yet is left to the layout.
void placeRow(Gtk::Widget& row, int top, int listWidth) {
  if (!row.get_visible() || !row.get_realized()) return;
  Gtk::Requisition minimum;
  Gtk::Requisition natural;
  row.get_preferred_size(minimum, natural);
  Gtk::Allocation a(0, top, std::max(minimum.width, listWidth), minimum.height);
  row.size_allocate(a);
}

}  // namespace

VirtualList::VirtualList(int rowHeight, CreateRow create, BindRow bind, std::size_t overscan)
    : rowHeight_(std::max(1, rowHeight)),
      create_(std::move(create)),
      bind_(std::move(bind)),
      overscan_(overscan),
      layout_(Gtk::make_managed<ListLayout>()) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_shadow_type(Gtk::SHADOW_NONE);
  add(*layout_);
  layout_->show();
  get_vadjustment()->signal_value_changed().connect([this] { update(false); });
  signal_realize().connect([this] {
    shown_ = true;
    if (sizePending_) sizeLayout();
    if (pendingScroll_) {
      const std::size_t index = *pendingScroll_;
      pendingScroll_.reset();
      scrollToIndex(index);
    }
  });
  layout_->signal_size_allocate().connect(
      [this](Gtk::Allocation& a) {
        const int w = a.get_width();
        auto alive = alive_.token();
        // Sizes of the rows change outside the allocation that reported the new width.
        Glib::signal_idle().connect_once(
            [this, alive, w] {
              if (!alive.alive()) return;
              applyWidth(w);
              update(false);
            },
            G_PRIORITY_HIGH_IDLE);
      },
      true);
  show();
}

VirtualList::VirtualList(RowHeight heightOf, CreateRow create, BindRow bind, std::size_t overscan)
    : VirtualList(1, std::move(create), std::move(bind), overscan) {
  heightOf_ = std::move(heightOf);
  tops_ = {0};
}

VirtualList::~VirtualList() {
  alive_.end();
}

void VirtualList::setCount(std::size_t count) {
  if (heightOf_) {
    count_ = count;
    measure();
  } else if (count != count_) {
    // Sizing the layout resizes its window even to the size it has, which redraws every row.
    count_ = count;
    sizeLayout();
  }
  update(true);
}

void VirtualList::rebind() {
  if (heightOf_) measure();
  update(true);
}

void VirtualList::measure() {
  const int before = contentHeight();
  tops_.assign(count_ + 1, 0);
  for (std::size_t i = 0; i < count_; ++i) tops_[i + 1] = tops_[i] + std::max(0, heightOf_(i));
  if (contentHeight() == before) return;
  sizeLayout();
}

void VirtualList::sizeLayout() {
  static_cast<ListLayout*>(layout_)->setContentHeight(contentHeight());
  sizePending_ = outOfWindow();
  if (!sizePending_) layout_->set_size(std::max(width_, 1), static_cast<guint>(contentHeight()));
}

int VirtualList::contentHeight() const {
  return heightOf_ ? (tops_.empty() ? 0 : tops_.back()) : static_cast<int>(count_) * rowHeight_;
}

int VirtualList::rowTop(std::size_t index) const {
  if (!heightOf_) return static_cast<int>(index) * rowHeight_;
  return tops_[std::min(index, tops_.size() - 1)];
}

int VirtualList::heightOfRow(std::size_t index) const {
  if (!heightOf_) return rowHeight_;
  return index + 1 < tops_.size() ? tops_[index + 1] - tops_[index] : 0;
}

void VirtualList::rebindRow(std::size_t index) {
  if (ownerGone()) return;
  if (index < range_.first || index >= range_.last || pool_.empty()) return;
  const std::size_t slot = index % pool_.size();
  if (bind_) bind_(*pool_[slot], index);
}

void VirtualList::scrollToIndex(std::size_t index) {
  if (outOfWindow()) {
    pendingScroll_ = index;
    return;
  }
  auto adj = get_vadjustment();
  const double target = rowTop(std::min(index, count_ == 0 ? 0 : count_ - 1));
  adj->set_value(std::min(target, std::max(0.0, adj->get_upper() - adj->get_page_size())));
  update(false);
}

Gtk::Widget* VirtualList::rowWidget(std::size_t index) const {
  if (index < range_.first || index >= range_.last || pool_.empty()) return nullptr;
  return pool_[index % pool_.size()];
}

void VirtualList::applyWidth(int width) {
  if (width == width_) return;
  width_ = width;
  for (std::size_t s = 0; s < pool_.size(); ++s) {
    pool_[s]->set_size_request(width_, heightOf_ ? placed_[s].second : rowHeight_);
  }
  sizeLayout();
}

bool VirtualList::ownerGone() const {
  // A list taken out with its page (or with a region's old content) waits to be freed; the rows
  // its bind function reads may already be gone.
  return discardedTree(*this);
}

void VirtualList::update(bool rebindAll) {
  if (ownerGone()) return;
  auto adj = get_vadjustment();
  const double viewport = adj->get_page_size() > 0 ? adj->get_page_size()
                                                   : std::max(get_allocated_height(), rowHeight_);
  const RowRange range =
      heightOf_ ? visibleRows(adj->get_value(), viewport, tops_, overscan_)
                : visibleRows(adj->get_value(), viewport, rowHeight_, count_, overscan_);
  // Grow the pool to cover the range; growing changes which widget shows which index.
  if (range.size() > pool_.size()) {
    while (pool_.size() < range.size()) {
      Gtk::Widget* row = create_ ? create_() : nullptr;
      if (row == nullptr) break;
      row->set_size_request(width_ > 0 ? width_ : -1, heightOf_ ? 0 : rowHeight_);
      if (auto* container = dynamic_cast<Gtk::Container*>(row)) boundResizes(*container);
      layout_->put(*row, 0, 0);
      row->show();
      pool_.push_back(row);
      bound_.emplace_back();
      placed_.emplace_back(0, heightOf_ ? 0 : rowHeight_);
    }
    std::fill(bound_.begin(), bound_.end(), std::nullopt);
  }
  if (pool_.empty()) {
    range_ = {};
    return;
  }
  range_ = range;
  std::vector<bool> used(pool_.size(), false);
  for (std::size_t i = range.first; i < range.last; ++i) {
    const std::size_t slot = i % pool_.size();
    used[slot] = true;
    Gtk::Widget* row = pool_[slot];
    if (!row->get_visible()) row->show();
    const std::pair<int, int> place{rowTop(i), heightOfRow(i)};
    if (heightOf_ && placed_[slot].second != place.second) {
      row->set_size_request(width_ > 0 ? width_ : -1, place.second);
    }
    if (bound_[slot] != i || placed_[slot].first != place.first) {
      // Moving a child queues a resize even to the place it has, so a row that stays bound to
      // its index, in its place, is not moved.
      layout_->move(*row, 0, place.first);
      if (bind_) bind_(*row, i);
      bound_[slot] = i;
      placeRow(*row, place.first, layout_->get_allocated_width());
    } else if (rebindAll && bind_) {
      bind_(*row, i);
    }
    placed_[slot] = place;
  }
  for (std::size_t s = 0; s < pool_.size(); ++s) {
    if (!used[s]) {
      pool_[s]->hide();
      bound_[s].reset();
    }
  }
}

VirtualList* virtualList(int rowHeight, VirtualList::CreateRow create, VirtualList::BindRow bind,
                         std::size_t overscan) {
  return Gtk::make_managed<VirtualList>(rowHeight, std::move(create), std::move(bind), overscan);
}

VirtualList* virtualList(VirtualList::RowHeight heightOf, VirtualList::CreateRow create,
                         VirtualList::BindRow bind, std::size_t overscan) {
  return Gtk::make_managed<VirtualList>(std::move(heightOf), std::move(create), std::move(bind),
                                        overscan);
}

}  // namespace veltaro::ui
