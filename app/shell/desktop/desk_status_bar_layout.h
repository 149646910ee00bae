#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/notifiers/theme_notifier.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// What fits in the status bar's remaining width: the breadth (from 320 px), the turnover with
// it (from 470 px) and up to three index chips beyond the first, one per 175 px.
struct DeskStatusBarLayout {
  bool breadth = false;
  bool full = false;
  int chips = 0;
  bool operator==(const DeskStatusBarLayout&) const = default;
};
DeskStatusBarLayout deskStatusBarLayout(double width, bool hasSummary, std::size_t indexCount);

// The NEPSE index first (the others keep their order), the first four.
std::vector<MarketIndexModel> deskMainIndices(const std::vector<MarketIndexModel>& indices,
                                              const std::optional<MarketIndexModel>& nepse);
// An index name without its trailing "Index" ("Banking SubIndex" -> "Banking Sub").
std::string deskIndexChipName(const std::string& name);

// The unread badge's text: none below 1, "9+" from 10.
std::optional<std::string> deskBadgeText(int count);
// The theme the top bar's theme button stores: light when the theme in use is dark, else dark.
ThemeMode deskThemeToggleTarget(ThemeMode mode, bool effectivelyDark);

}  // namespace veltaro
