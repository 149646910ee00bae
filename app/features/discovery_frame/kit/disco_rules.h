#pragma once

// What the discovery pages decide without a display: which columns fit a results area and where
// the spacers go, the row-click rule with its keyboard activation, the selected row, the market
// freshness pill and the small texts the pages share.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/kit/desk_scan_rules.h"

namespace veltaro {

struct MarketSummary;

// A candidate column: its fixed width (none: flexible, counted as `minWidth`), whether it is
// numeric, and its drop priority (0 never drops; the highest drops first, the rightmost on a tie).
struct DiscoFitSpec {
  std::optional<double> width;
  bool numeric = false;
  int priority = 0;
  double minWidth = 0;
};
// One column of a fitted table: the candidate's index, with a 16 px spacer before it when
// `gapBefore`.
struct DiscoFitted {
  std::size_t index = 0;
  bool gapBefore = false;
  bool operator==(const DiscoFitted&) const = default;
};
inline constexpr double kDiscoGap = 16;
// The columns that fit `maxWidth`: 24 plus every column's width plus a gap before each
// non-numeric column that follows a fixed one of at least 60 px; while that is wider than the
// area, the droppable column of the highest priority goes.
std::vector<DiscoFitted> discoFitIndices(double maxWidth, const std::vector<DiscoFitSpec>& cols);
// The width the fitted columns count.
double discoFitWidth(const std::vector<DiscoFitSpec>& cols, const std::vector<DiscoFitted>& kept);
// The least width of a table of `cols`: the columns never dropped, with their gaps.
double discoLeastWidth(const std::vector<DiscoFitSpec>& cols);

// The frame's panes at a frame width, for results that need `leastTable` px whole (0: any width
// will do). The filter pane starts at 264 px; where the results beside the inspector would be
// narrower than they need, it gives up to 44 px of that, and where even its least 220 px leave
// them too little, the inspector gives way (the narrow frame's preview dialog takes its place).
struct DiscoPanes {
  double side = 264;
  bool inspector = true;
  bool operator==(const DiscoPanes&) const = default;
};
inline constexpr double kDiscoSideWidth = 264;
inline constexpr double kDiscoLeastSide = 220;
inline constexpr double kDiscoInspectorWidth = 360;
// The results' 20 px margins on either side.
inline constexpr double kDiscoBodyMargins = 40;
DiscoPanes discoPanes(double frameWidth, double leastTable);

// The click rule of the discovery tables. An activation that follows no pointer release over
// the results (none within 500 ms) came from the keyboard or the page: it selects and opens at
// once. Otherwise a second click on the same row within 350 ms opens it; any other click
// selects, and in a narrow frame previews 350 ms later.
class DiscoClickRule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPointerWindow{500};
  struct Outcome {
    bool open = false;
    bool selectionChanged = false;
    bool preview = false;
  };
  void pointerUp(Clock::time_point at) { lastPointerUp_ = at; }
  Outcome tap(const std::string& key, Clock::time_point now, bool wide,
              std::optional<std::string>& selected);

 private:
  DeskRowClickRule rule_;
  std::optional<Clock::time_point> lastPointerUp_;
};

// The row the frame shows as selected: the first with the selected key; without one, the first
// row when wide, else none. The selected key is kept, so a row that comes back is selected again.
std::optional<std::size_t> discoSelectedIndex(const std::vector<std::string>& keys,
                                              const std::optional<std::string>& selectedKey,
                                              bool wide);

// The header pill of a page that follows the market: none, or a live or clock pill with an
// optional label.
struct DiscoFreshness {
  bool live = false;
  std::string label;
  bool operator==(const DiscoFreshness&) const = default;
};
std::optional<DiscoFreshness> discoFreshnessOf(const std::string& marketStatus,
                                               const std::optional<std::string>& asOf);
std::optional<DiscoFreshness> discoMarketFreshnessOf(const std::optional<MarketSummary>& summary);

// A bar's fill: not a number is 0, the rest clamped to 0..1.
double discoBarFraction(double fraction);
// A rank's text: "-" below 1.
std::string discoRankText(int rank);

// A backend date text for a table: "-" when missing or blank, a yyyy-mm-dd date as
// `DeskFormat::date` (with the year only outside the current one), any other text unchanged.
std::string discoDateText(const std::optional<std::string>& text);
// Two decimals and "%": 12.5 -> "12.50%".
std::string discoPercent2(double value);

}  // namespace veltaro
