/*
 * Places the cells of fixed-height rows and sizes bodies that must make do with the room they get.
 * A row holds a placement function that turns its width into a left edge and a width per cell;
 * span weights, or explicit weights and gaps, supply that function, and each allocation calls it
 * and rounds the edges to pixels. A fitted body runs the other way round: the bin asks for no
 * size, takes what its parent gives, and puts that size into an observable. The builder watches
 * the observable, so a new size builds the content again.
 */
#include "app/features/desk_market/widgets/home_grid.h"

#include <gtkmm/bin.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_stock/kit/home_rules.h"

namespace veltaro {

HomeGridRow::HomeGridRow(double height, std::vector<Cell> cells) : height_(height) {
  // Reads spans_ when it is called, not when it is made, so it can be set here before the loop
  // below fills them, and it also takes in cells that on_add appends later.
  place_ = [this](double width) {
    std::vector<std::pair<double, double>> out;
    double x = 0;
    for (double w : homeRowCellWidths(width, spans_)) {
      out.push_back({x, w});
      x += w + kHomeGutter;
    }
    return out;
  };
  set_has_window(false);
  set_redraw_on_allocate(false);
  for (const Cell& c : cells) {
    spans_.push_back(c.span);
    children_.push_back(c.child);
    // A null child still has its span stored, so it holds its columns empty and the cells after it
    // do not move left.
    if (c.child != nullptr) c.child->set_parent(*this);
  }
  show();
}

namespace {

// Cells that share the width by their weights, with `gaps[i]` pixels after cell i.
std::function<std::vector<std::pair<double, double>>(double)> weightedPlaces(
    std::vector<double> weights, std::vector<double> gaps) {
  return [weights = std::move(weights), gaps = std::move(gaps)](double width) {
    double sum = 0;
    double gapSum = 0;
    for (double w : weights) sum += w;
    for (double g : gaps) gapSum += g;
    // The gaps come off first and the weights share the rest. With width 300, weights 1, 1, 2 and
    // gaps 2, 2, 0, the free width is 296 and the cells get 74, 74 and 148 at x 0, 76 and 152.
    const double free = std::max(0.0, width - gapSum);
    std::vector<std::pair<double, double>> out;
    double x = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      // Weights that add up to nothing give cells of width 0 instead of a division by zero.
      const double w = sum > 0 ? free * weights[i] / sum : 0;
      out.push_back({x, w});
      x += w + (i < gaps.size() ? gaps[i] : 0);
    }
    return out;
  };
}

}  // namespace

HomeGridRow* HomeGridRow::weighted(double height, std::vector<Gtk::Widget*> cells,
                                   std::vector<double> weights, std::vector<double> gaps) {
  std::vector<Cell> list;
  for (Gtk::Widget* c : cells) list.push_back({1, c});
  auto* row = Gtk::make_managed<HomeGridRow>(height, std::move(list));
  // Replaces the span placement the constructor set. This happens before the row has been
  // allocated, so the spans of 1 given above never place a cell.
  row->place_ = weightedPlaces(std::move(weights), std::move(gaps));
  return row;
}

void HomeGridRow::setWeights(std::vector<double> weights, std::vector<double> gaps) {
  place_ = weightedPlaces(std::move(weights), std::move(gaps));
  // The row keeps its size: only its cells are placed again.
  queue_allocate();
}

HomeGridRow::~HomeGridRow() = default;

void HomeGridRow::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // Walks a copy because the callback may remove a child, as GTK does when it destroys a
  // container, and on_remove writes to children_.
  auto copy = children_;
  for (Gtk::Widget* child : copy) {
    if (child != nullptr) callback(child->gobj(), data);
  }
}

void HomeGridRow::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  spans_.push_back(1);
  child->set_parent(*this);
}

void HomeGridRow::on_remove(Gtk::Widget* child) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] != child) continue;
    const bool visible = child->get_visible();
    child->unparent();
    // The slot is emptied, not erased: children_ stays in step with spans_ and with the weights,
    // so the remaining cells keep their places.
    children_[i] = nullptr;
    if (visible) queue_resize();
    return;
  }
}

GType HomeGridRow::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

Gtk::SizeRequestMode HomeGridRow::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void HomeGridRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
}

void HomeGridRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(std::lround(height_));
}

void HomeGridRow::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(std::lround(height_));
}

void HomeGridRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const auto places = place_(allocation.get_width());
  for (std::size_t i = 0; i < children_.size() && i < places.size(); ++i) {
    const double x = allocation.get_x() + places[i].first;
    // Both edges are rounded from the exact positions, not the width by itself. Cells of 33.4 that
    // touch become 0 to 33 and 33 to 67, with no stray gap or overlap between them.
    const int left = static_cast<int>(std::lround(x));
    const int right = static_cast<int>(std::lround(x + places[i].second));
    Gtk::Widget* child = children_[i];
    if (child == nullptr || !child->get_visible()) continue;
    // Asked first, as GTK wants, though the cell's size is fixed.
    int minimum = 0;
    int natural = 0;
    child->get_preferred_width(minimum, natural);
    Gtk::Allocation cell(left, allocation.get_y(), std::max(1, right - left),
                         allocation.get_height());
    child->size_allocate(cell);
  }
}

namespace {

// Gives its child at least the child's own minimum size, reports none of its own, cuts drawing
// to its area and tells `onSize` the size it was given.
class FittedBin : public Gtk::Bin {
 public:
  explicit FittedBin(std::function<void(HomeBodySize)> onSize) : onSize_(std::move(onSize)) {
    set_has_window(false);
    // It asks for no size, so nothing outside it moves when its content asks for a new one (a
    // table's new texts): such a change lays out this body alone, in the place it has.
    ui::boundResizes(*this);
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
      int minW = 0;
      int natW = 0;
      child->get_preferred_width(minW, natW);
      // A child that needs more than it is given gets its minimum: with 200 pixels here and a
      // minimum of 240 it is laid out at 240, and on_draw cuts off the last 40.
      const int width = std::max(allocation.get_width(), minW);
      int minH = 0;
      int natH = 0;
      child->get_preferred_height_for_width(width, minH, natH);
      Gtk::Allocation inner(allocation.get_x(), allocation.get_y(), width,
                            std::max(allocation.get_height(), minH));
      child->size_allocate(inner);
    }
    set_clip(allocation);
    // Reports the bin's own size, not the widened one the child got, so the content cannot
    // influence the size it is next built for.
    if (onSize_)
      onSize_({static_cast<double>(allocation.get_width()),
               static_cast<double>(allocation.get_height())});
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->clip();
    const bool done = Gtk::Bin::on_draw(cr);
    cr->restore();
    return done;
  }

 private:
  std::function<void(HomeBodySize)> onSize_;
};

}  // namespace

Gtk::Widget* homeFitted(const ui::BuildContext& ctx,
                        std::function<Gtk::Widget*(ui::BuildContext&, HomeBodySize)> build) {
  auto size = std::make_shared<ui::Observable<HomeBodySize>>();
  Gtk::Widget* region = ui::consumer(ctx, [size, build = std::move(build)](ui::BuildContext& c) {
    return build(c, c.watch(*size));
  });
  auto* bin = Gtk::make_managed<FittedBin>([size](HomeBodySize s) {
    // Sizes too small to be a real place, such as the 1 by 1 a GTK widget has before it is laid
    // out, do not reach the builder.
    if (s.width > 1 && s.height > 0) size->set(s);
  });
  bin->add(*region);
  bin->set_hexpand(true);
  bin->set_vexpand(true);
  bin->show();
  return bin;
}

}  // namespace veltaro
