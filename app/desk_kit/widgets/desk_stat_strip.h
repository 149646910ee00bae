#pragma once

// A strip of stats side by side with a hairline between them. Each stat keeps its texts whole:
// while the strip holds them all at their natural widths they share one line (the room to spare
// spread evenly); narrower, they flow onto further lines of equal columns, as many to a line as
// hold the widest whole, with a hairline between the lines. A patch carries nothing of its own
// over (its cells are patched like a box's).

#include <gtkmm/container.h>

#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/patch.h"

namespace veltaro {

class DeskStatStrip : public Gtk::Container, public ui::Patchable {
 public:
  explicit DeskStatStrip(Color divider);
  ~DeskStatStrip() override;

  void append(Gtk::Widget& cell);
  void takeFrom(Gtk::Widget& fresh) override;
  // How many stats share a line in `width` (all of them when their natural widths fit).
  int perLine(int width) const;

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  struct Placed {
    Gtk::Widget* child;
    int x, y, width, height;
  };
  std::vector<Gtk::Widget*> shown() const;
  // Lays the cells out in `width`; returns the total height.
  int layout(int width, std::vector<Placed>* out) const;

  std::vector<Gtk::Widget*> children_;
  Color divider_;
  std::vector<Placed> placed_;
};

}  // namespace veltaro
