/*
 * Decides, from plain values and without touching a widget, which columns and panes fit a width,
 * what activating a row does, which row counts as selected, and how ranks, dates and percentages
 * read. The column functions build on one another: one loop drops columns until the counted width
 * fits, and the least width of a table is that same loop run at zero width. That least width can
 * then feed the pane decision as the room the results need. Only the click rule carries state from
 * one call to the next, so its pointer releases have to be reported before the taps they cause.
 */
#include "app/features/discovery_frame/kit/disco_rules.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/market/models/market_summary.h"

namespace veltaro {

namespace {

// A gap depends on the left neighbour among the kept columns, so this runs again after each drop.
// With numeric columns of 80 and 50 px before a text column, the text has no gap; once the 50 goes
// it follows the 80 and gains 16 px, so the drop frees only 34.
std::vector<DiscoFitted> withGaps(const std::vector<DiscoFitSpec>& cols,
                                  const std::vector<std::size_t>& kept) {
  std::vector<DiscoFitted> out;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const DiscoFitSpec& c = cols[kept[k]];
    bool gap = false;
    if (k > 0 && !c.numeric) {
      const DiscoFitSpec& before = cols[kept[k - 1]];
      // A flexible neighbour has no width, counts as 0 here and so never causes a gap, whatever
      // its minWidth.
      gap = before.width.value_or(0) >= 60;
    }
    out.push_back({.index = kept[k], .gapBefore = gap});
  }
  return out;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// A fixed 80 px column followed by a flexible text column of least width 120 counts 24 + 80 + 16 +
// 120 = 240.
double discoFitWidth(const std::vector<DiscoFitSpec>& cols, const std::vector<DiscoFitted>& kept) {
  double total = 24;
  for (const DiscoFitted& f : kept) {
    total += cols[f.index].width.value_or(cols[f.index].minWidth);
    if (f.gapBefore) total += kDiscoGap;
  }
  return total;
}

double discoLeastWidth(const std::vector<DiscoFitSpec>& cols) {
  return discoFitWidth(cols, discoFitIndices(0, cols));
}

DiscoPanes discoPanes(double frameWidth, double leastTable) {
  DiscoPanes out;
  // Beside the inspector (and its divider) and the side pane's handle.
  const double besides = kDiscoInspectorWidth + 1 + kDeskSplitHandle;
  // For a leastTable of 500 this is 540, so the inspector needs a frame of 220 + 361 + 540 = 1121
  // px plus the handle, or kDeskSideInspectorFrom if that is more. At 1121 plus the handle the
  // side pane gets 220, and 44 px further on its full 264.
  const double need = leastTable > 0 ? leastTable + kDiscoBodyMargins : 0;
  out.inspector = frameWidth >= std::max(kDeskSideInspectorFrom, kDiscoLeastSide + besides + need);
  if (out.inspector && need > 0) {
    out.side = std::clamp(frameWidth - besides - need, kDiscoLeastSide, kDiscoSideWidth);
  }
  return out;
}

std::vector<DiscoFitted> discoFitIndices(double maxWidth, const std::vector<DiscoFitSpec>& cols) {
  std::vector<std::size_t> kept(cols.size());
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
  std::vector<DiscoFitted> fitted = withGaps(cols, kept);
  while (discoFitWidth(cols, fitted) > maxWidth) {
    std::optional<std::size_t> drop;  // place in `kept`
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const int priority = cols[kept[k]].priority;
      if (priority == 0) continue;
      // The >= lets a later column replace an equal one: of priorities 1, 2, 2 the third column
      // goes first.
      if (!drop || priority >= cols[kept[*drop]].priority) drop = k;
    }
    // Only columns of priority 0 are left, so the result may be wider than maxWidth.
    if (!drop) break;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(*drop));
    fitted = withGaps(cols, kept);
  }
  return fitted;
}

DiscoClickRule::Outcome DiscoClickRule::tap(const std::string& key, Clock::time_point now,
                                            bool wide, std::optional<std::string>& selected) {
  // A release exactly 500 ms old already counts as none. This path bypasses rule_, which therefore
  // learns nothing of the activation.
  if (!lastPointerUp_ || now - *lastPointerUp_ >= kPointerWindow) {
    Outcome out{.open = true};
    if (selected != key) {
      selected = key;
      out.selectionChanged = true;
    }
    return out;
  }
  const DeskRowClickRule::Outcome o = rule_.tap(key, now, wide, selected);
  return {.open = o.open, .selectionChanged = o.selectionChanged, .preview = o.preview};
}

std::optional<std::size_t> discoSelectedIndex(const std::vector<std::string>& keys,
                                              const std::optional<std::string>& selectedKey,
                                              bool wide) {
  if (keys.empty()) return std::nullopt;
  if (selectedKey) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == *selectedKey) return i;
    }
  }
  // Also reached when the selected key is not among the rows; the caller's key stays as it was.
  if (wide) return 0;
  return std::nullopt;
}

std::optional<DiscoFreshness> discoFreshnessOf(const std::string& marketStatus,
                                               const std::optional<std::string>& asOf) {
  const std::string text = trim(asOf.value_or(""));
  // An open market gets a pill even without a time, then with an empty label. Every other status
  // needs some text left to show.
  if (marketStatus == "open") {
    static const std::regex clock(R"(\d{1,2}:\d{2} ?[AaPp][Mm])");
    std::smatch m;
    if (std::regex_search(text, m, clock)) return DiscoFreshness{.live = true, .label = m.str()};
    return DiscoFreshness{.live = true};
  }
  if (text.empty()) return std::nullopt;
  static const std::regex isoDate(R"(\d{4}-\d{2}-\d{2})");
  std::string label;
  if (std::regex_search(text, isoDate)) {
    label = DeskFormat::dataDate(text);
  } else {
    // Takes the comma along with the time: "Mar 5, 2024, 3:45 PM" becomes "Mar 5, 2024", while a
    // bare "3:45 PM" leaves nothing and gives no pill.
    static const std::regex timePiece(R"(,?\s*\d{1,2}:\d{2} ?[AaPp][Mm])");
    label = trim(std::regex_replace(text, timePiece, ""));
  }
  if (label.empty()) return std::nullopt;
  return DiscoFreshness{.live = false, .label = label};
}

std::optional<DiscoFreshness> discoMarketFreshnessOf(const std::optional<MarketSummary>& summary) {
  if (!summary) return std::nullopt;
  return discoFreshnessOf(summary->marketStatus, summary->asOf);
}

double discoBarFraction(double fraction) {
  // Tested first because clamp would hand a NaN back unchanged.
  if (std::isnan(fraction)) return 0;
  return std::clamp(fraction, 0.0, 1.0);
}

std::string discoRankText(int rank) {
  return rank < 1 ? "-" : std::to_string(rank);
}

std::string discoDateText(const std::optional<std::string>& text) {
  const std::string t = trim(text.value_or(""));
  if (t.empty()) return "-";
  static const std::regex day(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  // The whole text must be a date, so one with a time behind it is returned as it came, only
  // trimmed. The same goes for a date localDate gives no value for.
  if (std::regex_match(t, m, day)) {
    if (const auto at = DeskFormat::localDate(std::stoi(m[1].str()), std::stoi(m[2].str()),
                                              std::stoi(m[3].str()))) {
      return DeskFormat::date(*at);
    }
  }
  return t;
}

std::string discoPercent2(double value) {
  // The value is already in percent and is not multiplied; an infinite or NaN one prints as 0.00%.
  return plainFixed(std::isfinite(value) ? value : 0.0, 2) + "%";
}

}  // namespace veltaro
