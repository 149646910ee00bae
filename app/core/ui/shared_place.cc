/*
 * Answers GTK's size requests for children that overlap. Each override hands the matching child
 * query to one shared loop, which takes the largest minimum and the largest natural size
 * separately. Nothing is kept between calls, so a child shown or hidden counts at the next
 * measure.
 */
#include "app/core/ui/shared_place.h"

#include <algorithm>

namespace veltaro::ui {

Gtk::SizeRequestMode SharedPlace::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

template <typename Measure>
void SharedPlace::measure(int& minimum, int& natural, Measure measureChild) const {
  // Stays 0 and 0 when no child is visible.
  minimum = natural = 0;
  for (const Gtk::Widget* child : sizingChildren()) {
    if (child == nullptr || !child->get_visible()) continue;
    int m = 0, n = 0;
    measureChild(*child, m, n);
    // The two results may come from different children: 40/100 and 60/80 (minimum/natural) give
    // 60/100.
    minimum = std::max(minimum, m);
    natural = std::max(natural, n);
  }
}

void SharedPlace::get_preferred_width_vfunc(int& minimum, int& natural) const {
  measure(minimum, natural,
          [](const Gtk::Widget& c, int& m, int& n) { c.get_preferred_width(m, n); });
}

void SharedPlace::get_preferred_width_for_height_vfunc(int height, int& minimum,
                                                       int& natural) const {
  measure(minimum, natural, [height](const Gtk::Widget& c, int& m, int& n) {
    c.get_preferred_width_for_height(height, m, n);
  });
}

void SharedPlace::get_preferred_height_vfunc(int& minimum, int& natural) const {
  measure(minimum, natural,
          [](const Gtk::Widget& c, int& m, int& n) { c.get_preferred_height(m, n); });
}

void SharedPlace::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                       int& natural) const {
  measure(minimum, natural, [width](const Gtk::Widget& c, int& m, int& n) {
    c.get_preferred_height_for_width(width, m, n);
  });
}

}  // namespace veltaro::ui
