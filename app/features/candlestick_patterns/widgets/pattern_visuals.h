#pragma once

// The candlestick tool's pictures of a pattern hit: the candle, where it formed in the 60-day
// range, how closely it matches its textbook shape, and the still-forming warning.

#include <optional>
#include <string>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// One candle in `color`; an empty box of the same size when the high is not above the low.
struct CandleGlyph {
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  Color color = Color::hex(0x009E72);
  double width = 26;
  double height = 46;
  Gtk::Widget* build() const;
};

// A track from the 60-day low (green) to the high (red) with a marker at `position`.
struct RangePositionBar {
  double position = 0;
  Color color = Color::hex(0x009E72);
  bool nearExtreme = false;
  Gtk::Widget* build() const;
};

// "Shape quality" with its grade word and a bar filled to `value`.
struct PatternStrengthMeter {
  double value = 0;
  std::string label;
  Color color = Color::hex(0x009E72);
  Gtk::Widget* build() const;
};

// The amber warning that today's patterns are still forming, with the day's progress bar when
// `progress` is given.
struct FormingBanner {
  std::string lead;
  std::optional<double> progress;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
