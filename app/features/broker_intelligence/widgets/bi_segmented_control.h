#pragma once

// A segmented control: one segment per option on the surface track, the selected one on the
// accent thumb. It keeps no selection of its own; a tap on another segment reports its option.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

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
    std::vector<std::string> labels;
    int index = -1;
    for (std::size_t i = 0; i < options.size(); ++i) {
      labels.push_back(label(options[i]));
      if (index < 0 && options[i] == selected) index = static_cast<int>(i);
    }
    auto opts = options;
    auto cb = onChanged;
    return biSegmentedControl(
        labels, index,
        [opts, cb](int i) {
          if (cb && i >= 0 && i < static_cast<int>(opts.size())) cb(opts[i]);
        },
        dense, thumbColor, name);
  }
};

}  // namespace veltaro
