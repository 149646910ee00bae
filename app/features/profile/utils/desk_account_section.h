#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltaro {

struct DateTime;
struct UserModel;
enum class UserLevel;

// The sections of the desktop account window, in order.
enum class DeskAccountSection {
  profile,
  appearance,
  portfolio,
  notifications,
  security,
  support,
  about
};

struct DeskAccountSectionInfo {
  static std::string label(DeskAccountSection section);
  static std::string icon(DeskAccountSection section);  // Lucide name
  static const std::vector<DeskAccountSection>& all();
};

// The avatar's initials: the first letters of the first two words of the trimmed name, upper
// case; "?" when there are none.
std::string deskAccountInitials(const std::string& fullName);
// The name in the side pane: "Guest" without a user, "Your account" for a blank name, else the
// trimmed full name.
std::string deskAccountName(const UserModel* user);
// The trimmed text, or none when it is blank.
std::optional<std::string> deskAccountTrimmed(const std::optional<std::string>& text);
// "Mar 2025" (local time).
std::string deskAccountMonthYear(const DateTime& time);

// Opens the account window at `section`: the profile page for the profile section, the
// notification settings page for the notifications section and the settings page for the
// others. What the desktop top bar's avatar calls.
void openDeskAccountWindow(DeskAccountSection section = DeskAccountSection::profile);
// The section asked for by the last `openDeskAccountWindow` that the settings page has not
// taken yet (taking it clears it).
std::optional<DeskAccountSection> takeRequestedDeskAccountSection();

}  // namespace veltaro
