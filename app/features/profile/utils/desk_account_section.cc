#include "app/features/profile/utils/desk_account_section.h"
#include "app/core/utils/text.h"

#include <cctype>
#include <ctime>

#include "app/core/models/user_model.h"
#include "app/core/router/app_routes.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

std::optional<DeskAccountSection>& requestedSection() {
  static std::optional<DeskAccountSection> section;
  return section;
}

bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first character (a whole UTF-8 sequence) of `word`, upper-cased when it is ASCII.
std::string firstLetter(const std::string& word) {
  const unsigned char lead = static_cast<unsigned char>(word[0]);
  const std::size_t length = utf8SequenceLength(lead);
  std::string out = word.substr(0, length);
  if (length == 1) out[0] = static_cast<char>(std::toupper(lead));
  return out;
}

}  // namespace

std::string DeskAccountSectionInfo::label(DeskAccountSection section) {
  switch (section) {
    case DeskAccountSection::profile:
      return "Profile";
    case DeskAccountSection::appearance:
      return "Appearance";
    case DeskAccountSection::portfolio:
      return "Portfolio";
    case DeskAccountSection::notifications:
      return "Notifications";
    case DeskAccountSection::security:
      return "Devices & Security";
    case DeskAccountSection::support:
      return "Support";
    case DeskAccountSection::about:
      break;
  }
  return "About";
}

std::string DeskAccountSectionInfo::icon(DeskAccountSection section) {
  switch (section) {
    case DeskAccountSection::profile:
      return "user-round";
    case DeskAccountSection::appearance:
      return "palette";
    case DeskAccountSection::portfolio:
      return "briefcase";
    case DeskAccountSection::notifications:
      return "bell";
    case DeskAccountSection::security:
      return "shield-check";
    case DeskAccountSection::support:
      return "life-buoy";
    case DeskAccountSection::about:
      break;
  }
  return "info";
}

const std::vector<DeskAccountSection>& DeskAccountSectionInfo::all() {
  static const std::vector<DeskAccountSection> sections = {
      DeskAccountSection::profile,   DeskAccountSection::appearance,
      DeskAccountSection::portfolio, DeskAccountSection::notifications,
      DeskAccountSection::security,  DeskAccountSection::support,
      DeskAccountSection::about};
  return sections;
}

std::string deskAccountInitials(const std::string& fullName) {
  std::string out;
  int words = 0;
  std::size_t i = 0;
  while (i < fullName.size() && words < 2) {
    while (i < fullName.size() && isSpace(fullName[i])) ++i;
    if (i >= fullName.size()) break;
    std::size_t end = i;
    while (end < fullName.size() && !isSpace(fullName[end])) ++end;
    out += firstLetter(fullName.substr(i, end - i));
    ++words;
    i = end;
  }
  return out.empty() ? "?" : out;
}

std::string deskAccountName(const UserModel* user) {
  if (user == nullptr) return "Guest";
  const std::string name = trimmed(user->fullName);
  return name.empty() ? "Your account" : name;
}

std::optional<std::string> deskAccountTrimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = trimmed(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

std::string deskAccountMonthYear(const DateTime& time) {
  const std::time_t t = static_cast<std::time_t>(time.microsecondsSinceEpoch / 1000000);
  const std::tm tm = MarketTime::fields(t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%b %Y", &tm);
  return buf;
}

void openDeskAccountWindow(DeskAccountSection section) {
  switch (section) {
    case DeskAccountSection::profile:
      ProfileRoute().push();
      return;
    case DeskAccountSection::notifications:
      NotificationSettingsRoute().push();
      return;
    default:
      requestedSection() = section;
      SettingsRoute().push();
  }
}

std::optional<DeskAccountSection> takeRequestedDeskAccountSection() {
  auto section = requestedSection();
  requestedSection().reset();
  return section;
}

}  // namespace veltaro
