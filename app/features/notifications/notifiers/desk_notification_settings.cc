/*
 * Loads the two desktop notification settings from the preference store and keeps the banner
 * choice up to date there. The reads are chained and may answer during build or later, and both
 * cases end in the same finish step, which releases callers waiting in current.
 */
#include "app/features/notifications/notifiers/desk_notification_settings.h"

#include <utility>

#include "app/features/notifications/repositories/desk_prefs.h"

namespace veltaro {

const NotifierProvider<DeskNotificationSettingsNotifier> deskNotificationSettingsProvider(
    "deskNotificationSettingsProvider");

DeskNotificationSettings DeskNotificationSettingsNotifier::build() {
  auto prefs = ref().read(deskPrefsProvider);
  auto token = lifetime();
  auto finish = [this, token] {
    if (!token.alive()) return;
    loaded_ = true;
    // The queue is moved out first, so a callback that calls current again cannot change the list
    // being walked; loaded_ is already true, so it is answered directly.
    auto waiting = std::move(waiting_);
    for (auto& w : waiting) w(state());
  };
  if (!prefs) {
    loaded_ = true;
  } else {
    prefs->read("desk_notifications_banners", [this, token, prefs, finish](auto banners) {
      if (!token.alive()) return;
      prefs->read("desk_notifications_system", [this, token, banners, finish](auto system) {
        if (!token.alive()) return;
        // A choice the user made while the reads were running must not be overwritten by older
        // stored values.
        if (!dirty_) {
          auto flag = [](const std::optional<nlohmann::json>& v) {
            // Only a stored boolean false turns a setting off; a missing value or one of another
            // type counts as true.
            return !(v && v->is_boolean()) || v->get<bool>();
          };
          if (building()) {
            // The store answered at once: the stored values are the first state.
            stored_ = DeskNotificationSettings{flag(banners), flag(system)};
          } else {
            setState(DeskNotificationSettings{flag(banners), flag(system)});
          }
        }
        finish();
      });
    });
  }
  // Takes the values left by a store that answered during build and empties the field.
  if (stored_) return *std::exchange(stored_, std::nullopt);
  return DeskNotificationSettings{};
}

void DeskNotificationSettingsNotifier::current(std::function<void(DeskNotificationSettings)> done) {
  if (loaded_) return done(state());
  waiting_.push_back(std::move(done));
}

void DeskNotificationSettingsNotifier::setBanners(bool value) {
  dirty_ = true;
  setState(state().copyWith(value));
  if (auto prefs = ref().read(deskPrefsProvider)) prefs->write("desk_notifications_banners", value);
}

}  // namespace veltaro
