#pragma once

// The setup card of a research pick, as each trade-lab view assembles it: a level ladder
// measured from the pick's reference price, tags, stat tiles, facts, notes, a confirmation
// checklist with its strength score and a list of reasons. Read-only; nothing keeps state.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/color.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/premium_content/utils/trade_lab_rules.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct TradeLevel {
  std::string label;
  double price = 0;
  Color color;
  bool reached = false;
};

// The present (non-null) children stacked full width, 10 px apart.
struct TradeLabSetup {
  std::vector<Gtk::Widget*> children;
  Gtk::Widget* build() const;
};

// Rows of one softly tinted card, inset 12 px, hairlines between them.
struct TradeLabGroup {
  std::vector<Gtk::Widget*> children;
  std::optional<double> rowHeight;
  Gtk::Widget* build() const;
};

struct TradeLabFacts {
  std::vector<std::pair<std::string, std::string>> facts;
  Gtk::Widget* build() const;
};
// "Added" and, with an alert price above 0, "Alert price".
Gtk::Widget* tradeLabPicked(std::optional<DeskTime> added, double alertPrice = 0);

struct TradeLabNote {
  std::string text;
  std::string title;
  std::optional<Color> titleColor;
  Gtk::Widget* build() const;
};

// What the ladder needs of a pick.
struct TradeLabRef {
  double price = 0;
  bool fromAlert = false;
  double alertPrice = 0;
  std::function<std::optional<double>(double)> distanceTo;
};
Gtk::Widget* tradeLabLadder(const std::vector<TradeLevel>& levels, const TradeLabRef& ref);

template <typename T>
struct TradeLabLadder {
  std::vector<TradeLevel> levels;
  TradeLabRow<T> row;
  Gtk::Widget* build() const {
    const TradeLabRow<T> r = row;
    return tradeLabLadder(
        levels, TradeLabRef{.price = r.refPrice(),
                            .fromAlert = r.fromAlert,
                            .alertPrice = r.alertPrice,
                            .distanceTo = [r](double level) { return r.distanceTo(level); }});
  }
};

// Nothing when every text is empty.
struct TradeLabTags {
  std::vector<std::pair<std::string, Color>> tags;
  Gtk::Widget* build() const;
};

struct TradeLabStat {
  std::string label;
  std::string value;
  std::optional<Color> color;
};
struct TradeLabStats {
  std::vector<TradeLabStat> stats;
  Gtk::Widget* build() const;
};

Color tradeLabScoreColor(const DeskPalette& palette, int score);

struct TradeLabScoreBar {
  int score = 0;
  int total = 0;
  Gtk::Widget* build() const;
};

struct TradeLabChecklist {
  std::vector<std::pair<std::string, bool>> checks;
  Gtk::Widget* build() const;
};

struct TradeLabReasons {
  std::vector<std::string> reasons;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
