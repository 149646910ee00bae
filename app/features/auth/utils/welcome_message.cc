/*
 * Derives the greeting from the profile name and tells a new account from an older one by its
 * creation time.
 */
#include "app/features/auth/utils/welcome_message.h"

#include "app/features/auth/utils/auth_validators.h"

namespace veltaro {

std::optional<std::string> firstNameOf(const std::optional<UserModel>& user) {
  if (!user) return std::nullopt;
  const std::string name = trimmed(user->fullName);
  if (name.empty() || name.find('@') != std::string::npos) return std::nullopt;
  const std::size_t end = name.find_first_of(" \t\r\n\f\v");
  // Without whitespace `end` is npos and the whole name is taken: "Ana Maria" gives "Ana", and
  // "Ana" stays "Ana".
  std::string first = name.substr(0, end);
  if (first.empty()) return std::nullopt;
  return first;
}

std::string welcomeMessage(bool isNewUser, const std::optional<UserModel>& user) {
  const auto first = firstNameOf(user);
  if (isNewUser) {
    return first ? "Welcome to Veltaro, " + *first + "! \U0001F389"
                 : "Welcome to Veltaro! \U0001F389";
  }
  return first ? "Welcome back, " + *first + "! \U0001F44B" : "Welcome back! \U0001F44B";
}

bool isFreshlyCreated(const std::optional<UserModel>& user, std::int64_t nowMicros) {
  if (!user || !user->createdAt) return false;
  // In microseconds, so exactly 120 s still counts; a creation time ahead of `nowMicros` gives a
  // negative difference and counts too.
  return nowMicros - user->createdAt->microsecondsSinceEpoch <= 120'000'000;
}

}  // namespace veltaro
