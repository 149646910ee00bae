#include "app/features/profile/utils/settings_labels.h"

#include <algorithm>

namespace veltaro {

std::string themeModeLabel(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return "Light";
    case ThemeMode::dark:
      return "Dark";
    case ThemeMode::system:
      break;
  }
  return "System";
}

std::string joinedProviderLabels(const std::vector<std::string>& labels) {
  std::string out;
  for (const auto& label : labels) out += (out.empty() ? "" : ", ") + label;
  return out;
}

bool offersPasswordReset(const std::vector<std::string>& labels, const std::string& email) {
  return !email.empty() && std::find(labels.begin(), labels.end(), "Email") != labels.end();
}

}  // namespace veltaro
