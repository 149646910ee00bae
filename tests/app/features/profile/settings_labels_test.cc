/*
 * Checks the plain functions behind the settings texts: provider labels, the password reset offer,
 * theme names and the support number, with no window involved.
 */
#include <gtest/gtest.h>

#include "app/core/models/app_config_model.h"
#include "app/features/profile/utils/settings_labels.h"
#include "app/features/profile/utils/support_contact.h"

namespace veltaro {
namespace {

TEST(SettingsLabelsTest, SignInMethodsAndPasswordReset) {
  struct Case {
    std::vector<std::string> labels;
    std::string email;
    std::string joined;
    bool reset;
  };
  // A reset is offered only with both an "Email" label and an address: Google alone fails on the
  // first, the third row on the second.
  const Case cases[] = {
      {{"Google"}, "asha@example.com", "Google", false},
      {{"Email", "Google"}, "asha@example.com", "Email, Google", true},
      {{"Email"}, "", "Email", false},
      {{}, "asha@example.com", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinedProviderLabels(c.labels), c.joined);
    EXPECT_EQ(offersPasswordReset(c.labels, c.email), c.reset) << c.joined << " " << c.email;
  }
  EXPECT_EQ(themeModeLabel(ThemeMode::system), "System");
  EXPECT_EQ(themeModeLabel(ThemeMode::dark), "Dark");
}

TEST(SettingsLabelsTest, SupportNumberFallsBackToTheBuiltInOne) {
  AppConfigModel config;
  EXPECT_EQ(supportWhatsAppNumber(std::nullopt), kBuiltInSupportWhatsApp);
  // Blanks count as no number, just like a missing config; a real number comes back unchanged.
  config.whatsappNumber = "  ";
  EXPECT_EQ(supportWhatsAppNumber(config), kBuiltInSupportWhatsApp);
  config.whatsappNumber = "+977 9811111111";
  EXPECT_EQ(supportWhatsAppNumber(config), "+977 9811111111");
}

}  // namespace
}  // namespace veltaro
