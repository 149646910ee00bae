#include "app/features/desk_scanners/kit/trade_lab_rules.h"

namespace veltaro {

bool tradeLabPasses(const std::vector<std::string>& values, const std::vector<std::string>& chosen,
                    std::optional<std::size_t> skip) {
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (skip && *skip == i) continue;
    if (chosen[i] == kTradeLabAll) continue;
    if (i >= values.size() || values[i] != chosen[i]) return false;
  }
  return true;
}

std::size_t tradeLabFacetCount(const std::vector<std::vector<std::string>>& picks,
                               const std::vector<std::string>& chosen, std::size_t filter,
                               const std::string& choice) {
  std::size_t count = 0;
  for (const auto& values : picks) {
    if (!tradeLabPasses(values, chosen, filter)) continue;
    if (choice != kTradeLabAll && (filter >= values.size() || values[filter] != choice)) continue;
    ++count;
  }
  return count;
}

std::string tradeLabCountText(std::size_t shown, std::size_t total,
                              const std::function<std::string(std::size_t)>& countLabel) {
  if (shown == total) return countLabel(total);
  return std::to_string(shown) + " of " + countLabel(total);
}

}  // namespace veltaro
