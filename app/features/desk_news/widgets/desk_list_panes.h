#pragma once

// A list beside its detail: the list takes the width `listWidth` gives for the whole, the
// detail the rest. The desktop news and notes pages lay out their two panes with it.

#include <gtkmm/container.h>

#include <functional>

namespace veltaro {

class DeskListPanes : public Gtk::Container {
 public:
  DeskListPanes(Gtk::Widget* list, Gtk::Widget* detail, std::function<int(int total)> listWidth);

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget*) override {}
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override { return G_TYPE_NONE; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& a) override;

 private:
  Gtk::Widget* list_;
  Gtk::Widget* detail_;
  std::function<int(int)> listWidth_;
};

}  // namespace veltaro
