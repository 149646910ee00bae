#pragma once

// Draws one frame of the candle chart: price grid and gutter labels, volume strip, candles, time
// axis, and the crosshair with its readout for a selected bar, with an optional overlay behind
// and above the candles.

#include <cairomm/context.h>

#include <optional>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/candle_viewport.h"

namespace veltaro {

class CandleChartOverlay;

struct CandleChartColors {
  Color rising;
  Color falling;
  Color grid;
  Color axis;
  Color crosshair;
  Color readoutBackground;
  Color readoutText;
  // The app's theme colours as they are now.
  static CandleChartColors current();
};

struct CandlePaintInput {
  const std::vector<Candle>* bars = nullptr;
  CandleViewport viewport;
  bool showVolume = false;
  bool intraday = false;
  std::optional<int> selected;
  const CandleChartOverlay* overlay = nullptr;
  CandleChartColors colors;
};

// Paints `input` into a width x height area at the context's origin.
void paintCandleVolume(const Cairo::RefPtr<Cairo::Context>& cr, const CandlePaintInput& input,
                       double width, double height);

}  // namespace veltaro
