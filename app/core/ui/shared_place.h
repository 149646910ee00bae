#pragma once

#include <gtkmm/fixed.h>

#include <vector>

namespace veltaro::ui {

// A holder whose children are drawn in one place, one over the other (a fade between two
// children or two looks): it asks as much room as the largest of the children that give it its
// size, and lays each out on its own.
class SharedPlace : public Gtk::Fixed {
 protected:
  // The children that give the holder its size (null or hidden ones are skipped).
  virtual std::vector<const Gtk::Widget*> sizingChildren() const = 0;

  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;

 private:
  template <typename Measure>
  void measure(int& minimum, int& natural, Measure measureChild) const;
};

}  // namespace veltaro::ui
