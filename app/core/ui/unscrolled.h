#pragma once

#include <gtkmm/bin.h>

namespace veltaro::ui {

// A list that does not scroll: the child is laid out from the top at its own height and what
// falls below the room it is given is cut off. It asks for no height of its own, so a short
// window shows the top of the list and nothing scrolls.
class Unscrolled : public Gtk::Bin {
 public:
  explicit Unscrolled(Gtk::Widget* child);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
};

Gtk::Widget* unscrolled(Gtk::Widget* child);

}  // namespace veltaro::ui
