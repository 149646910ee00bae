// The greeting after an interactive sign-in or sign-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"

namespace veltaro {

// The first word of the user's trimmed full name; none for no user, an empty name or a name
// that holds an "@" (an address used as a name).
std::optional<std::string> firstNameOf(const std::optional<UserModel>& user);

// "Welcome to Veltaro, <first name>! 🎉" for a new account, "Welcome back, <first name>! 👋"
// for a returning user; without a first name "Welcome to Veltaro! 🎉" and "Welcome back! 👋".
std::string welcomeMessage(bool isNewUser, const std::optional<UserModel>& user);

// Whether the account was created at most 120 seconds before `nowMicros` (then a social sign-in
// counts as a sign-up).
bool isFreshlyCreated(const std::optional<UserModel>& user, std::int64_t nowMicros);

}  // namespace veltaro
