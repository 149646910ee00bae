/*
 * Puts a child in a windowless bin that gives it the offered width up to a cap and leaves the rest
 * empty beside it. The height-for-width request and the allocation both take the child's width
 * from widthFor(), so the height asked for belongs to the width the child then gets.
 */
#include "app/desk_kit/widgets/desk_held_width.h"

#include <gtkmm/bin.h>

#include <algorithm>

namespace veltaro {
namespace {

// `child` across the width it is given, at most `cap`, centred or at the start.
class HeldToCap : public Gtk::Bin {
 public:
  HeldToCap(Gtk::Widget* child, int cap, bool atStart)
      : Glib::ObjectBase("VeltaroDeskHeldToWidth"), cap_(cap), atStart_(atStart) {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_width(minimum, natural);
      natural = std::max(minimum, std::min(natural, cap_));
    }
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_height(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(widthFor(width), minimum, natural);
    }
  }
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      Gtk::Allocation inner = allocation;
      const int width = widthFor(allocation.get_width());
      // Zero when the child's least width exceeds the allocation: the child then starts at the
      // left edge instead of being shifted by a negative offset.
      const int spare = std::max(0, allocation.get_width() - width);
      inner.set_x(allocation.get_x() + (atStart_ ? 0 : spare / 2));
      inner.set_width(width);
      child->size_allocate(inner);
    }
  }

 private:
  // The child's least width wins over both the cap and the room. With a cap of 600, 1000 available
  // gives 600, and centring leaves 200 on each side; a child needing at least 700 gets 700.
  int widthFor(int available) const {
    int minimum = 0, natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_width(minimum, natural);
    return std::max(minimum, std::min(available, cap_));
  }
  int cap_;
  bool atStart_;
};

}  // namespace

Gtk::Widget* deskHeldToWidth(Gtk::Widget* child, int maxWidth, bool atStart) {
  return Gtk::make_managed<HeldToCap>(child, maxWidth, atStart);
}

}  // namespace veltaro
