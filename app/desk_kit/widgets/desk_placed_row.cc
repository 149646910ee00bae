/*
 * Lays out children in a row at widths that a callback works out from the row's own width. GTK
 * asks for a height at some width and later allocates; both steps go through placed(), so the
 * height is measured at the widths the children then get. The callback therefore runs several
 * times per layout and must give the same answer for the same width. Minimums can push the sum
 * past the row's width, and nothing shrinks the other children to make up for it.
 */
#include "app/desk_kit/widgets/desk_placed_row.h"

#include <algorithm>

#include "app/core/ui/wrap_box.h"

namespace veltaro {

namespace {

class PlacedRow : public ui::ChildListContainer {
 public:
  PlacedRow(ui::Children children, std::function<std::vector<int>(int)> widths)
      : widths_(std::move(widths)) {
    set_has_window(false);
    set_redraw_on_allocate(false);
    for (Gtk::Widget* c : children) {
      // Null children are dropped, which shifts the indexes `widths` answers for: of {a, null, b},
      // b takes entry 1, not 2.
      if (c != nullptr) add(*c);
    }
    show();
  }
  // Children still held go with the row (as the split grid's do).
  ~PlacedRow() override {
    for (Gtk::Widget* c : children()) c->unparent();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    for (Gtk::Widget* c : children()) {
      if (!c->get_visible()) continue;
      int min = 0, nat = 0;
      c->get_preferred_width(min, nat);
      minimum += min;
    }
    // The row asks for no more than its children's minimums; any extra width has to come from its
    // parent.
    natural = minimum;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    int min = 0, nat = 0;
    get_preferred_width_vfunc(min, nat);
    get_preferred_height_for_width_vfunc(nat, minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    const std::vector<int> w = placed(width);
    for (std::size_t i = 0; i < children().size(); ++i) {
      // A hidden child keeps its index in w but takes no room: it adds no height here, and x does
      // not move for it in on_size_allocate.
      if (!children()[i]->get_visible()) continue;
      int min = 0, nat = 0;
      children()[i]->get_preferred_height_for_width(w[i], min, nat);
      minimum = std::max(minimum, min);
      natural = std::max(natural, nat);
    }
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    const std::vector<int> w = placed(allocation.get_width());
    int x = allocation.get_x();
    for (std::size_t i = 0; i < children().size(); ++i) {
      if (!children()[i]->get_visible()) continue;
      // A width of 0 is allocated as 1, yet x moves by 0, so the children after it keep their
      // places.
      Gtk::Allocation cell(x, allocation.get_y(), std::max(1, w[i]), allocation.get_height());
      children()[i]->size_allocate(cell);
      x += w[i];
    }
  }

 private:
  // The widths asked for, each raised to its child's minimum.
  std::vector<int> placed(int width) const {
    std::vector<int> w = widths_(width);
    // Missing entries count as 0 and surplus ones are cut. With {200, 40} for three children whose
    // minimums are 60, 90 and 30, the result is {200, 90, 30}.
    w.resize(children().size(), 0);
    for (std::size_t i = 0; i < children().size(); ++i) {
      int min = 0, nat = 0;
      if (children()[i]->get_visible()) children()[i]->get_preferred_width(min, nat);
      w[i] = std::max(w[i], min);
    }
    return w;
  }

  std::function<std::vector<int>(int)> widths_;
};

}  // namespace

Gtk::Widget* deskPlacedRow(ui::Children children, std::function<std::vector<int>(int)> widths) {
  return Gtk::make_managed<PlacedRow>(std::move(children), std::move(widths));
}

}  // namespace veltaro
