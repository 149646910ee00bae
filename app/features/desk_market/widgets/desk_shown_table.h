#pragma once

// What a live-market page's results region shows: its results (header and table) and the table in
// them. A push that keeps the results' shape gives the table shown its new rows and the header
// its new title in place (the header, the row widgets, the scroll and a press under way stay);
// anything else builds the results anew.
//
//   if (Gtk::Widget* kept = shown->keep(c, shape, title, marketTable)) return kept;
//   ...build the results, titled `title`, around marketTable.build()...
//   return shown->show(results, table, shape, title);

#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/view_region.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class DeskShownTable {
 public:
  // The results shown when they are still the region's, of `shape`, and `table` fits the table in
  // them; then the table shows `table`'s rows and the header `title`. Null: build anew.
  template <typename T>
  Gtk::Widget* keep(const ui::BuildContext& c, const std::string& shape, const std::string& title,
                    const DeskMarketTable<T>& table) {
    Gtk::Widget* results = results_.get();
    DeskMarketTableView* view = table_.get();
    Gtk::Widget* titleText = title_.get();
    if (results == nullptr || view == nullptr || results->get_parent() != c.region() ||
        shape != shape_ || (title != titleShown_ && titleText == nullptr) || !table.update(*view)) {
      return nullptr;
    }
    if (title != titleShown_) {
      if (auto* label = dynamic_cast<Gtk::Label*>(titleText)) ui::setText(label, title);
      if (auto* figure = dynamic_cast<ui::FigureLabel*>(titleText)) figure->setText(title);
      titleShown_ = title;
    }
    return results;
  }

  // What a build shows (`table` null when the results hold none).
  Gtk::Widget* show(Gtk::Widget* results, DeskMarketTableView* table, std::string shape,
                    std::string title) {
    results_.set(results);
    table_.set(table);
    title_.set(textIn(results, title, table));
    shape_ = std::move(shape);
    titleShown_ = std::move(title);
    return results;
  }

 private:
  // The first label in `w` (outside `skip`) that shows `text`.
  static Gtk::Widget* textIn(Gtk::Widget* w, const std::string& text, Gtk::Widget* skip) {
    if (w == nullptr || w == skip) return nullptr;
    if (const char* shown = ui::shownText(w->gobj())) return text == shown ? w : nullptr;
    if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : container->get_children()) {
        if (Gtk::Widget* found = textIn(child, text, skip)) return found;
      }
    }
    return nullptr;
  }

  ui::detail::ShownWidget<Gtk::Widget> results_;
  ui::detail::ShownWidget<DeskMarketTableView> table_;
  ui::detail::ShownWidget<Gtk::Widget> title_;
  std::string shape_;
  std::string titleShown_;
};

}  // namespace veltaro
