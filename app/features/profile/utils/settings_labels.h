#pragma once

#include <string>
#include <vector>

#include "app/core/notifiers/theme_notifier.h"

namespace veltaro {

// "System", "Light" or "Dark".
std::string themeModeLabel(ThemeMode mode);
// The account's sign-in methods as one line: "Email, Google".
std::string joinedProviderLabels(const std::vector<std::string>& labels);
// A reset link is offered to accounts that sign in with a password and have an address.
bool offersPasswordReset(const std::vector<std::string>& labels, const std::string& email);

}  // namespace veltaro
