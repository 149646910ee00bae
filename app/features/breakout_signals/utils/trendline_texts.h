#pragma once

// The trendline breakout pages' words and figures without a display: the tab, badge and
// filter words, the card's and sheet's figures, the desktop count line, its break-time text,
// the columns that fit a table's width and the why pane's facts. Prices on the phone are
// `class_scan::phonePrice` ("Rs 1,234.5", "Rs 123k") and days `class_scan::monthDay` ("Dec 5").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/signals/models/dow_signal.h"

namespace veltaro {

// The four signal types of the trendline kind, in tab order.
const std::vector<std::string>& trendlineSignalTypes();

// "today", "yesterday", "4 days ago".
std::string trendlineFreshLabel(std::int64_t days);
// "Change %", "Distance", "Slope", "Price"; any other key as it is.
std::string trendlineSortLabel(const std::string& key);
// The "Broke within" button: "Today" for 1, else "3d".
std::string trendlineRecencyLabel(std::int64_t days);
// "BROKE UP", "BROKE DOWN", "NEAR SUPPORT", "NEAR RESISTANCE".
std::string trendlineBadgeWord(const std::string& type);
// "Crossed the line" for a break, "Coiled at the line" for a near type.
std::string trendlineTabSubline(const std::string& type);
// "0 stocks", "1 stock", "14 stocks".
std::string trendlineCountText(std::size_t n);
// "No near floor stocks right now".
std::string trendlineEmptyTitle(const std::string& type);
extern const char* const kTrendlineEmptyHint;
extern const char* const kTrendlineAboutText;

// How a figure is coloured.
enum class TrendlineTone { plain, signal, change, gain };

struct TrendlineFigure {
  std::string caption;
  std::string value;
  TrendlineTone tone = TrendlineTone::plain;
  bool operator==(const TrendlineFigure&) const = default;
};

// "+1.25%", "0.00%": a plus from 0 up, two decimals.
std::string trendlineSignedPct(double value);
// The absolute distance as a percent of the price, two decimals: -0.012 gives "1.20%".
std::string trendlineDistance(const DowRow& row);
// "Rising floor" for a slope of 0 or more, else "Falling ceiling".
std::string trendlineLineWord(const DowRow& row);

// The card's three lines beside the schematic: the move past the line (a break) or the
// distance to it, the line's direction and its age.
std::vector<TrendlineFigure> trendlineCardLines(const DowRow& row);
// The card's footer figures: "LINE A", "LINE B", "TOUCHES", "PRICE".
std::vector<TrendlineFigure> trendlineCardFooter(const DowRow& row);
// A break's last line, "Broke yesterday · Dec 5"; none for a near row or without `brokeOn`.
std::optional<std::string> trendlineBrokeLine(const DowRow& row);

// The detail sheet's six cells, row by row, left before right.
std::vector<TrendlineFigure> trendlineStatCells(const DowRow& row);
// The anchor panel's three rows: badge, title, date line (empty: none) and price.
struct TrendlineAnchorRow {
  std::string badge, title, dateLine, price;
  bool operator==(const TrendlineAnchorRow&) const = default;
};
std::vector<TrendlineAnchorRow> trendlineAnchorRows(const DowRow& row);

// The desktop count line: "73 stocks broke up through a trendline", "1 stock just above a
// trendline floor"; `n` is the larger of the rows shown and the total.
std::string trendlineDeskTitle(const std::string& type, std::int64_t n);
// When the line broke: "Today", "Yesterday", "4 days ago"; else `brokeOn` as a short date;
// else empty.
std::string trendlineLineWhen(const DowRow& row);

enum class TrendlineDeskColumn {
  stock,
  ltp,
  change,
  pastLine,
  toLine,
  lineNow,
  broke,
  line,
  age,
  volume,
  touches
};
// The columns of the table of `type` that fit `width`, in their order.
std::vector<TrendlineDeskColumn> trendlineDeskColumns(const std::string& type, double width);

// The why pane's facts for the row's own kind.
std::vector<TrendlineFigure> trendlineWhyFacts(const DowRow& row);
// "Above avg" (true), "Below avg" (false), "-" (unknown).
std::string trendlineVolumeWord(const DowRow& row);

}  // namespace veltaro
