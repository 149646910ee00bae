#pragma once

// Turns a typed option list into what the index-based controls take: the labels, the selected
// option's index (-1: none) and a tap on an index reported as its option.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace veltaro {

struct BIIndexedOptions {
  std::vector<std::string> labels;
  int selected = -1;
  std::function<void(int)> onIndex;
};

template <typename T>
BIIndexedOptions biIndexedOptions(const std::vector<T>& options, const T& selected,
                                  const std::function<std::string(const T&)>& label,
                                  std::function<void(const T&)> onOption) {
  BIIndexedOptions out;
  for (std::size_t i = 0; i < options.size(); ++i) {
    out.labels.push_back(label(options[i]));
    if (out.selected < 0 && options[i] == selected) out.selected = static_cast<int>(i);
  }
  out.onIndex = [opts = options, cb = std::move(onOption)](int i) {
    if (cb && i >= 0 && i < static_cast<int>(opts.size())) cb(opts[i]);
  };
  return out;
}

}  // namespace veltaro
