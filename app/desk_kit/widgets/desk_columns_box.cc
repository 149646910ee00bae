#include "app/desk_kit/widgets/desk_columns_box.h"

#include <gtkmm/label.h>

#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

DeskColumnsBox::DeskColumnsBox(std::vector<DeskColumnWidth> columns)
    : Glib::ObjectBase("VeltaroDeskColumnsBox"),
      columns_(std::move(columns)),
      cells_(columns_.size(), nullptr) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  show();
}

DeskColumnsBox::~DeskColumnsBox() = default;

void DeskColumnsBox::setCell(std::size_t index, Gtk::Widget* cell) {
  if (index >= cells_.size()) return;
  if (Gtk::Widget* old = cells_[index]; old != nullptr && old != cell) ui::discard(old);
  if (cell == nullptr) return;
  // A cell that is one line of text is shown as a figure: its column fixes its size, so a new
  // text redraws it without laying out the row, the table or the page again.
  if (auto* label = dynamic_cast<Gtk::Label*>(cell);
      label != nullptr && ui::FigureLabel::suits(*label)) {
    cell = Gtk::make_managed<ui::FigureLabel>(*label);
    ui::discard(label);
  }
  cells_[index] = cell;
  cell->set_parent(*this);
  if (get_visible()) queue_resize();
}

void DeskColumnsBox::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  std::vector<Gtk::Widget*> copy = cells_;
  for (Gtk::Widget* w : copy) {
    if (w != nullptr) callback(w->gobj(), data);
  }
}

void DeskColumnsBox::on_add(Gtk::Widget* child) {
  // Plain add() fills the first empty column.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i] == nullptr) {
      setCell(i, child);
      return;
    }
  }
}

void DeskColumnsBox::on_remove(Gtk::Widget* child) {
  auto it = std::find(cells_.begin(), cells_.end(), child);
  if (it == cells_.end()) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  *it = nullptr;
  if (wasVisible && get_visible()) queue_resize();
}

GType DeskColumnsBox::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

void DeskColumnsBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  double fixed = 0;
  for (const auto& c : columns_) fixed += c.width.value_or(0);
  minimum = natural = static_cast<int>(std::ceil(fixed));
}

void DeskColumnsBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  for (Gtk::Widget* w : cells_) {
    if (w == nullptr || !w->get_visible()) continue;
    int min = 0, nat = 0;
    w->get_preferred_height(min, nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
  }
}

void DeskColumnsBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const auto widths = deskColumnWidths(allocation.get_width(), columns_);
  double x = allocation.get_x();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const double left = std::round(x);
    x += widths[i];
    Gtk::Widget* w = cells_[i];
    if (w == nullptr || !w->get_visible()) continue;
    int width = std::max(1, static_cast<int>(std::round(x) - left));
    // A shared column gets what the fixed ones leave, which may be less than its cell needs (a
    // row narrower than its fixed columns, laid out before the table has its own width): the
    // cell is not shown then, rather than pressed below its padding. A fixed column is made for
    // its cell, and a text cell's width is never shaped for nothing.
    if (!columns_[i].width) {
      int minW = 0, natW = 0;
      w->get_preferred_width(minW, natW);
      const bool fits = width >= minW;
      if (w->get_child_visible() != fits) w->set_child_visible(fits);
      width = std::max(width, minW);
    }
    // Measured before it is placed, as the toolkit asks; its width is the column's, so only
    // one measure is taken.
    int minH = 0, natH = 0;
    w->get_preferred_height(minH, natH);
    Gtk::Allocation a(static_cast<int>(left), allocation.get_y(), width, allocation.get_height());
    w->size_allocate(a);
  }
}

}  // namespace veltaro
