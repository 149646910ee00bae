#pragma once

// The painted parts of the Technical Edge cards: the proof chart, the small indicator charts,
// the levels ladder, the verdict dial and the strips and gauges of the other cards.

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/signals/utils/technical_reads.h"

namespace veltaro::technicals {

using paint::roundedRect;
using paint::setColor;

struct ProofChartPoint {
  double value = 0;
  std::string date;  // "Mar 7"
};

Gtk::Widget* proofChartPainter(std::vector<ProofChartPoint> points, std::vector<ProofLevel> levels,
                               Color line, int height);
Gtk::Widget* appShimmerBlock(int height);
Gtk::Widget* scoreDial(double score, Color bias);
Gtk::Widget* tugOfWar(double bullWeight, double bearWeight);
Gtk::Widget* rangeStrip(double percent);
// The live dot's opacity `ms` into its pulse: 0.35 to 1 and back, 1100 ms each way.
double liveDotOpacity(double ms);
Gtk::Widget* liveDot(Color color);
Gtk::Widget* liveRsiGauge(double rsi);
Gtk::Widget* liveBandStrip(double percentB);
Gtk::Widget* rsiSeriesChart(std::vector<double> values);
Gtk::Widget* macdSeriesChart(std::vector<double> values);
Gtk::Widget* bollingerSeriesChart(std::vector<double> upper, std::vector<double> middle,
                                  std::vector<double> lower, std::vector<double> close);
Gtk::Widget* candleGlyph(double body, double topWick, double lowWick, Color color);
Gtk::Widget* levelLadder(std::vector<PriceLevel> levels, double price, int height);
Gtk::Widget* volumeBar(double ratio, Color accent);
Gtk::Widget* probabilityStrip(double probability, double halfWidth, std::optional<double> baseRate,
                              Color accent);

std::string toUpperAscii(std::string text);

}  // namespace veltaro::technicals
