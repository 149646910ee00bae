#pragma once

// A strip of stats side by side with a hairline between them. Each stat keeps its texts whole:
// while the strip holds them all at their natural widths they share one line (the room to spare
// spread evenly, or, where every stat is given a share, the width parted by the shares, a stat
// whose part would not hold it whole taking its natural width and the others parting the rest);
// narrower, they flow onto further lines of equal columns, as many to a line as hold the widest
// whole, with a hairline between the lines. A strip made to flow in order (`inOrder`) fills each
// further line with the stats that follow while they hold whole on it, each line parted by their
// shares, so a page's last and least stat is the one that drops to a line of its own. A stat
// appended without its divider has no hairline before it on its line. `gap` is the room on
// either side of a hairline (and between stats without one), and half of it above and below the
// one between lines; the stats at a line's ends have none outside them. A patch carries nothing of
// its own over (its cells are patched like a box's).

#include <map>
#include <utility>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/wrap_box.h"

namespace veltaro {

class DeskStatStrip : public ui::ChildListContainer, public ui::Patchable {
 public:
  enum class Flow { evenColumns, inOrder };
  explicit DeskStatStrip(Color divider, Flow flow = Flow::evenColumns, int gap = 0);
  ~DeskStatStrip() override;

  void append(Gtk::Widget& cell, int share = 0, bool divided = true);
  void takeFrom(Gtk::Widget& fresh) override;
  // How many stats share a line in `width` (all of them when their natural widths fit); flowing
  // in order, how many the first line holds.
  int perLine(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_remove(Gtk::Widget* child) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  struct Placed {
    Gtk::Widget* child;
    int x, y, width, height;
  };
  struct Shape {
    int share = 0;
    bool divided = true;
  };
  Shape shapeOf(Gtk::Widget* cell) const;
  // The widths of one line of `cells` at their natural widths `natural` in `width`.
  std::vector<int> lineWidths(const std::vector<Gtk::Widget*>& cells,
                              const std::vector<int>& natural, int width) const;
  // Lays the cells out in `width`; returns the total height.
  int layout(int width, std::vector<Placed>* out) const;
  // The room between a stat and the one before it on its line.
  int before(Gtk::Widget* cell) const;
  // The lines of the cells as [first, last) ranges, and every cell's width, in `width`.
  std::vector<std::pair<int, int>> lines(const std::vector<Gtk::Widget*>& cells, int width,
                                         std::vector<int>* widths) const;

  Color divider_;
  Flow flow_;
  int gap_;
  std::map<Gtk::Widget*, Shape> shapes_;
  std::vector<Placed> placed_;
};

}  // namespace veltaro
