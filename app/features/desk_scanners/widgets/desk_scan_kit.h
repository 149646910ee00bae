#pragma once

// The desktop scanner pages' small kit: tags, the inspector's callout and facts table, the
// filter pane's sub-label and trading-day selector with its calendar, and the position meter.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskScanTag {
  std::string text;
  Color color;  // an app colour
  std::string icon;
  Gtk::Widget* build() const;
};

struct DeskScanCallout {
  std::string title;
  std::optional<std::string> body;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  Gtk::Widget* build() const;
};

struct DeskScanFact {
  std::string label;
  std::string value;
  std::optional<Color> color;
};
// Nothing at all without facts.
struct DeskScanFacts {
  std::vector<DeskScanFact> facts;
  Gtk::Widget* build() const;
};

struct DeskScanSubLabel {
  std::string text;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* build() const;
};

struct DeskScanMeter {
  double value = 0;
  double min = 0;
  double max = 100;
  std::string label;
  Color color;
  std::optional<std::pair<double, double>> band;
  double width = 46;
  Gtk::Widget* build() const;
};

// The "Trading day" calendar over the window of `context`: two years back up to today,
// Saturdays excluded, opening on the nearest day it offers to `initial`.
void deskPickTradingDay(Gtk::Widget* context, std::optional<CalendarDay> initial,
                        std::function<void(std::optional<CalendarDay>)> done);

// The "Trading day" filter: the latest session or a picked day, and "Latest" to go back.
struct DeskScanTradingDay {
  std::optional<CalendarDay> date;
  bool latest = true;
  std::function<void(CalendarDay)> onPick;
  std::function<void()> onClear;
  bool enabled = true;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
