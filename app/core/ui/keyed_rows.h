#pragma once

// A column of rows, one for each item of a list, kept by the item's identity (a symbol, an id).
//
// Showing a new list (a search narrowed by a key, a push) keeps the widget of every item the list
// still has: moved to its new place and, when what it shows changed, given the new content in
// place (`ui::patch`); only the rows of items that came are built and only those of items that
// went are freed. A search that narrows therefore frees rows and builds none, and the rows that
// stay keep their hover, a press under way and the place they lie at.
//
//   auto* column = held.in(c, [] { return ui::keyedRows({.spacing = 10}); });
//   column->setRows(rows.size(), [&](std::size_t i) {
//     return ui::KeyedRow{.key = rows[i].symbol, .content = contentOf(rows[i]),
//                         .build = [&, i] { return card(rows[i]); }};
//   });
//   return column;
//
// A row whose handlers and custom widgets follow from its key alone (a tap that looks its item up
// by key when it is pressed) is patched with `PatchScope::shaped`; otherwise a row that shows new
// content in another structure than the one shown is built again in its place.

#include <gtkmm/box.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "app/core/ui/patch.h"
#include "app/core/ui/view_region.h"

namespace veltaro::ui {

class BuildContext;

struct KeyedRow {
  std::string key;      // the item's identity, one to a row
  std::string content;  // what the row shows: a row that shows it already is left as it is
  std::function<Gtk::Widget*()> build;
};

struct KeyedRowsOptions {
  int spacing = 0;
  // The rows' handlers and custom widgets follow from their keys (see above).
  PatchScope scope = PatchScope::plain;
};

class KeyedRows : public Gtk::Box {
 public:
  explicit KeyedRows(KeyedRowsOptions options);

  // Shows `count` rows in order, the `i`-th described by `rowAt(i)` (its `build` runs only for a
  // row that is not shown yet or whose content changed).
  void setRows(std::size_t count, const std::function<KeyedRow(std::size_t)>& rowAt);
  // The widget of the row shown for `key` (null: none).
  Gtk::Widget* rowFor(const std::string& key) const;
  std::size_t size() const { return shown_.size(); }

 private:
  struct Shown {
    Gtk::Widget* widget = nullptr;
    std::string content;
  };
  KeyedRowsOptions options_;
  std::map<std::string, Shown> shown_;
};

KeyedRows* keyedRows(KeyedRowsOptions options = {});

// The keyed column a region shows, kept across the region's builds: `in` hands back the column
// the region shows when it still stands there (the build before returned it), else a new one from
// `make`. The build returns it, so the region keeps it instead of taking in new widgets.
class HeldRows {
 public:
  KeyedRows* in(const BuildContext& c, const std::function<KeyedRows*()>& make);

 private:
  detail::ShownWidget<KeyedRows> shown_;
};

}  // namespace veltaro::ui
