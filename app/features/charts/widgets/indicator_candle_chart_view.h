#pragma once

// The interactive chart of the indicator chart page: candles with an EMA overlay or a MACD or
// RSI sub-panel. Dragging pans, a pinch zooms about its centre, a long press shows a crosshair
// with the day's values; the mouse wheel does nothing here.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/chart_layout.h"
#include "app/features/charts/models/indicator_series.h"

namespace veltaro {

struct CandleChartViewInput {
  std::vector<OhlcPoint> candles;
  std::optional<std::vector<EmaSeriesPoint>> emaPoints;
  std::vector<EmaCrossEvent> emaCrosses;
  std::string emaSignalType = "bullish";
  std::optional<std::vector<MacdSeriesPoint>> macdPoints;
  std::vector<MacdCrossEvent> macdCrosses;
  std::string macdSignalType = "bullish_crossover";
  std::optional<std::vector<RsiSeriesPoint>> rsiPoints;
  std::vector<RsiDivergenceMarker> rsiDivergences;
};

// The viewport and crosshair a chart keeps across the rebuilds of the page that shows it.
struct CandleChartViewMemory {
  std::unique_ptr<ChartViewportController> controller;
  int crosshairIndex = -1;
  double crosshairPrice = 0;
  // The chart that listens to the viewport now.
  const void* owner = nullptr;
};

class CandleChartView {
 public:
  // A chart `height` high taking the width it is given; `memory` may be shared with the next
  // build (a new candle count keeps the zoom, clamps the centre and hides the crosshair).
  static Gtk::Widget* create(std::shared_ptr<const CandleChartViewInput> input, int height,
                             std::shared_ptr<CandleChartViewMemory> memory = nullptr);

  // The layout of a box for the current viewport.
  static ChartLayout layoutFor(const CandleChartViewInput& input,
                               const ChartViewportController& controller, double width,
                               double height);
  // Paints every layer of one frame.
  static void paintFrame(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartViewInput& in,
                         const ChartLayout& layout, int crosshairIndex, double crosshairPrice);
};

}  // namespace veltaro
