#pragma once

// How another feature draws on the candle chart (levels, swings, markers): behind the volume
// bars and candles, above them, and as extra lines in a bar's readout. The chart does not know
// what an overlay draws; it hands it the geometry of each paint, clipped to the price area.

#include <cairomm/context.h>

#include <string>
#include <vector>

#include "app/features/charts/models/candle_viewport.h"

namespace veltaro {

class CandleChartOverlay {
 public:
  virtual ~CandleChartOverlay() = default;

  // Prices that must stay inside the price range while the bars [from, to) are visible.
  virtual std::vector<double> pinnedPrices(int from, int to) const {
    (void)from;
    (void)to;
    return {};
  }
  virtual void paintBehind(const Cairo::RefPtr<Cairo::Context>& cr,
                           const CandleChartGeometry& geometry) const {
    (void)cr;
    (void)geometry;
  }
  virtual void paintAbove(const Cairo::RefPtr<Cairo::Context>& cr,
                          const CandleChartGeometry& geometry) const {
    (void)cr;
    (void)geometry;
  }
  // Lines added to the readout of the bar with this absolute index.
  virtual std::vector<std::string> notesAt(int index) const {
    (void)index;
    return {};
  }
  bool isMarked(int index) const { return !notesAt(index).empty(); }
  // Whether this overlay draws differently from `previous` (the chart draws it afresh anyway
  // whenever it is handed a new configuration; a feature may use this to skip its own work).
  virtual bool shouldRepaint(const CandleChartOverlay& previous) const {
    (void)previous;
    return true;
  }
};

}  // namespace veltaro
