/*
 * Turns plain values into the choices and words a pick page shows: which picks pass the filters,
 * how many a choice would leave, the order of a price ladder, tones and labels. The functions
 * share no state and can be called in any order. The facet count runs on the same filter test that
 * selects the rows, so both follow one rule. Text and prices that can't be used lead to a plain
 * fallback instead of an error.
 */
#include "app/features/premium_content/utils/trade_lab_rules.h"

#include <cctype>
#include <sstream>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

bool tradeLabPasses(const std::vector<std::string>& values, const std::vector<std::string>& chosen,
                    std::optional<std::size_t> skip) {
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (skip && *skip == i) continue;
    if (chosen[i] == kTradeLabAll) continue;
    // A pick with fewer values than filters fails a chosen filter instead of being read past its
    // end; surplus values are ignored.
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
    // The filter skipped above is tested here against `choice` instead of the current selection.
    // With "A" chosen, the count for "B" therefore tells how many picks a switch to "B" would
    // show.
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
    // The test also drops NaN, which would break the ordering that the sort needs.
    if (prices[i] > 0) levels.push_back(i);
  }
  std::stable_sort(levels.begin(), levels.end(),
                   [&](std::size_t a, std::size_t b) { return prices[a] > prices[b]; });
  std::vector<std::optional<std::size_t>> out;
  // Without a usable reference the row counts as placed, so neither the loop nor the tail adds it.
  // Prices {90, 0, 120, 100} with reference 100 give {2, 3, none, 0}: a level equal to the
  // reference stays above it.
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
  // 5 gives {2, 2, 1}, so the entries add up to `count`.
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

std::string tradeLabSentence(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  // Splitting on whitespace means that runs of spaces come out as one; text of whitespace alone is
  // returned unchanged below.
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty() || words.front().empty()) return text;
  std::string out = words.front();
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string w = words[i];
    std::string upper = w;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!(w.size() >= 2 && w == upper)) {
      for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    out += " " + w;
  }
  return out;
}

std::string tradeLabPlural(std::size_t count, const std::string& one, const std::string& many) {
  if (count == 1) return "1 " + one;
  return std::to_string(count) + " " + many;
}

bool tradeLabReached(double level, double ref, bool resistance) {
  // The negated tests make NaN count as not reached as well. With a reference of 105, a resistance
  // at 100 is reached and a support at 100 is not.
  if (!(level > 0) || !(ref > 0)) return false;
  return resistance ? level <= ref : level >= ref;
}

Color tradeLabTrendColor(const DeskPalette& palette, const std::string& trend) {
  if (trend == "Uptrend") return palette.gain;
  if (trend == "Downtrend") return palette.loss;
  return palette.info;
}

Color tradeLabStageColor(const DeskPalette& palette, const std::string& stage) {
  if (stage == "Fresh Breakout") return palette.gain;
  if (stage == "Pullback in Progress") return palette.warning;
  if (stage == "Extended After Breakout") return palette.purple;
  return palette.info;
}

std::optional<TradeLabFreshness> tradeLabFreshness(const std::optional<MarketSummary>& summary,
                                                   const std::optional<MarketIndexModel>& nepse) {
  using namespace std::chrono;
  const bool open = summary && summary->marketStatus == "open";
  std::optional<std::string> label;
  // A time that can't be parsed ends up in the summary branch, just like an absent index.
  if (const auto at = nepse ? MarketTime::parse(nepse->generatedTime) : std::nullopt) {
    // The desktop formats show the moment on Nepal's clock.
    const DeskTime wall = time_point_cast<system_clock::duration>(round<minutes>(*at));
    label = open ? DeskFormat::time(wall) : DeskFormat::day(wall);
  } else if (summary && summary->asOf && !summary->asOf->empty()) {
    label = summary->asOf;
  }
  if (!summary && !label) return std::nullopt;
  // A summary without any time still gives a pill, with an empty label.
  return TradeLabFreshness{.live = open, .label = label.value_or("")};
}

}  // namespace veltaro
