/*
 * Pins the sentences users see for authentication failures and the text that may reach the log.
 * The table tests feed codes and messages to a mapper for each error family, and some also go
 * through the general display function, which has to recover the error's type from an exception
 * pointer. The log tests cover the hiding of credentials and the cut of long values, including how
 * the two combine.
 */
#include "app/features/auth/utils/auth_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltaro {
namespace {

// Takes the error as a pointer, so the type that was thrown has to be recognized before a sentence
// can be chosen.
std::string shown(std::exception_ptr error) {
  return authErrorMessageForDisplay(error);
}

// Without a code the text says "null", and `what()` gives the same full form as `toString()`.
TEST(AuthExceptionTest, TextFormNamesMessageAndCode) {
  EXPECT_EQ(AuthException("Oops.", "cancelled").toString(),
            "AuthException: Oops. (code: cancelled)");
  EXPECT_EQ(std::string(AuthException("Oops.").what()), "AuthException: Oops. (code: null)");
}

// Codes are compared with their letter case, so "WRONG-PASSWORD" gets the general sentence.
// Markers in the message are recognized in mixed case too, as "Redirect_URI_Mismatch" shows.
TEST(AuthExceptionTest, CloudAuthCodesReadAsTheirSentence) {
  struct Case {
    const char* code;
    const char* message;
    const char* expected;
  };
  const Case cases[] = {
      {"wrong-password", nullptr, "The email or password is incorrect."},
      {"invalid-credential", nullptr, "The email or password is incorrect."},
      {"email-already-in-use", nullptr, "This email is already registered. Please log in instead."},
      {"operation-not-allowed", nullptr,
       "This sign-in method is not available right now. Please try another option."},
      {"expired-action-code", nullptr, "This link has expired. Please request a new one."},
      {"invalid-action-code", nullptr, "This link is no longer valid. Please request a new one."},
      {"popup-closed-by-user", nullptr, "Sign in was cancelled."},
      {"invalid-continue-uri", nullptr, "Google sign in is not configured correctly for this app."},
      // A configuration marker in the message wins over the code's own sentence.
      {"wrong-password", "DEVELOPER_ERROR from the provider",
       "Google sign in is not configured correctly for this app."},
      {"internal-error", "Redirect_URI_Mismatch",
       "Google sign in is not configured correctly for this app."},
      {"some-new-code", nullptr, "We could not complete authentication. Please try again."},
      {"WRONG-PASSWORD", nullptr, "We could not complete authentication. Please try again."},
  };
  for (const Case& c : cases) {
    std::optional<std::string> message;
    // A null entry leaves the message absent. Building a std::string from a null pointer would be
    // undefined.
    if (c.message) message = c.message;
    CloudAuthException error(c.code, message);
    EXPECT_EQ(firebaseAuthErrorMessage(error), c.expected) << c.code;
    // The same error must read alike whether it is mapped directly or first recovered from a
    // pointer.
    EXPECT_EQ(shown(std::make_exception_ptr(error)), c.expected) << c.code;
  }
}

// Several rules can match one error, so their order decides. "network_cancel" contains both words
// and reads as cancelled, so cancellation is tested before the network. For "sign_in_failed", a
// configuration or network hint in the message beats the code's own sentence. The details are
// searched as well: "network error" there is enough.
TEST(AuthExceptionTest, PlatformErrorsFollowTheirOrderOfTests) {
  struct Case {
    const char* code;
    const char* message;
    const char* details;
    const char* expected;
  };
  const Case cases[] = {
      {"network_cancel", "", "", "Sign in was cancelled."},
      {"sign_in_failed", "API_EXCEPTION: 10", "",
       "Google sign in is not configured correctly for this app."},
      {"sign_in_failed", "status 12500", "", "We could not sign you in. Please try again."},
      {"sign_in_failed", "network unreachable", "",
       "Please check your internet connection and try again."},
      {"other", "user cancelled the flow", "", "Sign in was cancelled."},
      {"other", "", "network error", "Please check your internet connection and try again."},
      {"other", "", "", "We could not complete sign in. Please try again."},
  };
  for (const Case& c : cases) {
    PlatformAuthException error(c.code, std::string(c.message), std::string(c.details));
    EXPECT_EQ(platformAuthErrorMessage(error), c.expected) << c.code << " " << c.message;
  }
}

// For the authorization kind the second code picks the sentence, and credentialExport gets the
// general failure text. The kinds notSupported and credentials are enough without a code.
TEST(AuthExceptionTest, AppleErrorsReadAsTheirSentence) {
  using K = AppleSignInErrorKind;
  using C = AppleAuthorizationErrorCode;
  EXPECT_EQ(appleAuthErrorMessage(AppleSignInException(K::authorization, C::canceled)),
            "Apple sign in was cancelled.");
  EXPECT_EQ(appleAuthErrorMessage(AppleSignInException(K::authorization, C::notHandled)),
            "Apple sign in could not be completed. Please try again.");
  EXPECT_EQ(appleAuthErrorMessage(AppleSignInException(K::authorization, C::credentialExport)),
            "Apple sign in failed. Please try again.");
  EXPECT_EQ(shown(std::make_exception_ptr(AppleSignInException(K::notSupported))),
            "Apple sign in is not available on this device.");
  EXPECT_EQ(appleAuthErrorMessage(AppleSignInException(K::credentials)),
            "Apple sign in could not be completed. Please try again.");
}

// An AuthException shows its bare message, without the prefix and code of its text form. Foreign
// errors get one fixed sentence, so the text "No signed-in user" stays hidden.
TEST(AuthExceptionTest, DisplayMessageOfOwnAndUnknownErrors) {
  EXPECT_EQ(shown(std::make_exception_ptr(AuthException("Sign in was cancelled.", "cancelled"))),
            "Sign in was cancelled.");
  EXPECT_EQ(shown(std::make_exception_ptr(std::logic_error("No signed-in user"))),
            "Something went wrong. Please try again.");
  // A thrown int is no std::exception, so a handler for that base alone would miss it.
  EXPECT_EQ(shown(std::make_exception_ptr(42)), "Something went wrong. Please try again.");
  // A null pointer needs its own answer, because std::rethrow_exception must not be given one.
  EXPECT_EQ(shown(nullptr), "Something went wrong. Please try again.");
}

// Key names match in either case and stay readable, while their values are replaced up to the next
// `&`, blank, comma or brace. The colon form comes out with one blank after the colon, so
// "code:abc" becomes "code: <redacted>", and "bearer" is written back as "Bearer".
TEST(AuthLogValueTest, HidesTokensCodesAndBearerCredentials) {
  EXPECT_EQ(authLogValue(std::nullopt), "null");
  EXPECT_EQ(authLogValue(std::string("redirect?id_token=eyJhbGciOi.abc&state=1")),
            "redirect?id_token=<redacted>&state=1");
  EXPECT_EQ(authLogValue(std::string("ACCESS_TOKEN=ya29.secret code=4/0Ab")),
            "ACCESS_TOKEN=<redacted> code=<redacted>");
  EXPECT_EQ(authLogValue(std::string("{refresh_token: 1//0g-secret, code:abc}")),
            "{refresh_token: <redacted>, code: <redacted>}");
  EXPECT_EQ(authLogValue(std::string("Authorization: bearer abc.DEF-123~x")),
            "Authorization: Bearer <redacted>");
}

// Exactly 500 characters pass unchanged. With 501, the first 500 are kept and three dots are
// added.
TEST(AuthLogValueTest, CutsLongValuesAt500Characters) {
  EXPECT_EQ(authLogValue(std::string(500, 'a')), std::string(500, 'a'));
  EXPECT_EQ(authLogValue(std::string(501, 'a')), std::string(500, 'a') + "...");
  // Characters, not bytes: 500 two-byte letters stay whole, a 501st is cut off whole.
  std::string letters;
  for (int i = 0; i < 500; ++i) letters += "\u00e9";
  // These 500 letters take 1000 bytes in UTF-8, so a limit counted in bytes would cut them.
  EXPECT_EQ(authLogValue(letters), letters);
  EXPECT_EQ(authLogValue(letters + "\u0915"), letters + "...");
  // A token past the cut is hidden too, never shown in part.
  const std::string long_text = std::string(495, 'x') + " id_token=SECRETVALUE";
  // After 495 letters and a blank, only "id_t" still fits within the 500 characters. The dots
  // bring the size to 503.
  const std::string logged = authLogValue(long_text);
  EXPECT_EQ(logged.find("SECRET"), std::string::npos);
  EXPECT_EQ(logged.size(), 503u);
}

}  // namespace
}  // namespace veltaro
