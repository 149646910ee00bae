#pragma once

// The pieces of the phone swing list: the section bar, the filter bar, the result tile with its
// price map, and the market pulse card.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/swing/models/swing_card_spec.h"

namespace veltaro {

// Its segments are named `name` + label ("swing-section-Trend"); a second bar (the pinned one)
// takes a name of its own.
Gtk::Widget* swingSectionBar(SwingSection section, std::function<void(SwingSection)> onSelected,
                             const std::string& name = "swing-section-");

struct SwingFilterOption {
  std::string label;
  std::optional<int> count;
};
// One row of equal segments; `selected` out of range shows the first one selected.
// Its thumb slides from where the bar named `name` last stood (none: no slide).
Gtk::Widget* swingFilterBar(const std::vector<SwingFilterOption>& options, int selected,
                            std::function<void(int)> onSelected, const std::string& name = "");
// Moves a bar made by `swingFilterBar` to `selected` in place: its texts restyle and its thumb
// slides there; its taps then compare with the new selection.
void swingFilterBarSelect(Gtk::Widget* bar, int selected);

// The small vertical price map of a tile, 92 scaled high unless `height` says; it enters over
// 900 ms the first time `entryKey` is shown.
Gtk::Widget* swingPriceMap(double price, std::vector<SwingMapLevel> levels,
                           std::vector<SwingMapBand> bands,
                           std::optional<int> height = std::nullopt,
                           const std::string& entryKey = "");

// A result tile; held down it is drawn at 0.975 of its size, shrinking and growing back over
// 130 ms (ease-out). A completed tap gives a selection click, then runs `onTap`.
inline constexpr double kSwingTilePressScale = 0.975;
inline constexpr int kSwingTilePressMs = 130;
Gtk::Widget* swingResultTile(const SwingRow& row, std::function<void()> onTap, SwingBreakType type,
                             SwingSide side, double strongZoneDeparturePct);

// A place in a scrolling list that holds `estimatedHeight` and builds its content with `build`
// once it comes within a screen of the view (at once when `now`).
Gtk::Widget* swingLazyTile(std::function<Gtk::Widget*()> build, int estimatedHeight, bool now);

Gtk::Widget* swingMarketPulse(const SwingScanResult& result,
                              std::function<void(SwingSetup)> onOpen);

}  // namespace veltaro
