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

 private:
  int contentHeight_ = 0;
};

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

VirtualList::~VirtualList() {
  alive_.end();
}

void VirtualList::setCount(std::size_t count) {
  // Sizing the layout resizes its window even to the size it has, which redraws every row.
  if (count != count_) {
    count_ = count;
    layout_->set_size(std::max(width_, 1), static_cast<guint>(count_ * rowHeight_));
    static_cast<ListLayout*>(layout_)->setContentHeight(static_cast<int>(count_ * rowHeight_));
  }
  update(true);
}

void VirtualList::rebind() {
  update(true);
}

void VirtualList::rebindRow(std::size_t index) {
  if (ownerGone()) return;
  if (index < range_.first || index >= range_.last || pool_.empty()) return;
  const std::size_t slot = index % pool_.size();
  if (bind_) bind_(*pool_[slot], index);
}

void VirtualList::scrollToIndex(std::size_t index) {
  auto adj = get_vadjustment();
  const double target =
      static_cast<double>(std::min(index, count_ == 0 ? 0 : count_ - 1)) * rowHeight_;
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
  for (Gtk::Widget* row : pool_) row->set_size_request(width_, rowHeight_);
  layout_->set_size(std::max(width_, 1), static_cast<guint>(count_ * rowHeight_));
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
  const RowRange range = visibleRows(adj->get_value(), viewport, rowHeight_, count_, overscan_);
  // Grow the pool to cover the range; growing changes which widget shows which index.
  if (range.size() > pool_.size()) {
    while (pool_.size() < range.size()) {
      Gtk::Widget* row = create_ ? create_() : nullptr;
      if (row == nullptr) break;
      row->set_size_request(width_ > 0 ? width_ : -1, rowHeight_);
      if (auto* container = dynamic_cast<Gtk::Container*>(row)) boundResizes(*container);
      layout_->put(*row, 0, 0);
      row->show();
      pool_.push_back(row);
      bound_.emplace_back();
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
    if (bound_[slot] != i) {
      // Moving a child queues a resize of the list even to the place it has, so a row that
      // stays bound to its index stays where it is.
      layout_->move(*row, 0, static_cast<int>(i * rowHeight_));
      if (bind_) bind_(*row, i);
      bound_[slot] = i;
    } else if (rebindAll && bind_) {
      bind_(*row, i);
    }
    if (!row->get_visible()) row->show();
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

}  // namespace veltaro::ui
