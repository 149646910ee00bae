#pragma once

// A segmented control: one segment per option on the surface track, the selected one on the
// accent thumb. It keeps no selection of its own; a tap on another segment reports its option.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/broker_intelligence/widgets/bi_indexed_options.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// `selected` indexes `labels` (-1: none); `name` prefixes each segment's widget name.
Gtk::Widget* biSegmentedControl(const std::vector<std::string>& labels, int selected,
                                std::function<void(int)> onChanged, bool dense = false,
                                std::optional<Color> thumbColor = std::nullopt,
                                const std::string& name = "");

template <typename T>
struct BISegmentedControl {
  std::vector<T> options;
  T selected;
  std::function<std::string(const T&)> label;
  std::function<void(const T&)> onChanged;
  bool dense = false;
  std::optional<Color> thumbColor;
  std::string name;

  Gtk::Widget* build() const {
    auto o = biIndexedOptions(options, selected, label, onChanged);
    return biSegmentedControl(o.labels, o.selected, std::move(o.onIndex), dense, thumbColor, name);
  }
};

}  // namespace veltaro
