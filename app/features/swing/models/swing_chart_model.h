#pragma once

// What the swing chart overlay knows without drawing: its layers, the bar of an analysis date,
// the notes of a bar, the prices the chart must keep in view, and the focus test.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/candle.h"
#include "app/features/swing/models/swing_models.h"

namespace veltaro {

struct SwingChartLayers {
  bool turns = true;
  bool zones = true;
  bool lines = true;
  bool moves = true;
  bool oldZones = false;

  // Turns, zones and lines; for the setups whose story is structure.
  static SwingChartLayers structure() { return {true, true, true, false, false}; }
  // Everything but old zones.
  static SwingChartLayers full() { return {true, true, true, true, false}; }
  // The layers a chart opened for `setup` starts with.
  static SwingChartLayers initialFor(std::optional<SwingSetup> setup);
  bool operator==(const SwingChartLayers&) const = default;
};

class SwingChartModel {
 public:
  static constexpr double kFocusTolerance = 0.005;
  static constexpr double kNearShare = 0.15;

  SwingChartModel(SwingAnalysis analysis, std::vector<Candle> bars,
                  std::optional<double> focusPrice, SwingChartLayers layers);

  const SwingAnalysis& analysis() const { return analysis_; }
  const std::vector<Candle>& bars() const { return bars_; }
  const SwingChartLayers& layers() const { return layers_; }
  // The merged moves, in their order.
  const std::vector<SwingEvent>& moves() const { return moves_; }
  std::optional<double> focusPrice() const { return focus_; }

  // The bar of a date: the same day, else the latest bar before it; none before the first bar.
  std::optional<int> indexOf(std::optional<Day> date) const;
  std::vector<std::string> notesAt(int index) const;
  std::vector<double> pinnedPrices(int from, int to) const;
  bool isFocus(double price) const;
  // A trendline's price at bar i through its two anchor bars.
  static double lineAt(const SwingTrendline& line, int a, int b, int i);

 private:
  SwingAnalysis analysis_;
  std::vector<Candle> bars_;
  std::optional<double> focus_;
  SwingChartLayers layers_;
  std::map<int, int> byDay_;  // day key to bar index
  std::vector<int> days_;     // sorted day keys
  std::vector<SwingEvent> moves_;
  std::map<int, std::vector<std::string>> notes_;
};

// The day key of a calendar day: year * 10000 + month * 100 + day.
int swingDayKey(Day day);

// Market pulse: the verdict over the trend counts, the lean bar's segment widths and its hit
// test. Counts are in the bar's order: rising, sideways, unsettled, falling.
std::string swingPulseVerdict(const SwingScanResult& result);
std::vector<SwingSetup> swingPulseSetups();
std::vector<double> swingPulseWidths(const std::vector<std::int64_t>& counts, double width);
std::optional<int> swingPulseSegmentAt(const std::vector<std::int64_t>& counts, double width,
                                       double x);

}  // namespace veltaro
