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

#include <gtkmm/label.h>

#include "app/core/ui/figure_label.h"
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

// What is wrong with the table rows shown under `root`: a cell that reaches into the next
// column ("overlap: A | B", by the cells' texts), one laid out narrower than it asks for
// ("pressed: A"), and every text cut with an ellipsis ("cut: A").
inline std::string textsIn(Gtk::Widget& w) {
  if (const char* t = ui::shownText(w.gobj())) return t;
  std::string out;
  if (auto* c = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (!child->get_visible()) continue;
      const std::string t = textsIn(*child);
      if (!t.empty()) out += (out.empty() ? "" : " ") + t;
    }
  }
  return out;
}

inline void cutTextsIn(Gtk::Widget& w, std::vector<std::string>& out) {
  if (!w.get_visible() || !w.get_child_visible()) return;
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(&w)) {
    if (figure->sizing() == ui::FigureSizing::byPlace &&
        figure->get_allocated_width() + 1 < figure->textWidth()) {
      out.push_back("cut: " + figure->text());
    }
    return;
  }
  if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
    if (label->get_layout()->is_ellipsized()) out.push_back("cut: " + label->get_text());
    return;
  }
  if (auto* c = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : c->get_children()) cutTextsIn(*child, out);
  }
}

inline std::vector<std::string> columnFaults(Gtk::Widget& root) {
  std::vector<std::string> out;
  std::vector<Gtk::Widget*> all{&root};
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i]->get_mapped()) continue;
    if (auto* box = dynamic_cast<DeskColumnsBox*>(all[i])) {
      Gtk::Widget* before = nullptr;
      for (std::size_t c = 0; c < box->layout()->columns().size(); ++c) {
        Gtk::Widget* cell = box->cell(c);
        if (cell == nullptr || !cell->get_visible() || !cell->get_child_visible()) continue;
        int minimum = 0, natural = 0;
        cell->get_preferred_width(minimum, natural);
        const Gtk::Allocation a = cell->get_allocation();
        if (a.get_width() + 1 < minimum) out.push_back("pressed: " + textsIn(*cell));
        if (before != nullptr) {
          const Gtk::Allocation b = before->get_allocation();
          int bMin = 0, bNat = 0;
          before->get_preferred_width(bMin, bNat);
          if (b.get_x() + std::max(b.get_width(), bMin) > a.get_x() + 1) {
            out.push_back("overlap: " + textsIn(*before) + " | " + textsIn(*cell));
          }
        }
        cutTextsIn(*cell, out);
        before = cell;
      }
    } else if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
      for (Gtk::Widget* child : c->get_children()) all.push_back(child);
    }
  }
  return out;
}

// The faults of `columnFaults` that name `text`.
inline std::vector<std::string> faultsNaming(const std::vector<std::string>& faults,
                                            const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& f : faults) {
    if (f.find(text) != std::string::npos) out.push_back(f);
  }
  return out;
}

// Under `root`: every cell that reaches into the next column or is pressed below its width, and
// every one of `symbols` shown cut.
inline std::vector<std::string> tableFaults(Gtk::Widget& root,
                                            const std::vector<std::string>& symbols) {
  std::vector<std::string> out;
  for (const std::string& f : columnFaults(root)) {
    bool keep = f.rfind("overlap: ", 0) == 0 || f.rfind("pressed: ", 0) == 0;
    for (const std::string& symbol : symbols) keep = keep || f == "cut: " + symbol;
    if (keep) out.push_back(f);
  }
  return out;
}

}  // namespace veltaro::test
