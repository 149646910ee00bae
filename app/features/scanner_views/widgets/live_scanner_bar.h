#pragma once

// The live mode of a phone scanner: the Live / last-session rail, the rail of Live and
// timeframes, the count line with its freshness, and the intraday volume warning.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/calendar_day.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct LiveModeRail {
  bool live = false;
  std::optional<bool> marketOpen;
  std::function<void(bool live)> onChanged;
  std::string settledLabel = "Last session";
  Gtk::Widget* build() const;
};

// "Live" and then the timeframes, each with its first letter upper-cased ("daily" reads "Daily").
struct LiveTimeframeRail {
  std::vector<std::string> timeframes;
  bool live = false;
  std::string timeframe;
  std::optional<bool> marketOpen;
  std::function<void()> onLive;
  std::function<void(const std::string&)> onTimeframe;
  // A timeframe's label; none: the timeframe as the discovery names it.
  std::function<std::string(const std::string&)> labelOf;
  Gtk::Widget* build() const;
};

struct LiveResultHeader {
  int count = 0;
  std::string noun;
  bool live = false;
  bool marketOpen = false;
  bool scanning = false;
  std::optional<std::time_t> asOf;
  std::optional<CalendarDay> settledDate;
  Gtk::Widget* build() const;
};

struct VolumePaceBanner {
  double pace = 0;
  Gtk::Widget* build() const;
};

// One of today's crossing events: a rising or falling arrow, the label and, with a count, a
// small count pill. A chip with a count of 0 that is not selected is dim and takes no taps.
struct LiveCrossingChip {
  std::string label;
  bool selected = false;
  bool up = true;
  std::function<void()> onTap;
  std::optional<int> count;
  Gtk::Widget* build() const;
};

// The heading and one scrolling line of crossing chips; nothing at all without chips.
struct LiveCrossingRow {
  std::vector<Gtk::Widget*> chips;
  bool hasSelection = false;
  std::function<void()> onClear;
  std::string title = "Crossed today";
  Gtk::Widget* build() const;
};

}  // namespace veltaro
