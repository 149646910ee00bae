#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {

class ProviderContainer;

struct DeskSidebarProps {
  bool collapsed = false;
  std::optional<std::string> activeId;
  std::function<void()> onToggleCollapsed;
  std::function<void()> onOpenSettings;
  std::function<void()> onOpenProfile;
  // The signed-in user's name ("Your account" when blank) and e-mail.
  std::string userName;
  std::string userEmail;
  // The address of the user's photo, shown in place of the initials when it loads.
  std::string userPhotoUrl;
};

// The desktop side rail: brand row, the groups "Market", "Trading Desk" and "Tools", and the
// settings and account footer. 236 px wide, 72 px collapsed (icons with tooltips).
Gtk::Widget* buildDeskSidebar(ProviderContainer& container, const DeskSidebarProps& props);

// Initials of a name: the first letters of its first two words, upper-cased ("?" for none).
std::string deskInitials(const std::string& name);

}  // namespace veltaro
