#pragma once

// The small decisions of the desktop kit's components, kept apart from the widgets so that they
// are checked without a display.

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

namespace veltaro {

// ----- Columns -----

struct DeskColumnWidth {
  std::optional<double> width;  // the page's width, kept while there is room
  int flex = 1;                 // share of the room when not fixed
  double min = 0;               // least width of a shared column
  bool symbol = false;          // a column of symbols: cut after every other column
};
// What a column's header and cells measure (none measured: all 0).
struct DeskColumnContent {
  double natural = 0;  // the widest of them shown whole
  double minimum = 0;  // the widest of their least widths: narrower, a cell paints over the next
};
struct DeskColumnFit {
  std::vector<double> widths;
  double total = 0;      // their sum
  bool scrolls = false;  // the columns need more than was offered: the table scrolls sideways
};
// The widths of a table's columns in `offered` logical pixels, from what the page asks and what
// the cells measure (`contents` by column; missing ones count as unmeasured):
//   - each column wants its content whole: a fixed column its width or its content when wider,
//     a shared one its content (and `min`);
//   - when that fits, shared columns take the rest by flex, none below what it wants;
//   - when it does not, room is taken first from fixed columns wider than their content, then
//     from shared columns that are not symbols, then from symbol columns, each down to its cells'
//     least width (a symbol cell's least width holds its symbol whole: `deskSymbolText`); a fixed
//     column's content is never cut, and what still does not fit scrolls.
// A column never gets less than its cells' least width, so no cell paints over its neighbour.
DeskColumnFit deskFitColumnWidths(double offered, const std::vector<DeskColumnWidth>& columns,
                             const std::vector<DeskColumnContent>& contents = {});

// ----- Symbol badge -----

// The badge colour of a symbol (the same on every screen) and its one- or two-letter text.
Color deskSymbolBadgeColor(const std::string& symbol);
std::string deskSymbolBadgeText(const std::string& symbol);

// ----- Skeleton rows -----

// Widths of the two text bars of placeholder row `index`.
inline double deskSkeletonUpperBar(int index) {
  return 70 + (13 * index) % 40;
}
inline double deskSkeletonLowerBar(int index) {
  return 110 + (29 * index) % 60;
}

// ----- Freshness pill -----

// "Live", "Live · 2:15 PM", the label alone when not live, or "" (nothing shown).
std::string deskFreshnessText(bool live, const std::string& label);

// ----- Segmented control -----

// The scale of a segmented control whose widest label measures `widestLabel` pixels, given
// `available` width (none: unbounded): 1 when it fits, else the factor that makes it fit.
double deskSegmentedScale(std::size_t count, double widestLabel, bool dense,
                          std::optional<double> available);

// ----- Number field -----

// What a number field takes. A text it does not take stays as typed: the field names the rule
// under it and reads as no number, and the page keeps its Apply, Save or Add disabled.
struct DeskNumberRule {
  bool decimal = false;   // a fraction may be typed ("12.5")
  bool negative = false;  // a leading "-" may be typed; without it the least number is 0
  std::optional<double> min;
  std::optional<double> max;
  // A number beyond `min`/`max` is taken at the nearest bound, and the line under the field says
  // so; without it such a number is refused.
  bool clamp = false;
  bool required = false;  // an empty field is refused too
  // With `decimal`: at most this many digits after the point (a price: 2); none: any.
  std::optional<int> places;
};

// What a field's text reads as under its rule.
struct DeskNumberRead {
  std::optional<double> value;  // the number taken: none when empty or refused
  bool valid = true;            // false: the text is refused
  std::string message;          // the one line under the field; "" for none
  bool operator==(const DeskNumberRead&) const = default;
};

// Reads `text` (spaces around it are allowed, as pasted): an optional "-" when `negative`, digits,
// and one "." with more digits when `decimal`. Anything else ("1e99", "12.3.4", "1 000", "-3" in
// a field without a sign, "12.5" in a whole-number field, a number beyond the bounds) is refused
// with `deskNumberRuleText`.
DeskNumberRead deskNumberRead(const std::string& text, const DeskNumberRule& rule);
// The line naming a rule: "Enter a whole number between 1 and 500", "Enter a number of 0 or
// more", "Enter a number of 10 or less", "Enter a number".
std::string deskNumberRuleText(const DeskNumberRule& rule);
// The number a field's text reads as, or none ("", ".", "1.2.3"); digits and one "." only.
std::optional<double> deskNumberParse(const std::string& text);
// The text of a value given by the page: its shortest decimal form ("2.5"), a whole value as
// digits in a whole-number field ("5") and with one decimal in a decimal field ("5.0"); "" for
// none.
std::string deskNumberText(std::optional<double> value, bool decimal);
// The field's text after the page passes `next` (previously `previous`): unchanged when the
// value did not change or the text already reads as it under `rule` (a refused or emptied text
// when `next` is none, a clamped one when it is the bound), else the new value's text.
std::string deskNumberSync(const std::string& current, std::optional<double> previous,
                           std::optional<double> next, const DeskNumberRule& rule);

// ----- Range bar -----

// Where `value` lies between `low` and `high` (0 to 1); 0.5 when the range is empty.
double deskRangePosition(double low, double high, double value);

}  // namespace veltaro

namespace veltaro {

// ----- Split view -----

// Where the panes of a split view lie in `width`: the side pane (and its 5 px handle) from
// `sideMinWidth`, the detail pane (after a 1 px divider) from `detailMinWidth` when there is
// one; the body takes the rest.
struct DeskSplitLayout {
  bool showSide = false;
  bool showDetail = false;
  double side = 0;    // side pane width (0 when hidden)
  double body = 0;    // body width
  double detail = 0;  // detail pane width (0 when hidden)
};
struct DeskSplitShape {
  double sideWidth = 264;  // the user's width, clamped to [minSide, maxSide]
  double minSide = 220;
  double maxSide = 420;
  double sideMinWidth = 720;
  bool hasDetail = false;
  double detailWidth = 360;
  double detailMinWidth = 1180;
};
inline constexpr double kDeskSplitHandle = 5;
// The width from which the tool pages whose inspector stands beside their results (discovery,
// smart money, the trading journal) show it there: the 1044 px a 1280 px window leaves the pages
// beside the open rail, so such a window keeps its inspector with the rail open.
inline constexpr double kDeskSideInspectorFrom = 1040;
DeskSplitLayout deskSplitLayout(double width, const DeskSplitShape& shape);
// The side width after a drag movement of `dx` from `current`.
double deskSplitDrag(double current, double dx, double minSide, double maxSide);

}  // namespace veltaro
