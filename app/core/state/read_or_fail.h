#pragma once

#include <exception>

#include "app/core/state/provider.h"

namespace veltaro {

// Reads a provider that an operation needs. When creating its value throws, the error goes to
// `fail` and the answer is empty (null), so the operation can return at once:
//   auto repo = readOrFail(ref(), appConfigRepositoryProvider, fail);
//   if (!repo) return;
template <typename P, typename Fail>
typename P::Value readOrFail(Ref& ref, const P& provider, const Fail& fail) {
  try {
    return ref.read(provider);
  } catch (...) {
    fail(std::current_exception());
    return {};
  }
}

}  // namespace veltaro
