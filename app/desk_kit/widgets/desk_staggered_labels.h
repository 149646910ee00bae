#pragma once

// Headings over a row of equal columns, each centred over its column: on one line while every
// heading holds whole in its column; narrower, every other heading steps down to a second line,
// where it may reach past its column's edges over its neighbours' free space, so each heading
// keeps its whole text at its own size instead of being cut or shrunk. `lead` is the room before
// the first column and `spacing` the room between columns, as in the rows beneath.

#include <vector>

#include "app/core/ui/wrap_box.h"

namespace veltaro {

class DeskStaggeredLabels : public ui::ChildListContainer {
 public:
  DeskStaggeredLabels(int lead, int spacing, int lineGap = 2);
  ~DeskStaggeredLabels() override;

  void append(Gtk::Widget& heading);
  // Whether the headings take two lines at `width`.
  bool staggered(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double column(int width) const;
  int lineHeight() const;

  int lead_;
  int spacing_;
  int lineGap_;
};

}  // namespace veltaro
