#pragma once

// A segmented control: one segment per option on the surface track, the selected one on the
// accent thumb. It keeps no selection of its own; a tap on another segment reports its option.
// Given a memory that outlives its caller's rebuilds, the thumb slides from the segment it was
// last shown on to the new one, on the app's timers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/bi_indexed_options.h"
#include "app/core/utils/bi_pill_scroll.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

inline constexpr int kBISegmentSlideMs = 250;

// Where the thumb was last drawn, in the track's coordinates (none before the first layout), and
// for which segment.
struct BISegmentMemory {
  std::optional<PillRect> thumb;
  int index = -1;  // the segment the thumb is on, or goes to
};

// The thumb's box at `t` (0..1) of a slide from `from` to `to`, eased out cubically.
PillRect biSegmentThumbAt(const PillRect& from, const PillRect& to, double t);

// `selected` indexes `labels` (-1: none); `name` prefixes each segment's widget name.
Gtk::Widget* biSegmentedControl(const std::vector<std::string>& labels, int selected,
                                std::function<void(int)> onChanged, bool dense = false,
                                std::optional<Color> thumbColor = std::nullopt,
                                const std::string& name = "",
                                std::shared_ptr<BISegmentMemory> memory = nullptr);

template <typename T>
struct BISegmentedControl {
  std::vector<T> options;
  T selected;
  std::function<std::string(const T&)> label;
  std::function<void(const T&)> onChanged;
  bool dense = false;
  std::optional<Color> thumbColor;
  std::string name;
  std::shared_ptr<BISegmentMemory> memory;

  Gtk::Widget* build() const {
    auto o = biIndexedOptions(options, selected, label, onChanged);
    return biSegmentedControl(o.labels, o.selected, std::move(o.onIndex), dense, thumbColor, name,
                              memory);
  }
};

}  // namespace veltaro
