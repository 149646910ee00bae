#pragma once

// The building blocks shared by the profile and settings screens: menu sections of action
// tiles, and the press feedback of their targets.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

inline constexpr Color kProfileBrandGreen = Color::hex(0x009E72);
inline constexpr Color kProfileAmber = Color::hex(0xC98F0A);

// One menu entry.
struct ProfileMenuAction {
  std::string label;
  std::string subtitle;
  std::string icon;
  std::function<void()> onTap;
  std::optional<Color> accentColor;  // brand green when absent
  Gtk::Widget* trailing = nullptr;   // replaces the chevron
};

// A titled card of entries; every tile but the last has a divider under it.
Gtk::Widget* profileMenuSection(const std::string& title,
                                const std::vector<ProfileMenuAction>& actions);
Gtk::Widget* profileActionTile(const ProfileMenuAction& action, bool showDivider);
// The section title: capitals beside a short brand-green bar.
Gtk::Widget* profileSectionTitle(const std::string& title);
// A tap target over the whole of its child, which shrinks to `pressedScale` while held.
Gtk::Widget* pressableScale(Gtk::Widget* child, std::function<void()> onTap,
                            const std::string& name = {}, bool enabled = true,
                            double pressedScale = 0.98);

}  // namespace veltaro
