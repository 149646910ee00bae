#pragma once

// The desktop home's layout pieces: a grid row of fixed height whose cells cover columns of a
// twelve-column grid, and a body that builds its content for the size it is given (tables that
// show as many rows as fit, never scrolling) and cuts off whatever does not fit.

#include <gtkmm/container.h>

#include <functional>
#include <vector>

#include "app/core/ui/consumer.h"

namespace veltaro {

class HomeGridRow : public Gtk::Container {
 public:
  struct Cell {
    int span = 1;
    Gtk::Widget* child = nullptr;
  };
  HomeGridRow(double height, std::vector<Cell> cells);
  // A row of `height` whose cells share the width by `weights`, with `gaps[i]` pixels after
  // cell i.
  static HomeGridRow* weighted(double height, std::vector<Gtk::Widget*> cells,
                               std::vector<double> weights, std::vector<double> gaps);
  // New weights and gaps for a weighted row's cells (same count): the cells are placed again,
  // nothing is measured.
  void setWeights(std::vector<double> weights, std::vector<double> gaps);
  ~HomeGridRow() override;

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // Left edge and width of each cell for a row width.
  using Placement = std::function<std::vector<std::pair<double, double>>(double width)>;
  double height_;
  Placement place_;
  std::vector<int> spans_;
  std::vector<Gtk::Widget*> children_;
};

// The size a fitted body was given.
struct HomeBodySize {
  double width = 0;
  double height = 0;
  bool operator==(const HomeBodySize&) const = default;
};

// A region rebuilt whenever the size it is given changes; asks for no size of its own, so its
// content never pushes the grid apart, and draws only inside its own area.
Gtk::Widget* homeFitted(const ui::BuildContext& ctx,
                        std::function<Gtk::Widget*(ui::BuildContext&, HomeBodySize)> build);

}  // namespace veltaro
