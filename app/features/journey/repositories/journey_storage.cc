/*
 * Carries the checklist to and from the secure store as one JSON text under a single key, and
 * passes a failed read on to the callback instead of turning it into empty progress.
 */
#include "app/features/journey/repositories/journey_storage.h"

namespace veltaro {

void JourneyStorage::load(std::function<void(Outcome<JourneyProgress>)> done) const {
  store_->read(kKey, [done](Outcome<std::optional<std::string>> value) {
    if (!value.ok()) return done(Outcome<JourneyProgress>::failure(value.error()));
    const auto& text = value.value();
    done(Outcome<JourneyProgress>::success(text ? JourneyProgress::fromJson(*text)
                                                : JourneyProgress()));
  });
}

void JourneyStorage::save(const JourneyProgress& progress,
                          std::function<void(Outcome<void>)> done) const {
  store_->write(kKey, progress.toJson(), [done](Outcome<void> r) {
    // The callback defaults to an empty function, and calling an empty std::function throws.
    if (done) done(r);
  });
}

const Provider<std::shared_ptr<SecureStorage>> journeySecureStorageProvider(
    "journeySecureStorageProvider", [](Ref&) { return std::make_shared<SecureStorage>(); });

}  // namespace veltaro
