#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/core/models/user_model.h"
#include "app/core/state/provider.h"

namespace veltaro::ui {
class OverlayLayer;
}

namespace veltaro {

// The checks of the edit sheet's fields: a message, or none when valid.
std::optional<std::string> profileNameError(const std::string& name);
std::optional<std::string> profilePhoneError(const std::string& phone);

// A picked photo as the round avatar draws it: decoded and cut to a centred square of `side`
// pixels, its aspect kept (the shorter side fills the square). None when the bytes are no
// picture. Safe on a worker thread: the sheet decodes each pick once, off the UI thread.
using ProfilePicture = std::shared_ptr<GdkPixbuf>;
ProfilePicture decodeProfilePicture(const std::vector<std::uint8_t>& bytes, int side);

// How the edit form is shown: a bottom sheet, or the desktop kit's sheet dialog (at most 520
// px wide).
enum class ProfileEditPresentation { sheet, deskDialog };

// Opens the profile edit sheet for `user`; `done(true)` after a save, false when cancelled or
// dismissed. The opener shows "Profile updated".
void showProfileEditSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                          const UserModel& user, std::function<void(bool saved)> done,
                          ProfileEditPresentation presentation = ProfileEditPresentation::sheet);

}  // namespace veltaro
