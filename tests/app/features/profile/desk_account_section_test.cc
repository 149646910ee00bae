/*
 * Checks the plain helpers behind the account sections without building any UI: initials and
 * display names made from untidy input, blank text read as missing, and the fixed order of the
 * sections.
 */
#include <gtest/gtest.h>

#include "app/core/models/user_model.h"
#include "app/features/profile/utils/desk_account_section.h"

namespace veltaro {
namespace {

TEST(DeskAccountSectionTest, InitialsAndNames) {
  struct Case {
    const char* name;
    const char* initials;
  };
  // The initials come from the first two words, so a third is ignored: "asha kumari rai" gives AK.
  // Extra spaces don't count as words, and a blank name gives "?". The two-byte é is kept whole
  // but not capitalised.
  const Case cases[] = {{"asha rai", "AR"}, {"  asha   kumari  rai  ", "AK"},
                        {"Asha", "A"},      {"", "?"},
                        {" \t ", "?"},      {"élan vital", "éV"}};
  for (const Case& c : cases) EXPECT_EQ(deskAccountInitials(c.name), c.initials) << c.name;

  // No user at all is a guest; a user with a blank name gets a different text.
  EXPECT_EQ(deskAccountName(nullptr), "Guest");
  UserModel user;
  user.fullName = "   ";
  EXPECT_EQ(deskAccountName(&user), "Your account");
  user.fullName = "  Asha Rai ";
  EXPECT_EQ(deskAccountName(&user), "Asha Rai");

  EXPECT_EQ(deskAccountTrimmed(std::nullopt), std::nullopt);
  EXPECT_EQ(deskAccountTrimmed(std::string("  ")), std::nullopt);
  EXPECT_EQ(deskAccountTrimmed(std::string(" 98 ")), "98");
}

TEST(DeskAccountSectionTest, SectionsInOrder) {
  const auto& all = DeskAccountSectionInfo::all();
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all.front(), DeskAccountSection::profile);
  EXPECT_EQ(all.back(), DeskAccountSection::about);
  EXPECT_EQ(DeskAccountSectionInfo::label(DeskAccountSection::appearance), "Appearance");
  EXPECT_EQ(DeskAccountSectionInfo::label(DeskAccountSection::security), "Devices & Security");
  // With no section requested beforehand, there is none to take.
  EXPECT_EQ(takeRequestedDeskAccountSection(), std::nullopt);
}

}  // namespace
}  // namespace veltaro
