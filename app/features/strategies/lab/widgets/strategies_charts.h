#pragma once

// The strategy lab's small self-drawn charts: the market health gauge, the cash donut, the
// breadth trend line, the countdown to a book closure and the per-pick pictures a row spec names
// (calmness meter, factor bars, trend-line proximity, price ladder). Each turns a few numbers into
// a drawing; the geometry is in utils/strategies_chart_geometry.

#include <gtkmm/widget.h>

#include <cstdint>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"
#include "app/features/strategies/lab/utils/strategy_row_spec.h"

namespace veltaro {

// The colour of a three-step tone: gain, the amber 0xFFC98F0A, loss.
Color strategyToneColor(StrategyTone tone);
inline constexpr Color kStrategyAmber = Color::hex(0xC98F0A);

struct MarketHealthGauge {
  double percent = 0;
  bool healthy = false;
  double size = 120;
  Gtk::Widget* build() const;
};

struct AllocationDonut {
  double stocksPct = 0;
  double size = 110;
  Gtk::Widget* build() const;
};

struct MarketTrendLine {
  std::vector<double> values;  // oldest first
  bool healthy = false;
  double height = 64;
  Gtk::Widget* build() const;
};

struct CountdownBar {
  std::int64_t days = 0;
  double window = 7;
  double height = 8;
  Gtk::Widget* build() const;
};

// One of the row spec's pictures.
Gtk::Widget* strategyVisualWidget(const StrategyVisual& visual);

}  // namespace veltaro
