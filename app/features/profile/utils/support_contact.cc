#include "app/features/profile/utils/support_contact.h"

#include "app/core/models/app_config_model.h"

namespace veltaro {

std::string supportWhatsAppNumber(const std::optional<AppConfigModel>& config) {
  if (config && config->whatsappNumber.find_first_not_of(" \t\r\n") != std::string::npos) {
    return config->whatsappNumber;
  }
  return kBuiltInSupportWhatsApp;
}

}  // namespace veltaro
