#pragma once

// The layers of the indicator chart, painted with Cairo over one shared ChartLayout, bottom to
// top: candles with grid and axis labels, the EMA overlay, the MACD or RSI sub-panel, the
// crosshair and its readout. Colours are read from the theme at paint time.

#include <cairomm/context.h>

#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/chart_layout.h"
#include "app/features/charts/models/indicator_series.h"

namespace veltaro {

void paintCandleLayer(const Cairo::RefPtr<Cairo::Context>& cr, const ChartLayout& layout,
                      const std::vector<OhlcPoint>& candles, int priceTickCount = 5,
                      int dateLabelCount = 5);
void paintEmaOverlay(const Cairo::RefPtr<Cairo::Context>& cr, const ChartLayout& layout,
                     const std::vector<EmaSeriesPoint>& points,
                     const std::vector<EmaCrossEvent>& crosses, const std::string& signalType);
void paintMacdPanel(const Cairo::RefPtr<Cairo::Context>& cr, const ChartLayout& layout,
                    const std::vector<MacdSeriesPoint>& points,
                    const std::vector<MacdCrossEvent>& crosses, const std::string& signalType);
void paintRsiPanel(const Cairo::RefPtr<Cairo::Context>& cr, const ChartLayout& layout,
                   const std::vector<RsiSeriesPoint>& points,
                   const std::vector<RsiDivergenceMarker>& markers, double overbought = 70,
                   double oversold = 30);
void paintCrosshair(const Cairo::RefPtr<Cairo::Context>& cr, const ChartLayout& layout, int index,
                    double price);

// The readout box of the day under the crosshair, top-left of the chart.
struct CrosshairReadout {
  OhlcPoint candle;
  std::optional<EmaSeriesPoint> ema;
  std::optional<MacdSeriesPoint> macd;
  std::optional<RsiSeriesPoint> rsi;
};
void paintReadout(const Cairo::RefPtr<Cairo::Context>& cr, const CrosshairReadout& readout);

// "12,345" from 1000 up (or -1000 down), else two decimals.
std::string chartPriceLabel(double value);
// A value of the crosshair readout and of the MACD scale: two decimals, with a point whatever
// the locale; "—" for none.
std::string chartValueText(std::optional<double> value);
// The date labels of a window: "MMM d", or "MMM ''yy" when the year changes from the previous
// label.
std::vector<std::pair<int, std::string>> chartDateLabels(const ChartLayout& layout,
                                                         const std::vector<OhlcPoint>& candles,
                                                         int labelCount = 5);

}  // namespace veltaro
