// The rules of the sign-in, sign-up, reset and add-e-mail forms. Each gives the message shown
// under its field, or none when the text is valid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/utils/text.h"

namespace veltaro {

using ValidationMessage = std::optional<std::string>;

// Whether `text` is an address of the form "name@label.tld": the name of letters, digits,
// "_", "-" and "."; one or more labels of letters, digits, "_" and "-" each followed by a dot;
// a last label of 2 to 4 such characters. Nothing is trimmed.
bool isValidEmailAddress(std::string_view text);

struct AuthValidators {
  // Sign-up full name: at least 2 characters once trimmed.
  static ValidationMessage name(std::string_view text);
  // E-mail as typed (not trimmed), on the sign-in page and the forgot-password sheet.
  static ValidationMessage email(std::string_view text);
  // E-mail of the add-e-mail sheet: checked trimmed.
  static ValidationMessage trimmedEmail(std::string_view text);
  // Sign-in and sign-up password: at least 6 characters.
  static ValidationMessage password(std::string_view text);
  // Confirmation of the sign-up password: equal to `password`.
  static ValidationMessage confirmPassword(std::string_view text, std::string_view password);
  // New password of a reset link: at least 8 characters.
  static ValidationMessage newPassword(std::string_view text);
  // Confirmation of the new password: equal to `newPassword`.
  static ValidationMessage confirmNewPassword(std::string_view text, std::string_view newPassword);
};

}  // namespace veltaro
