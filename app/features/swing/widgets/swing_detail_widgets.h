#pragma once

// The pieces of the swing detail page: the verdict words and card, the trend track, the
// structure ladder, the price ladder, the "Room", "Pattern" and "Moves" tabs, the chart with its
// period and layer chips, and the why card.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async_value.h"
#include "app/core/theme/color.h"
#include "app/features/charts/models/candle.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/models/swing_chart_model.h"

namespace veltaro {

struct CandleChartMemory;

// "Climbing steadily", "Turning upward", "Holding a range", ...
std::string swingVerdictWords(SwingTrend trend, std::int64_t confirmations);
std::string swingTrendIcon(SwingTrend trend);
// Volume and day's-move words of a move card.
std::string swingVolumeWord(double ratio);
std::string swingDayMoveWord(double atr);

// Both enter over 900 ms the first time `entryKey` is shown (always without a key). A track shown
// again under its key with another trend moves its knob from where it rested to the new stop.
Gtk::Widget* swingTrendTrack(SwingTrend trend, std::int64_t confirmations, int height = 74,
                             const std::string& entryKey = "");
// Where the knob of a track shown under `key` with its knob bound for `target` starts: 0.5
// ("Unsettled") the first time or without a key, else where the key's knob last rested.
double swingTrackStart(const std::string& key, double target);
Gtk::Widget* swingStructureLadder(const std::vector<SwingPoint>& points, int height = 120,
                                  const std::string& entryKey = "");

struct LadderLevel {
  double price = 0;
  std::string label;
  Color color;
  bool dashed = false;
};
struct LadderBand {
  double low = 0;
  double high = 0;
  Color color;
  std::string label;
  double strength = 1;
};
// Enters over 950 ms the first time `entryKey` is shown (always without a key).
Gtk::Widget* swingPriceLadder(double price, std::vector<LadderLevel> levels,
                              std::vector<LadderBand> bands, int height = 240,
                              const std::string& entryKey = "");

Gtk::Widget* swingVerdictCard(const SwingAnalysis& analysis, std::optional<double> change);
Gtk::Widget* swingWhyCard(const SwingRow& row, SwingSide side, SwingBreakType type);
Gtk::Widget* swingRoomSection(const SwingAnalysis& analysis);
Gtk::Widget* swingTurnsSection(const SwingAnalysis& analysis);
Gtk::Widget* swingMovesSection(const SwingAnalysis& analysis);

// The chart's period and layers, kept by the page across rebuilds.
struct SwingChartChoice {
  SwingChartPeriod period = SwingChartPeriod::sixMonths;
  std::optional<SwingChartLayers> layers;  // none: not yet set from the setup
  std::shared_ptr<CandleChartMemory> memory;
  SwingChartPeriod memoryPeriod = SwingChartPeriod::sixMonths;
};

// The chart area: spinner, failure, empty or the candle chart with the swing overlay.
Gtk::Widget* swingChartArea(const SwingAnalysis& analysis, const AsyncValue<CandleSeries>& candles,
                            std::optional<double> focusPrice, SwingChartChoice& choice,
                            std::function<void()> onRetry, int height);
// The layer chips; a tap flips its layer and calls `changed`.
Gtk::Widget* swingLayerChips(const SwingAnalysis& analysis, SwingChartChoice& choice,
                             std::function<void()> changed);
// The phone chart card: period chips, the chart and the layer chips.
Gtk::Widget* swingChartCard(const SwingAnalysis& analysis, const AsyncValue<CandleSeries>& candles,
                            std::optional<double> focusPrice, SwingChartChoice& choice,
                            std::function<void()> onRetry, std::function<void()> changed);

}  // namespace veltaro
