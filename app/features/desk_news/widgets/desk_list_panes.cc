/*
 * Places a list and a detail pane side by side in a container without a window of its own, with
 * the list's width worked out by a callback from the total.
 */
#include "app/features/desk_news/widgets/desk_list_panes.h"

#include <algorithm>

namespace veltaro {

DeskListPanes::DeskListPanes(Gtk::Widget* list, Gtk::Widget* detail,
                             std::function<int(int total)> listWidth)
    : Glib::ObjectBase("VeltaroDeskListPanes"),
      list_(list),
      detail_(detail),
      listWidth_(std::move(listWidth)) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  list_->set_parent(*this);
  detail_->set_parent(*this);
  show();
}

void DeskListPanes::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  for (Gtk::Widget* w : {list_, detail_}) {
    if (w != nullptr) callback(w->gobj(), data);
  }
}

void DeskListPanes::on_remove(Gtk::Widget* child) {
  // Cleared before unparenting, so forall_vfunc() and later allocations skip the child.
  if (child == list_) list_ = nullptr;
  if (child == detail_) detail_ = nullptr;
  child->unparent();
}

void DeskListPanes::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // The callback is asked with 0 and with 1048576 as totals, so it must give a usable width for
  // both.
  minimum = listWidth_(0);
  natural = listWidth_(1 << 20);
}

void DeskListPanes::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
}

void DeskListPanes::on_size_allocate(Gtk::Allocation& a) {
  set_allocation(a);
  const int lw = std::min(a.get_width(), listWidth_(a.get_width()));
  if (list_ != nullptr) {
    // GTK expects a size request before an allocation; the results are not used.
    int m = 0, n = 0;
    list_->get_preferred_width(m, n);
    Gtk::Allocation la(a.get_x(), a.get_y(), lw, a.get_height());
    list_->size_allocate(la);
  }
  if (detail_ != nullptr) {
    int m = 0, n = 0;
    detail_->get_preferred_width(m, n);
    // A total of 900 with a list of 320 leaves 580; when the list takes everything, 1 remains.
    Gtk::Allocation da(a.get_x() + lw, a.get_y(), std::max(1, a.get_width() - lw), a.get_height());
    detail_->size_allocate(da);
  }
}

}  // namespace veltaro
