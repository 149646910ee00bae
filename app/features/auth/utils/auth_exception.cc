/*
 * Maps sign-in failures to sentences and prepares text for the log. A caught error enters at
 * authErrorMessageForDisplay, which rethrows it and picks a translator by its type; cloud and
 * platform errors are searched for Google configuration markers before their codes are looked at,
 * because a marker may sit in the message under a general code. The log path is separate:
 * authLogValue runs its text through the credential filters and then cuts it. The message table is
 * the only shared state and does not change once built.
 */
#include "app/features/auth/utils/auth_exception.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

constexpr const char* kSomethingWentWrong = "Something went wrong. Please try again.";
constexpr const char* kGoogleNotConfigured =
    "Google sign in is not configured correctly for this app.";
constexpr const char* kSignInCancelled = "Sign in was cancelled.";
constexpr const char* kCheckConnection = "Please check your internet connection and try again.";

// Works byte by byte, so the result is as long as the input; the filters below rely on that when
// they use one offset in both strings. The unsigned char parameter matters because std::tolower is
// undefined for negative values other than EOF.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Built on the first call and kept until exit, so the returned reference stays valid. Keys match
// exactly, case included, and emplace keeps the first text should a code be listed twice.
const std::unordered_map<std::string, std::string>& cloudAuthMessages() {
  static const std::unordered_map<std::string, std::string> table = [] {
    std::unordered_map<std::string, std::string> t;
    auto put = [&t](std::initializer_list<const char*> codes, const char* text) {
      for (const char* code : codes) t.emplace(code, text);
    };
    put({"invalid-email"}, "Please enter a valid email address.");
    put({"missing-email"}, "Please enter your email address.");
    put({"missing-password"}, "Please enter your password.");
    put({"user-disabled"}, "This account has been disabled. Please contact support.");
    put({"user-not-found", "wrong-password", "invalid-password", "invalid-credential"},
        "The email or password is incorrect.");
    put({"email-already-in-use"}, "This email is already registered. Please log in instead.");
    put({"weak-password"}, "Please choose a stronger password.");
    put({"operation-not-allowed"},
        "This sign-in method is not available right now. Please try another option.");
    put({"account-exists-with-different-credential"},
        "An account already exists with this email. Please sign in using the original method.");
    put({"credential-already-in-use"},
        "This sign-in method is already connected to another account.");
    put({"network-request-failed"}, kCheckConnection);
    put({"invalid-api-key", "unauthorized-domain", "missing-client-identifier",
         "invalid-continue-uri", "missing-continue-uri"},
        kGoogleNotConfigured);
    put({"too-many-requests"}, "Too many attempts. Please wait a while and try again.");
    put({"requires-recent-login"}, "Please log in again to continue.");
    put({"user-token-expired"}, "Your session has expired. Please log in again.");
    put({"invalid-user-token"}, "Your session is no longer valid. Please log in again.");
    put({"invalid-verification-code"}, "The verification code is incorrect. Please try again.");
    put({"invalid-verification-id"}, "The verification request expired. Please try again.");
    put({"expired-action-code"}, "This link has expired. Please request a new one.");
    put({"invalid-action-code"}, "This link is no longer valid. Please request a new one.");
    put({"captcha-check-failed"}, "We could not verify this request. Please try again.");
    put({"app-not-authorized"}, "Sign in is not available right now. Please contact support.");
    put({"app-not-installed"}, "This sign-in option is not available on this device.");
    put({"web-context-cancelled", "popup-closed-by-user", "cancelled-popup-request", "cancelled"},
        kSignInCancelled);
    return t;
  }();
  return table;
}

// A missing message leaves a trailing blank: the code "cancelled" alone gives "CloudAuthException:
// [cancelled] ".
std::string describe(const char* prefix, const std::string& code,
                     const std::optional<std::string>& message) {
  return std::string(prefix) + "[" + code + "] " + message.value_or("");
}

}  // namespace

// text_ is built from the members, not from the parameters, which have been moved from by then.
// Members are initialised in declaration order, so text_ must stay declared after message_ and
// code_; the next two classes depend on the same order.
AuthException::AuthException(std::string message, std::optional<std::string> code)
    : message_(std::move(message)),
      code_(std::move(code)),
      text_("AuthException: " + message_ + " (code: " + code_.value_or("null") + ")") {}

CloudAuthException::CloudAuthException(std::string code, std::optional<std::string> message)
    : code_(std::move(code)),
      message_(std::move(message)),
      text_(describe("CloudAuthException: ", code_, message_)) {}

PlatformAuthException::PlatformAuthException(std::string code, std::optional<std::string> message,
                                             std::optional<std::string> details)
    : code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      text_(describe("PlatformException: ", code_, message_)) {}

AppleSignInException::AppleSignInException(AppleSignInErrorKind kind,
                                           AppleAuthorizationErrorCode authorizationCode)
    : kind_(kind), authorizationCode_(authorizationCode) {}

// A plain substring search with lower-case markers, so callers must lower the text first;
// "DEVELOPER_ERROR" as it stands would not match.
bool looksLikeGoogleConfigurationError(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kMarkers = {
      "redirect_uri_mismatch", "invalid_client",    "unauthorized_client",
      "developer_error",       "api_exception: 10", "missing-client-identifier",
      "unauthorized-domain"};
  return std::any_of(kMarkers.begin(), kMarkers.end(),
                     [text](std::string_view marker) { return contains(text, marker); });
}

std::string firebaseAuthErrorMessage(const CloudAuthException& error) {
  // Code and message are joined so that one search covers both. The table lookup afterwards uses
  // the code in its original case.
  if (looksLikeGoogleConfigurationError(lower(error.code() + " " + error.message().value_or(""))))
    return kGoogleNotConfigured;
  const auto& table = cloudAuthMessages();
  auto it = table.find(error.code());
  if (it != table.end()) return it->second;
  return "We could not complete authentication. Please try again.";
}

std::string platformAuthErrorMessage(const PlatformAuthException& error) {
  const std::string code = lower(error.code());
  const std::string combined =
      lower(error.code() + " " + error.message().value_or("") + " " + error.details().value_or(""));
  // The order of the tests decides mixed cases: "sign_in_failed" with the details
  // "DEVELOPER_ERROR" is reported as a configuration problem, and a text holding both "cancel" and
  // "network" counts as cancelled. "sign_in_failed" is looked for in the code alone.
  if (looksLikeGoogleConfigurationError(combined)) return kGoogleNotConfigured;
  if (contains(code, "cancel") || contains(combined, "cancel")) return kSignInCancelled;
  if (contains(code, "network") || contains(combined, "network")) return kCheckConnection;
  if (contains(code, "sign_in_failed")) return "We could not sign you in. Please try again.";
  return "We could not complete sign in. Please try again.";
}

std::string appleAuthErrorMessage(const AppleSignInException& error) {
  // Only an authorization failure goes on to the second switch; for the other listed kinds the
  // authorization code is ignored.
  switch (error.kind()) {
    case AppleSignInErrorKind::notSupported:
      return "Apple sign in is not available on this device.";
    case AppleSignInErrorKind::credentials:
    case AppleSignInErrorKind::unknown:
      return "Apple sign in could not be completed. Please try again.";
    case AppleSignInErrorKind::authorization:
      break;
  }
  switch (error.authorizationCode()) {
    case AppleAuthorizationErrorCode::canceled:
      return "Apple sign in was cancelled.";
    case AppleAuthorizationErrorCode::notInteractive:
      return "Apple sign in is not available right now. Please try again.";
    case AppleAuthorizationErrorCode::invalidResponse:
      return "Apple sign in did not return the details we needed. Please try again.";
    case AppleAuthorizationErrorCode::notHandled:
      return "Apple sign in could not be completed. Please try again.";
    case AppleAuthorizationErrorCode::failed:
    case AppleAuthorizationErrorCode::unknown:
    case AppleAuthorizationErrorCode::credentialImport:
    case AppleAuthorizationErrorCode::credentialExport:
    case AppleAuthorizationErrorCode::matchedExcludedCredential:
      return "Apple sign in failed. Please try again.";
  }
  return "Apple sign in could not be completed. Please try again.";
}

std::string authErrorMessageForDisplay(const std::exception_ptr& error) {
  if (!error) return kSomethingWentWrong;
  try {
    // The four named types are siblings under std::exception, so the order of their handlers is
    // free; a class later derived from one of them would need its handler ahead of its base.
    std::rethrow_exception(error);
  } catch (const AuthException& e) {
    return e.message();
  } catch (const CloudAuthException& e) {
    return firebaseAuthErrorMessage(e);
  } catch (const PlatformAuthException& e) {
    return platformAuthErrorMessage(e);
  } catch (const AppleSignInException& e) {
    return appleAuthErrorMessage(e);
  } catch (...) {
    return kSomethingWentWrong;
  }
}

namespace {

bool isSpaceChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Replaces every "<name><sep><value>" whose name is a credential, ignoring case, by the name,
// `shown` and "<redacted>". For ':' blanks may follow the separator; the value ends at a blank
// or at one of `stops`.
std::string hideCredentials(const std::string& text, char sep, std::string_view stops,
                            std::string_view shown) {
  static constexpr std::array<std::string_view, 4> kNames = {"access_token", "id_token",
                                                             "refresh_token", "code"};
  // Names are compared in the lowered copy while the output comes from the original, so
  // "Access_Token=abc" becomes "Access_Token=<redacted>".
  const std::string low = lower(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    for (std::string_view name : kNames) {
      // compare clips at the end of the text, so a name cut short there is unequal rather than out
      // of range.
      if (low.compare(i, name.size(), name) != 0) continue;
      std::size_t j = i + name.size();
      if (j >= text.size() || text[j] != sep) continue;
      ++j;
      if (sep == ':') {
        while (j < text.size() && isSpaceChar(text[j])) ++j;
      }
      std::size_t k = j;
      while (k < text.size() && !isSpaceChar(text[k]) &&
             stops.find(text[k]) == std::string_view::npos)
        ++k;
      // An empty value is left alone: in "code=&state=1" it ends at once, and the text is copied
      // through.
      if (k == j) continue;
      out += text.substr(i, name.size());
      out += shown;
      out += "<redacted>";
      // Scanning resumes at the character that ended the value, which is then copied:
      // "code=abc&x=1" gives "code=<redacted>&x=1".
      i = k;
      replaced = true;
      break;
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Replaces the word, the blanks after it and the token by one fixed text, ignoring case. Blanks
// and at least one token character are both required, so "bearer" at the end of a sentence stays.
// "BEARER aB.1, next" becomes "Bearer <redacted>, next".
std::string hideBearer(const std::string& text) {
  const std::string low = lower(text);
  auto tokenChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '~' ||
           c == '-';
  };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (low.compare(i, 6, "bearer") == 0) {
      std::size_t j = i + 6;
      std::size_t blanks = j;
      while (blanks < text.size() && isSpaceChar(text[blanks])) ++blanks;
      std::size_t k = blanks;
      while (k < text.size() && tokenChar(low[k])) ++k;
      if (blanks > j && k > blanks) {
        out += "Bearer <redacted>";
        i = k;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

std::string authLogValue(const std::optional<std::string>& value) {
  if (!value) return "null";
  constexpr std::size_t kShown = 500;
  std::string text = hideCredentials(*value, '=', "&", "=");
  // Here ',' and '}' end a value, as in a printed map: "{code: 42, x: 1}" gives "{code:
  // <redacted>, x: 1}".
  text = hideCredentials(text, ':', ",}", ": ");
  text = hideBearer(text);
  // Counted in characters, so a cut never splits one.
  std::size_t end = 0;
  // `shown` counts characters while `end` moves in bytes. The filters have already run, so the
  // limit applies to the text that is logged.
  for (std::size_t shown = 0; end < text.size() && shown < kShown; ++shown) {
    end += utf8SequenceLength(static_cast<unsigned char>(text[end]));
  }
  // A text of exactly 500 characters ends with `end` at its size and gets no dots.
  if (end < text.size()) text = text.substr(0, end) + "...";
  return text;
}

}  // namespace veltaro
