#include "app/desk_kit/widgets/desk_placed_row.h"

#include <gtkmm/container.h>

#include <algorithm>

namespace veltaro {

namespace {

class PlacedRow : public Gtk::Container {
 public:
  PlacedRow(ui::Children children, std::function<std::vector<int>(int)> widths)
      : widths_(std::move(widths)) {
    set_has_window(false);
    set_redraw_on_allocate(false);
    for (Gtk::Widget* c : children) {
      if (c == nullptr) continue;
      children_.push_back(c);
      c->set_parent(*this);
    }
    show();
  }
  // Children still held go with the row (as the split grid's do).
  ~PlacedRow() override {
    for (Gtk::Widget* c : children_) c->unparent();
  }

 protected:
  void forall_vfunc(gboolean, GtkCallback callback, gpointer data) override {
    auto copy = children_;
    for (Gtk::Widget* c : copy) callback(c->gobj(), data);
  }
  void on_add(Gtk::Widget* child) override {
    children_.push_back(child);
    child->set_parent(*this);
  }
  void on_remove(Gtk::Widget* child) override {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    const bool visible = child->get_visible();
    child->unparent();
    children_.erase(it);
    if (visible) queue_resize();
  }
  GType child_type_vfunc() const override { return Gtk::Widget::get_type(); }
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    for (Gtk::Widget* c : children_) {
      if (!c->get_visible()) continue;
      int min = 0, nat = 0;
      c->get_preferred_width(min, nat);
      minimum += min;
    }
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
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (!children_[i]->get_visible()) continue;
      int min = 0, nat = 0;
      children_[i]->get_preferred_height_for_width(w[i], min, nat);
      minimum = std::max(minimum, min);
      natural = std::max(natural, nat);
    }
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    const std::vector<int> w = placed(allocation.get_width());
    int x = allocation.get_x();
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (!children_[i]->get_visible()) continue;
      Gtk::Allocation cell(x, allocation.get_y(), std::max(1, w[i]), allocation.get_height());
      children_[i]->size_allocate(cell);
      x += w[i];
    }
  }

 private:
  // The widths asked for, each raised to its child's minimum.
  std::vector<int> placed(int width) const {
    std::vector<int> w = widths_(width);
    w.resize(children_.size(), 0);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      int min = 0, nat = 0;
      if (children_[i]->get_visible()) children_[i]->get_preferred_width(min, nat);
      w[i] = std::max(w[i], min);
    }
    return w;
  }

  std::function<std::vector<int>(int)> widths_;
  std::vector<Gtk::Widget*> children_;
};

}  // namespace

Gtk::Widget* deskPlacedRow(ui::Children children, std::function<std::vector<int>(int)> widths) {
  return Gtk::make_managed<PlacedRow>(std::move(children), std::move(widths));
}

}  // namespace veltaro
