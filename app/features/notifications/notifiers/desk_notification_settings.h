/*
 * Declares the desktop notification settings and the notifier that loads them, answers callers
 * once loading is done, and saves a changed banner choice.
 */
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/core/state/provider.h"

namespace veltaro {

// The two desktop notification settings (both on by default).
struct DeskNotificationSettings {
  bool banners = true;
  bool system = true;
  bool operator==(const DeskNotificationSettings&) const = default;
  // An absent argument keeps the current value: copyWith(false) turns banners off and leaves
  // system as it is. The parameters hide the fields, hence this->.
  DeskNotificationSettings copyWith(std::optional<bool> banners,
                                    std::optional<bool> system = std::nullopt) const {
    return {banners.value_or(this->banners), system.value_or(this->system)};
  }
};

class DeskNotificationSettingsNotifier : public Notifier<DeskNotificationSettings> {
 public:
  DeskNotificationSettings build() override;
  // Waits for the stored values, then gives the state.
  void current(std::function<void(DeskNotificationSettings)> done);
  void setBanners(bool value);
  bool loaded() const { return loaded_; }

 private:
  // True once both reads have ended, or at once when there is no store.
  bool loaded_ = false;
  // Set by the first setBanners call, after which loaded values no longer replace the state.
  bool dirty_ = false;
  // Holds values that arrive while build is still running, until build returns them as the first
  // state.
  std::optional<DeskNotificationSettings> stored_;
  // Callers of current that came before loading ended; each is called once, in the order they
  // came.
  std::vector<std::function<void(DeskNotificationSettings)>> waiting_;
};
extern const NotifierProvider<DeskNotificationSettingsNotifier> deskNotificationSettingsProvider;

}  // namespace veltaro
