#pragma once

// A sideways-scrolling row of pills, one per option, with one highlight behind the selected pill
// that glides to a newly selected one. The row keeps no selection of its own: a tap reports the
// option and the caller builds the row again with its new `selected`.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/bi_indexed_options.h"
#include "app/core/utils/bi_pill_scroll.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// What a row remembers across its caller's rebuilds, so the highlight and the scroll position
// move on from where they were. Callers that rebuild keep one per row.
struct BIPillRowMemory {
  std::optional<PillRect> highlight;
  double scroll = 0;
};

// The row over option labels; `selected` is an index into them, or -1 for none.
Gtk::Widget* biAnimatedPillRow(const std::vector<std::string>& labels, int selected,
                               std::function<void(int)> onSelected,
                               std::shared_ptr<BIPillRowMemory> memory = nullptr);

template <typename T>
struct BIAnimatedPillRow {
  std::vector<T> options;
  T selected;
  std::function<std::string(const T&)> label;
  std::function<void(const T&)> onSelected;
  std::shared_ptr<BIPillRowMemory> memory;

  Gtk::Widget* build() const {
    auto o = biIndexedOptions(options, selected, label, onSelected);
    return biAnimatedPillRow(o.labels, o.selected, std::move(o.onIndex), memory);
  }
};

}  // namespace veltaro
