#pragma once

#include <gtkmm/container.h>

#include <vector>

#include "app/core/ui/patch.h"

namespace veltaro::ui {

// A container that keeps its children in the order they were added and lays them out itself:
// the child list of the flowing containers (a wrap box, a stat strip). A child taken away that
// was shown asks for a new layout.
class ChildListContainer : public Gtk::Container {
 protected:
  ChildListContainer() = default;

  const std::vector<Gtk::Widget*>& children() const { return children_; }
  // The children shown, in order.
  std::vector<Gtk::Widget*> shownChildren() const;
  // Puts the children in this order (those not named keep their places after them).
  void arrange(const std::vector<Gtk::Widget*>& order);

  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;

 private:
  std::vector<Gtk::Widget*> children_;
};

// A container whose children flow left to right and onto further lines when the width runs
// out; each child keeps its natural size (never wider than the line). A patch takes the fresh
// box's spacing; its children are patched like a box's.
class WrapBox : public ChildListContainer, public Patchable {
 public:
  WrapBox(int spacing, int runSpacing);
  ~WrapBox() override;

  void append(Gtk::Widget& child);
  void takeFrom(Gtk::Widget& fresh) override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct Placed {
    Gtk::Widget* child;
    int x, y, width, height;
  };
  // Lays the children out in `width`; returns the total height.
  int layout(int width, std::vector<Placed>* out) const;

  int spacing_;
  int runSpacing_;
};

// A row whose children share its width by weight, whatever they measure: with the weights
// {2, 3} and a spacing of 10, the first child is two fifths and the second three fifths of the
// width less the 10 px between them. With an `aspect`, every cell is at least its width divided
// by it high (2.5: two and a half times as wide as high). Each child is given the row's height.
// A patch takes the fresh row's weights, spacing and aspect; its children are patched like a
// box's.
class ShareRow : public ChildListContainer, public Patchable {
 public:
  ShareRow(std::vector<int> weights, int spacing, double aspect = 0);
  ~ShareRow() override;

  void append(Gtk::Widget& child);
  void takeFrom(Gtk::Widget& fresh) override;

  // The widths of the cells of a row `width` wide (the sum of the weights shared out, the last
  // cell taking what rounding leaves).
  static std::vector<int> cellWidths(const std::vector<int>& weights, int spacing, int width);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The weight of child `i` (1 past the given weights).
  int weight(std::size_t i) const;
  std::vector<int> weightsShown() const;

  std::vector<int> weights_;
  int spacing_;
  double aspect_;
  int lastWidth_ = -1;  // the width last allocated, for a height asked without one
};

}  // namespace veltaro::ui
