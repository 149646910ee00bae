/*
 * Passes the child's natural size up but reports a minimum height of zero, so a parent may give
 * less height than the child needs. Allocation then lays the child out at its full minimum height
 * regardless, and the clip and drawing hold the overflow back.
 */
#include "app/core/ui/unscrolled.h"

#include <algorithm>

namespace veltaro::ui {

Unscrolled::Unscrolled(Gtk::Widget* child) {
  set_name("unscrolled");
  add(*child);
}

Gtk::SizeRequestMode Unscrolled::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void Unscrolled::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    child->get_preferred_width(minimum, natural);
  }
}

void Unscrolled::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    int least = 0;
    child->get_preferred_height(least, natural);
  }
}

void Unscrolled::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    // The child's minimum height is dropped here; passing it up would force the parent to make
    // room for it.
    int least = 0;
    child->get_preferred_height_for_width(width, least, natural);
  }
}

void Unscrolled::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child != nullptr && child->get_visible()) {
    int minimum = 0, natural = 0;
    child->get_preferred_height_for_width(allocation.get_width(), minimum, natural);
    Gtk::Allocation inner = allocation;
    // With 200 px given and a child minimum of 500, the child gets 500; given 600, it gets 600.
    inner.set_height(std::max(allocation.get_height(), minimum));
    child->size_allocate(inner);
  }
  set_clip(allocation);
}

bool Unscrolled::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Drawing coordinates start at the widget's own corner, and the clip must precede the base call
  // that draws the child.
  cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
  cr->clip();
  return Gtk::Bin::on_draw(cr);
}

Gtk::Widget* unscrolled(Gtk::Widget* child) {
  auto* w = Gtk::make_managed<Unscrolled>(child);
  w->show();
  return w;
}

}  // namespace veltaro::ui
