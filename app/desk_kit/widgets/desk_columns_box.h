#pragma once

// A row of cells laid out as table columns: fixed columns get their width, the
// others share the rest by flex. Header and rows of a table use the same
// widths, so their cells line up.

#include <gtkmm/container.h>

#include <vector>

#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

class DeskColumnsBox : public Gtk::Container {
 public:
  explicit DeskColumnsBox(std::vector<DeskColumnWidth> columns);
  ~DeskColumnsBox() override;

  // Puts `cell` in column `index` (replacing what was there; null empties it).
  void setCell(std::size_t index, Gtk::Widget* cell);
  Gtk::Widget* cell(std::size_t index) const { return cells_.at(index); }

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::vector<DeskColumnWidth> columns_;
  std::vector<Gtk::Widget*> cells_;
};

}  // namespace veltaro
