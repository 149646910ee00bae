// Sentences start-up has for the user (something it had to do that the user should know), kept
// until the root view is on screen and shows them.
#pragma once

#include <string>
#include <vector>

namespace veltaro {

// The embedded cloud's database could not be read and was replaced by a clean one.
inline constexpr const char* kLocalAccountDataResetNotice =
    "Local account data on this computer could not be read and was reset. Please sign in again.";

void addStartupNotice(std::string text);
// The notices not shown yet, oldest first; they are forgotten.
std::vector<std::string> takeStartupNotices();

}  // namespace veltaro
