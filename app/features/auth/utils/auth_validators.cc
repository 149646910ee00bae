/*
 * Checks form fields and answers with the sentence to show, or with nothing when the text passes.
 * Each validator tests for empty text first, so an untouched field gets its own prompt instead of
 * a format or length error. The checks keep no state, and minimum lengths are counted in
 * characters through one helper.
 */
#include "app/features/auth/utils/auth_validators.h"

#include <cstddef>
#include <vector>

namespace veltaro {

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Characters, not bytes: continuation bytes of UTF-8 are not counted.
std::size_t characterCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    // Continuation bytes have the form 10xxxxxx: "é" is C3 A9, so only C3 counts and the result is
    // 1.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

bool isValidEmailAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  for (char c : text.substr(0, at)) {
    if (!isWordChar(c) && c != '-' && c != '.') return false;
  }
  std::string_view domain = text.substr(at + 1);
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  // Running one step past the last character closes the final label too: "site.com" gives "site"
  // and "com", while "site..com" yields an empty label that is refused below.
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i == domain.size() || domain[i] == '.') {
      labels.push_back(domain.substr(start, i - start));
      start = i + 1;
    } else if (!isWordChar(domain[i]) && domain[i] != '-') {
      return false;  // also a second '@'
    }
  }
  if (labels.size() < 2) return false;
  for (std::string_view label : labels) {
    if (label.empty()) return false;
  }
  return labels.back().size() >= 2 && labels.back().size() <= 4;
}

ValidationMessage AuthValidators::name(std::string_view text) {
  if (text.empty()) return "Please enter your full name";
  // Blanks around the name do not count: " A " passes the empty test but has only one character
  // left.
  if (characterCount(trimmed(text)) < 2) return "Name must be at least 2 characters";
  return std::nullopt;
}

ValidationMessage AuthValidators::email(std::string_view text) {
  if (text.empty()) return "Please enter your email";
  if (!isValidEmailAddress(text)) return "Please enter a valid email";
  return std::nullopt;
}

// Accepts an address with blanks around it, which email() refuses. Only a message is returned, so
// the caller must trim the value itself before using it.
ValidationMessage AuthValidators::trimmedEmail(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty()) return "Please enter your email";
  if (!isValidEmailAddress(t)) return "Please enter a valid email";
  return std::nullopt;
}

ValidationMessage AuthValidators::password(std::string_view text) {
  if (text.empty()) return "Please enter your password";
  // Nothing is trimmed here, so blanks count towards the minimum.
  if (characterCount(text) < 6) return "Password must be at least 6 characters";
  return std::nullopt;
}

ValidationMessage AuthValidators::confirmPassword(std::string_view text,
                                                  std::string_view password) {
  if (text.empty()) return "Please confirm your password";
  if (text != password) return "Passwords do not match";
  return std::nullopt;
}

ValidationMessage AuthValidators::newPassword(std::string_view text) {
  if (text.empty()) return "Please enter a new password";
  if (characterCount(text) < 8) return "Password must be at least 8 characters";
  return std::nullopt;
}

ValidationMessage AuthValidators::confirmNewPassword(std::string_view text,
                                                     std::string_view newPassword) {
  if (text.empty()) return "Please confirm your password";
  if (text != newPassword) return "Passwords do not match";
  return std::nullopt;
}

}  // namespace veltaro
