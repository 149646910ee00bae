#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"
#include "app/core/state/provider.h"

namespace veltaro::ui {
class OverlayLayer;
}

namespace veltaro {

// The checks of the edit sheet's fields: a message, or none when valid.
std::optional<std::string> profileNameError(const std::string& name);
std::optional<std::string> profilePhoneError(const std::string& phone);

// Opens the profile edit sheet for `user`; `done(true)` after a save, false when cancelled or
// dismissed. The opener shows "Profile updated".
void showProfileEditSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                          const UserModel& user, std::function<void(bool saved)> done);

}  // namespace veltaro
