#pragma once

#include <functional>
#include <optional>
#include <string>

namespace veltaro {

namespace ui {
class PageHost;
}

// Asks a signed-in user whose account has no e-mail address to add one. `done` gets true when
// an address was saved, false when the user skipped. The sheet cannot be dismissed otherwise.
void showAddEmailSheet(ui::PageHost& host, std::function<void(bool)> done = {});

// Sends a password-reset link; starts with `initialEmail` (none: empty).
void showForgotPasswordSheet(ui::PageHost& host,
                             const std::optional<std::string>& initialEmail = std::nullopt);

}  // namespace veltaro
