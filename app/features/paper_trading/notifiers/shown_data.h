#pragma once

#include <optional>

#include "app/core/state/async_value.h"

namespace veltaro {

// What a screen shows of a paper state: its data, and while a reload has none yet (an order or a
// pull invalidated the provider, which starts again from loading) the data it showed last, so
// the list stays on screen until the new one replaces it. An error drops what was kept. A page
// keeps one per state it shows, as a member, so its rebuilds keep it too.
template <typename T>
class ShownData {
 public:
  const T* of(const AsyncValue<T>& state) {
    if (const T* value = state.value()) {
      last_ = *value;
      return value;
    }
    if (state.hasError()) last_.reset();
    return last_ ? &*last_ : nullptr;
  }

 private:
  std::optional<T> last_;
};

}  // namespace veltaro
