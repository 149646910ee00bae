#include "app/features/desk_scanners/kit/trade_lab_rules.h"

#include <algorithm>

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

std::vector<std::optional<std::size_t>> tradeLabLadderOrder(const std::vector<double>& prices,
                                                            double refPrice) {
  std::vector<std::size_t> levels;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    if (prices[i] > 0) levels.push_back(i);
  }
  std::stable_sort(levels.begin(), levels.end(),
                   [&](std::size_t a, std::size_t b) { return prices[a] > prices[b]; });
  std::vector<std::optional<std::size_t>> out;
  bool placed = refPrice <= 0;
  for (std::size_t i : levels) {
    if (!placed && prices[i] < refPrice) {
      out.push_back(std::nullopt);
      placed = true;
    }
    out.push_back(i);
  }
  if (!placed) out.push_back(std::nullopt);
  return out;
}

std::vector<std::size_t> tradeLabStatRows(std::size_t count) {
  if (count <= 3) return count == 0 ? std::vector<std::size_t>{} : std::vector<std::size_t>{count};
  std::vector<std::size_t> rows(count / 2, 2);
  if (count % 2 == 1) rows.push_back(1);
  return rows;
}

TradeLabScoreTone tradeLabScoreTone(int score) {
  if (score >= 4) return TradeLabScoreTone::gain;
  if (score == 3) return TradeLabScoreTone::brand;
  if (score == 2) return TradeLabScoreTone::warning;
  return TradeLabScoreTone::loss;
}

}  // namespace veltaro
