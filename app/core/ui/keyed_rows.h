#pragma once

// A column of rows, one for each item of a list, kept by the item's identity (a symbol, an id);
// `KeyedWrap` is the same for tiles that flow onto lines (a grid of tools).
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
#include "app/core/ui/wrap_box.h"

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

namespace detail {

// The rows shown, by key, and how a new list reaches them; the container adds a row and puts
// them in order.
class KeyedChildren {
 public:
  void show(std::size_t count, const std::function<KeyedRow(std::size_t)>& rowAt, PatchScope scope,
            const std::function<void(Gtk::Widget&)>& add,
            const std::function<void(const std::vector<Gtk::Widget*>&)>& arrange);
  Gtk::Widget* widgetFor(const std::string& key) const;
  std::size_t size() const { return shown_.size(); }

 private:
  struct Shown {
    Gtk::Widget* widget = nullptr;
    std::string content;
  };
  std::map<std::string, Shown> shown_;
};

}  // namespace detail

class KeyedRows : public Gtk::Box {
 public:
  explicit KeyedRows(KeyedRowsOptions options);

  // Shows `count` rows in order, the `i`-th described by `rowAt(i)` (its `build` runs only for a
  // row that is not shown yet or whose content changed).
  void setRows(std::size_t count, const std::function<KeyedRow(std::size_t)>& rowAt);
  // The widget of the row shown for `key` (null: none).
  Gtk::Widget* rowFor(const std::string& key) const { return rows_.widgetFor(key); }
  std::size_t size() const { return rows_.size(); }

 private:
  KeyedRowsOptions options_;
  detail::KeyedChildren rows_;
};

KeyedRows* keyedRows(KeyedRowsOptions options = {});

struct KeyedWrapOptions {
  int spacing = 0;     // between tiles on a line
  int runSpacing = 0;  // between lines
  PatchScope scope = PatchScope::plain;
};

// Tiles kept by key that flow left to right and onto further lines, as `KeyedRows` keeps rows.
class KeyedWrap : public WrapBox {
 public:
  explicit KeyedWrap(KeyedWrapOptions options);

  void setTiles(std::size_t count, const std::function<KeyedRow(std::size_t)>& tileAt);
  Gtk::Widget* tileFor(const std::string& key) const { return tiles_.widgetFor(key); }
  std::size_t size() const { return tiles_.size(); }

 private:
  KeyedWrapOptions options_;
  detail::KeyedChildren tiles_;
};

KeyedWrap* keyedWrap(KeyedWrapOptions options = {});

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
