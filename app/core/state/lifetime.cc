#include "app/core/state/lifetime.h"

namespace veltaro {

LifetimeToken LifetimeToken::always() {
  // Never destroyed, so the token never expires.
  static const auto* const forever = new std::shared_ptr<const int>(std::make_shared<const int>(0));
  return LifetimeToken(*forever);
}

}  // namespace veltaro
