#pragma once

// The line icons of the desktop kit, by their Lucide names.

namespace veltaro::desk_icons {

inline constexpr const char* kSortAscending = "chevron-up";
inline constexpr const char* kSortDescending = "chevron-down";
inline constexpr const char* kViewAll = "chevron-right";
inline constexpr const char* kCheck = "check";
inline constexpr const char* kAlert = "cloud-off";
inline constexpr const char* kRising = "trending-up";
inline constexpr const char* kFalling = "trending-down";
inline constexpr const char* kSearch = "search";
inline constexpr const char* kDropdown = "chevrons-up-down";
inline constexpr const char* kClose = "x";
inline constexpr const char* kOpen = "arrow-up-right";
inline constexpr const char* kWatchlist = "star";
inline constexpr const char* kPriceAlert = "bell-plus";
inline constexpr const char* kAsOf = "calendar";
inline constexpr const char* kReset = "rotate-ccw";
// The two refresh icons; an icon button showing either registers as a refresh target.
inline constexpr const char* kRefresh = "refresh-cw";
inline constexpr const char* kRefreshAlt = "rotate-cw";

}  // namespace veltaro::desk_icons
