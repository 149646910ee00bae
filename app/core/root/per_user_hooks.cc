/*
 * Holds the list in a function-local static; readers get a reference to it, so setting it again
 * changes what they see.
 */
#include "app/core/root/per_user_hooks.h"

#include <utility>

namespace veltaro {

namespace {
std::vector<PerUserProvider>& perUserList() {
  static std::vector<PerUserProvider> list;
  return list;
}
}  // namespace

void setPerUserProviders(std::vector<PerUserProvider> providers) {
  perUserList() = std::move(providers);
}

const std::vector<PerUserProvider>& perUserProviders() {
  return perUserList();
}

}  // namespace veltaro
