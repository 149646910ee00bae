#include "app/core/ui/keyed_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"

namespace veltaro::ui {

KeyedRows::KeyedRows(KeyedRowsOptions options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, options.spacing), options_(options) {
  Gtk::Box::show();
}

namespace detail {

void KeyedChildren::show(std::size_t count, const std::function<KeyedRow(std::size_t)>& rowAt,
                         PatchScope scope, const std::function<void(Gtk::Widget&)>& add,
                         const std::function<void(const std::vector<Gtk::Widget*>&)>& arrange) {
  std::map<std::string, Shown> next;
  std::vector<Gtk::Widget*> wanted;  // the rows in their new order
  wanted.reserve(count);
  std::map<std::string, int> repeats;
  for (std::size_t i = 0; i < count; ++i) {
    KeyedRow row = rowAt(i);
    // A key met again names another row (two lots of one stock): it is told apart by its turn.
    if (const int n = repeats[row.key]++; n > 0) row.key += "\x1f" + std::to_string(n);
    Gtk::Widget* widget = nullptr;
    if (auto it = shown_.find(row.key); it != shown_.end()) {
      widget = it->second.widget;
      const bool same = it->second.content == row.content;
      shown_.erase(it);
      if (!same) {
        // New content goes into the widgets shown where it fits them; else the row is built
        // again in its place.
        Gtk::Widget* fresh = row.build ? row.build() : nullptr;
        if (fresh != nullptr && !patchAndFree(*widget, fresh, scope)) {
          discard(widget);
          widget = fresh;
          add(*widget);
        }
      }
    } else {
      widget = row.build ? row.build() : nullptr;
      if (widget == nullptr) continue;
      add(*widget);
    }
    next[row.key] = {widget, std::move(row.content)};
    wanted.push_back(widget);
  }
  // The rows of items the list no longer has go.
  for (auto& [key, gone] : shown_) discard(gone.widget);
  shown_ = std::move(next);
  arrange(wanted);
}

Gtk::Widget* KeyedChildren::widgetFor(const std::string& key) const {
  auto it = shown_.find(key);
  return it == shown_.end() ? nullptr : it->second.widget;
}

}  // namespace detail

void KeyedRows::setRows(std::size_t count, const std::function<KeyedRow(std::size_t)>& rowAt) {
  rows_.show(
      count, rowAt, options_.scope, [this](Gtk::Widget& w) { pack_start(w, false, false); },
      [this](const std::vector<Gtk::Widget*>& wanted) {
        // The rows kept stand where the new order puts them; a row in its place is not moved.
        std::vector<Gtk::Widget*> now = get_children();
        for (std::size_t i = 0; i < wanted.size(); ++i) {
          if (i < now.size() && now[i] == wanted[i]) continue;
          reorder_child(*wanted[i], static_cast<int>(i));
          auto at = std::find(now.begin(), now.end(), wanted[i]);
          if (at != now.end()) now.erase(at);
          now.insert(now.begin() + static_cast<std::ptrdiff_t>(std::min(i, now.size())), wanted[i]);
        }
      });
}

KeyedRows* keyedRows(KeyedRowsOptions options) {
  return Gtk::make_managed<KeyedRows>(options);
}

KeyedWrap::KeyedWrap(KeyedWrapOptions options)
    : Glib::ObjectBase("VeltaroKeyedWrap"),
      WrapBox(options.spacing, options.runSpacing),
      options_(options) {
  WrapBox::show();
}

void KeyedWrap::setTiles(std::size_t count, const std::function<KeyedRow(std::size_t)>& tileAt) {
  tiles_.show(
      count, tileAt, options_.scope, [this](Gtk::Widget& w) { append(w); },
      [this](const std::vector<Gtk::Widget*>& wanted) { arrange(wanted); });
}

KeyedWrap* keyedWrap(KeyedWrapOptions options) {
  return Gtk::make_managed<KeyedWrap>(options);
}

KeyedRows* HeldRows::in(const BuildContext& c, const std::function<KeyedRows*()>& make) {
  KeyedRows* rows = shown_.get();
  if (rows == nullptr || rows->get_parent() != c.region() || discardedTree(*rows)) {
    rows = make();
    shown_.set(rows);
  }
  return rows;
}

}  // namespace veltaro::ui
