#pragma once

#include <optional>
#include <string>

namespace veltaro {

struct AppConfigModel;

// The support WhatsApp number used when the app configuration gives none (a build setting).
inline constexpr const char* kBuiltInSupportWhatsApp = "+9779800000000";

// The configured `whatsappNumber`, or the built-in number when there is no configuration or
// the configured number is blank.
std::string supportWhatsAppNumber(const std::optional<AppConfigModel>& config);

}  // namespace veltaro
