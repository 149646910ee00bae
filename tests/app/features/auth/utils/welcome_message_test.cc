/*
 * Checks the greeting shown after signing in, the test for a newly created account, and the value
 * types that carry the state of the authentication screens. The time checks pass the current time
 * in, so they do not depend on the clock.
 */
#include "app/features/auth/utils/welcome_message.h"

#include <gtest/gtest.h>

#include "app/features/auth/notifiers/auth_state.h"

namespace veltaro {
namespace {

UserModel named(const std::string& fullName) {
  UserModel user;
  user.uid = "u1";
  user.fullName = fullName;
  return user;
}

// Outer blanks are dropped and the first word is used, so "  Sita   Sharma " gives "Sita". A name
// that is really an email address, an empty name and a missing user all get the greeting without a
// name.
TEST(WelcomeMessageTest, GreetsByFirstNameWhenThereIsOne) {
  struct Case {
    std::optional<UserModel> user;
    bool isNew;
    std::string expected;
  };
  const Case cases[] = {
      {named("  Sita   Sharma "), false, "Welcome back, Sita! \U0001F44B"},
      {named("sita@example.com"), false, "Welcome back! \U0001F44B"},
      {named(""), true, "Welcome to Veltaro! \U0001F389"},
      {named("Ram"), true, "Welcome to Veltaro, Ram! \U0001F389"},
      {std::nullopt, false, "Welcome back! \U0001F44B"},
  };
  for (const Case& c : cases) EXPECT_EQ(welcomeMessage(c.isNew, c.user), c.expected);
}

// Times are in microseconds: 120'000'000 is exactly two minutes and still counts, while 121
// seconds does not. Without a creation time or a user, the account is not new.
TEST(WelcomeMessageTest, AccountCreatedWithinTwoMinutesCountsAsNew) {
  UserModel user = named("Ram");
  const std::int64_t now = 1'800'000'000'000'000;
  user.createdAt = DateTime::fromMicros(now - 120'000'000);
  EXPECT_TRUE(isFreshlyCreated(user, now));
  user.createdAt = DateTime::fromMicros(now - 121'000'000);
  EXPECT_FALSE(isFreshlyCreated(user, now));
  user.createdAt.reset();
  EXPECT_FALSE(isFreshlyCreated(user, now));
  EXPECT_FALSE(isFreshlyCreated(std::nullopt, now));
}

TEST(AuthStateTest, TextFormsAndCases) {
  EXPECT_EQ(AuthState::initial().toString(), "AuthState.initial()");
  EXPECT_EQ(AuthState::error("Nope.").toString(), "AuthState.error(message: Nope.)");
  EXPECT_EQ(AuthState::error("a"), AuthState::error("a"));
  EXPECT_NE(AuthState::error("a"), AuthState::error("b"));
  // The first callback is the fallback, followed by those for loading, authenticated and error. An
  // empty one sends its state to the fallback.
  const auto which = [](const AuthState& s) {
    return s.maybeWhen<std::string>([] { return std::string("else"); }, {},
                                    [] { return std::string("in"); },
                                    [](const std::string& m) { return "error " + m; });
  };
  EXPECT_EQ(which(AuthState::initial()), "else");
  EXPECT_EQ(which(AuthState::loading()), "else");  // no loading callback given
  EXPECT_EQ(which(AuthState::authenticated()), "in");
  EXPECT_EQ(which(AuthState::error("x")), "error x");
  AuthActionState s{AuthActionStatus::resetForm, "a@b.com", std::nullopt, true};
  // Only the status and message are replaced; the email and the final flag must carry over.
  EXPECT_EQ(s.copyWith(AuthActionStatus::error, "Bad."),
            (AuthActionState{AuthActionStatus::error, "a@b.com", "Bad.", true}));
  EXPECT_EQ(toString(AuthActionStatus::submitting), "AuthActionStatus.submitting");
}

}  // namespace
}  // namespace veltaro
