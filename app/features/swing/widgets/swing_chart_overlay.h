#pragma once

// The swing analysis drawn over the candle chart: zones, the range, trendlines, the zig-zag of
// turns with their markers, and the latest breaks, each a layer of its own.

#include "app/core/theme/color.h"
#include "app/features/charts/widgets/candle_chart_overlay.h"
#include "app/features/swing/models/swing_chart_model.h"

namespace veltaro {

class SwingChartOverlay : public CandleChartOverlay {
 public:
  // Takes the theme's colours when made.
  explicit SwingChartOverlay(SwingChartModel model);

  const SwingChartModel& model() const { return model_; }
  std::vector<double> pinnedPrices(int from, int to) const override {
    return model_.pinnedPrices(from, to);
  }
  std::vector<std::string> notesAt(int index) const override { return model_.notesAt(index); }
  void paintBehind(const Cairo::RefPtr<Cairo::Context>& cr,
                   const CandleChartGeometry& g) const override;
  void paintAbove(const Cairo::RefPtr<Cairo::Context>& cr,
                  const CandleChartGeometry& g) const override;

 private:
  void zone(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
            const SwingZone& z, bool faded) const;
  void range(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
             const SwingRange& r) const;
  void line(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
            const SwingTrendline& l) const;
  void turns(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g) const;
  void move(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
            const SwingEvent& m) const;
  void pill(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
            const std::string& text, double ax, double ay, Color color) const;

  SwingChartModel model_;
  Color gain_, loss_, brand_, secondary_, card_;
};

// y of a price in the chart's price area.
double swingPriceY(const CandleChartGeometry& g, double price);

}  // namespace veltaro
