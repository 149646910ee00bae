/*
 * Runs the form field rules on typed text and compares the message each one returns. No message
 * means that the text is accepted. The rules differ in whether they trim first, and lengths are
 * counted in characters rather than bytes.
 */
#include "app/features/auth/utils/auth_validators.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using V = AuthValidators;

// The last label must have 2 to 4 letters: "info" passes, while "c" and "museum" do not. Only a
// truly empty text is asked for an email; blanks alone count as an invalid one.
TEST(AuthValidatorsTest, EmailRuleOnATable) {
  struct Case {
    std::string text;
    ValidationMessage expected;
  };
  // Left empty on purpose: this is the value for accepted input.
  const ValidationMessage ok;
  const std::string bad = "Please enter a valid email";
  const Case cases[] = {
      {"", "Please enter your email"},
      {"a@b.com", ok},
      {"first.last-1_x@mail.example.org", ok},
      {"a@b.co.uk", ok},
      {"a@b.info", ok},
      {"a@b.museum", bad},  // last label longer than 4
      {"a@b.c", bad},
      {"a@b", bad},
      {"a@.com", bad},
      {"a@b..com", bad},
      {"@b.com", bad},
      {"a+tag@b.com", bad},
      {"a@b@c.com", bad},
      {" a@b.com", bad},  // typed blanks are refused, although the value sent is trimmed
      {"a@b.com ", bad},
      {"   ", bad},
  };
  for (const Case& c : cases) EXPECT_EQ(V::email(c.text), c.expected) << "'" << c.text << "'";
}

// Blanks alone count as missing here, since the text is already empty when it is tested.
TEST(AuthValidatorsTest, AddEmailRuleTrimsFirst) {
  EXPECT_EQ(V::trimmedEmail("  a@b.com  "), std::nullopt);
  EXPECT_EQ(V::trimmedEmail("   "), "Please enter your email");
  EXPECT_EQ(V::trimmedEmail(" a@b "), "Please enter a valid email");
}

// The name is tested for emptiness before trimming and for length after it, so "   " gets the
// length message.
TEST(AuthValidatorsTest, NameAndPasswordRules) {
  EXPECT_EQ(V::name(""), "Please enter your full name");
  EXPECT_EQ(V::name("   "), "Name must be at least 2 characters");
  EXPECT_EQ(V::name(" A "), "Name must be at least 2 characters");
  EXPECT_EQ(V::name("Al"), std::nullopt);
  EXPECT_EQ(V::name("रा"), std::nullopt);  // two characters, six bytes

  EXPECT_EQ(V::password(""), "Please enter your password");
  EXPECT_EQ(V::password("12345"), "Password must be at least 6 characters");
  EXPECT_EQ(V::password("123456"), std::nullopt);
  // Four letters but eight bytes: a count of bytes would let this password through.
  EXPECT_EQ(V::password("éééé"), "Password must be at least 6 characters");

  EXPECT_EQ(V::newPassword(""), "Please enter a new password");
  EXPECT_EQ(V::newPassword("1234567"), "Password must be at least 8 characters");
  EXPECT_EQ(V::newPassword("12345678"), std::nullopt);
}

// Nothing is trimmed or folded, so a trailing blank or a different capital is a mismatch.
TEST(AuthValidatorsTest, ConfirmationsCompareExactly) {
  EXPECT_EQ(V::confirmPassword("", "secret1"), "Please confirm your password");
  EXPECT_EQ(V::confirmPassword("secret1 ", "secret1"), "Passwords do not match");
  EXPECT_EQ(V::confirmPassword("abc", "abc"), std::nullopt);  // no length test here
  EXPECT_EQ(V::confirmNewPassword("", "x"), "Please confirm your password");
  EXPECT_EQ(V::confirmNewPassword("Secret12", "secret12"), "Passwords do not match");
  EXPECT_EQ(V::confirmNewPassword("secret12", "secret12"), std::nullopt);
}

}  // namespace
}  // namespace veltaro
