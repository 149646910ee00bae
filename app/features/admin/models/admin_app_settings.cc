/*
 * Ties each settings field to the config member it edits, so that one table describes the form and
 * also steers the save. settingsFromFields walks the typed texts and the table by the same index
 * and writes through the member pointers. It runs no check itself: a caller has to ask
 * settingsAddressCheck before it saves.
 */
#include "app/features/admin/models/admin_app_settings.h"

#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"

namespace veltaro {

const std::array<SettingsField, kSettingsFieldCount>& settingsFields() {
  using K = SettingsFieldKind;
  // Row order is a contract: text 0 is saved as the app name, text 1 as the version, and so on. A
  // new row goes in together with a higher kSettingsFieldCount. A heading stands only on the first
  // row of its section.
  static const std::array<SettingsField, kSettingsFieldCount> fields = {{
      {"App Information", "smartphone", "App Name", "Veltaro", "type", K::text,
       &AppConfigModel::appName},
      {"", "", "App Version", "1.0.0", "tag", K::text, &AppConfigModel::appVersion},
      {"Contact Information", "phone", "Contact Number", "+977 9800000000", "phone", K::phone,
       &AppConfigModel::contactNumber},
      {"", "", "Contact Email", "support@veltaro.app", "mail", K::email,
       &AppConfigModel::contactEmail},
      {"", "", "WhatsApp Number", "9779800000000 (without +)", "message-circle", K::phone,
       &AppConfigModel::whatsappNumber},
      {"Legal & Policy URLs", "shield", "Privacy Policy URL", "https://veltaro.app/privacy-policy",
       "shield-check", K::web, &AppConfigModel::privacyPolicyUrl},
      {"", "", "Terms & Conditions URL", "https://veltaro.app/terms-and-conditions", "file-text",
       K::web, &AppConfigModel::termsAndConditionsUrl},
      {"", "", "About Us URL (optional)", "https://veltaro.app/about", "info", K::web,
       &AppConfigModel::aboutUsUrl},
      {"About Content", "book-open", "About Us Content",
       "Write about your app, mission, and vision...", "align-left", K::about,
       &AppConfigModel::aboutContent},
  }};
  return fields;
}

AppConfigModel settingsFromFields(const std::array<std::string, kSettingsFieldCount>& texts) {
  // Members without a row in the table keep the model's defaults in the result.
  AppConfigModel m;
  for (std::size_t i = 0; i < kSettingsFieldCount; ++i)
    m.*(settingsFields()[i].member) = trimmed(texts[i]);
  return m;
}

// The settings' links go to every user's app and open in their browser: an address that is no
// http or https link (a "javascript:" or "file:" one, a typo) is refused here, before it is saved.
std::optional<std::string> settingsAddressCheck(const std::string& text) {
  // Trimmed as settingsFromFields does it, so the check judges the text that will be stored, not
  // the blanks around it.
  const std::string t = trimmed(text);
  if (t.empty() || isWebLink(t)) return std::nullopt;
  return "Enter an http or https address";
}

}  // namespace veltaro
