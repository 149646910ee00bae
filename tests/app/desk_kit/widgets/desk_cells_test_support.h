#pragma once

// What the table cell tests share: a widget's drawing as pixels, the cells of a table's rows in
// shown order, and cell kinds whose builds are counted.

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_columns_box.h"

namespace veltaro::test {

inline std::vector<unsigned char> pixelsOf(Gtk::Widget& widget) {
  const int w = widget.get_allocated_width(), h = widget.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(widget.gobj(), cr->cobj());
  }
  surface->flush();
  const unsigned char* data = surface->get_data();
  return std::vector<unsigned char>(data,
                                    data + static_cast<std::size_t>(surface->get_stride()) * h);
}

// A cell kind whose builds are counted.
template <DeskCellKind K>
struct CountedCell {
  K kind;
  int* builds = nullptr;
  Gtk::Widget* build() const {
    ++*builds;
    return kind.build();
  }
  std::string shows() const { return kind.shows(); }
  bool update(Gtk::Widget& shown) const { return kind.update(shown); }
};

// The columns of `counts` that built any cell.
inline std::map<std::string, int> builtIn(const std::map<std::string, int>& counts) {
  std::map<std::string, int> out;
  for (const auto& [column, n] : counts) {
    if (n > 0) out[column] = n;
  }
  return out;
}

// The cells of a table's rows, top to bottom.
inline std::vector<std::vector<Gtk::Widget*>> cellsOf(Gtk::Widget& table, std::size_t columns) {
  std::vector<std::pair<int, DeskColumnsBox*>> rows;
  std::vector<Gtk::Widget*> all{&table};
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto* box = dynamic_cast<DeskColumnsBox*>(all[i])) {
      int x = 0, y = 0;
      gtk_widget_translate_coordinates(GTK_WIDGET(box->gobj()), table.gobj(), 0, 0, &x, &y);
      rows.emplace_back(y, box);
    } else if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
      for (Gtk::Widget* child : c->get_children()) all.push_back(child);
    }
  }
  std::sort(rows.begin(), rows.end());
  std::vector<std::vector<Gtk::Widget*>> out;
  for (const auto& [y, box] : rows) {
    out.emplace_back();
    for (std::size_t c = 0; c < columns; ++c) out.back().push_back(box->cell(c));
  }
  return out;
}

}  // namespace veltaro::test
