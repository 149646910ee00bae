#include "app/shell/desktop/desk_status_bar_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltaro {

DeskStatusBarLayout deskStatusBarLayout(double width, bool hasSummary, std::size_t indexCount) {
  DeskStatusBarLayout layout;
  layout.breadth = hasSummary && width >= 320;
  layout.full = hasSummary && width >= 470;
  double reserved = layout.breadth ? 290 : 170;
  if (layout.full) reserved += 150;
  const int extra = std::clamp(static_cast<int>(std::floor((width - reserved) / 175)), 0, 3);
  layout.chips = indexCount == 0 ? 0 : std::min<int>(extra + 1, static_cast<int>(indexCount));
  return layout;
}

std::vector<MarketIndexModel> deskMainIndices(const std::vector<MarketIndexModel>& indices,
                                              const std::optional<MarketIndexModel>& nepse) {
  std::vector<MarketIndexModel> out = indices;
  if (nepse) {
    std::stable_sort(out.begin(), out.end(),
                     [&](const auto& a, const auto& b) { return (a == *nepse) && !(b == *nepse); });
  }
  if (out.size() > 4) out.resize(4);
  return out;
}

std::string deskIndexChipName(const std::string& name) {
  std::string out = name;
  if (out.size() >= 5) {
    std::string tail = out.substr(out.size() - 5);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == "index") out.resize(out.size() - 5);
  }
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> deskBadgeText(int count) {
  if (count < 1) return std::nullopt;
  if (count >= 10) return "9+";
  return std::to_string(count);
}

ThemeMode deskThemeToggleTarget(ThemeMode mode, bool effectivelyDark) {
  if (mode == ThemeMode::dark) return ThemeMode::light;
  if (mode == ThemeMode::system && effectivelyDark) return ThemeMode::light;
  return ThemeMode::dark;
}

}  // namespace veltaro
