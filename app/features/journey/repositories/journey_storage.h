#pragma once

#include <functional>
#include <memory>

#include "app/core/platform/secure_storage.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/journey/models/journey_step.h"

namespace veltaro {

// The checklist's ticks on this device, in the secure store under
// "share_market_journey_progress" (the device's, not an account's: sign-out leaves it).
class JourneyStorage {
 public:
  static constexpr const char* kKey = "share_market_journey_progress";
  explicit JourneyStorage(std::shared_ptr<SecureStorage> store) : store_(std::move(store)) {}
  // The stored progress; nothing stored, or a value that is not a JSON object, gives none. A
  // store that cannot be read fails.
  void load(std::function<void(Outcome<JourneyProgress>)> done) const;
  // Writes the whole map; `done` (optional) reports the write.
  void save(const JourneyProgress& progress, std::function<void(Outcome<void>)> done = {}) const;

 private:
  std::shared_ptr<SecureStorage> store_;
};

extern const Provider<std::shared_ptr<SecureStorage>> journeySecureStorageProvider;

}  // namespace veltaro
