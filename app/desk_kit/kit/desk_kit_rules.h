#pragma once

// The small decisions of the desktop kit's components, kept apart from the widgets so that they
// are checked without a display.

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/desk_kit/kit/desk_number_rule.h"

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

// ----- Range bar -----

// Where `value` lies between `low` and `high` (0 to 1); 0.5 when the range is empty.
double deskRangePosition(double low, double high, double value);

}  // namespace veltaro

namespace veltaro {

// ----- Split view -----

// Where the panes of a split view lie in `width`: the side pane (and its 5 px handle) from
// `sideMinWidth`, the detail pane (after a 1 px divider) from `detailMinWidth` when there is
// one; the body takes the rest. A body that cannot hold its content in the rest (narrower than
// `bodyMinWidth`) is given room by the side pane, which narrows down to `minSide`; the detail
// pane keeps its own rule (the width from `detailMinWidth`), as the pages' inspectors need.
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
  double bodyMinWidth = 0;  // the least width the body's content takes
};
inline constexpr double kDeskSplitHandle = 5;
// The width from which the tool pages whose inspector stands beside their results (discovery,
// smart money, the trading journal) show it there: the 1044 px a 1280 px window leaves the pages
// beside the open rail, so such a window keeps its inspector with the rail open.
inline constexpr double kDeskSideInspectorFrom = 1040;
DeskSplitLayout deskSplitLayout(double width, const DeskSplitShape& shape);
// The side width after a drag movement of `dx` from `current`.
double deskSplitDrag(double current, double dx, double minSide, double maxSide);

// ----- List and reader panes -----

// Where a list (with its divider) and the reader beside it lie in `width`: the list at the width
// its page gives it (`listWidth`, at most the whole), the reader the rest. A reader that cannot
// hold its content in the rest (narrower than `readerMinWidth`) is given room by the list, which
// narrows down to `listLeast` (never below it, nor wider than its page's width); a reader still
// short of room then takes what is left. Both panes stay.
struct DeskListPanesShape {
  double listWidth = 0;       // the page's width for the list at this width
  double listLeast = 0;       // the least the list narrows to
  double readerMinWidth = 0;  // the least width the reader's content takes
};
struct DeskListPanesLayout {
  double list = 0;
  double reader = 0;
};
DeskListPanesLayout deskListPanesLayout(double width, const DeskListPanesShape& shape);

}  // namespace veltaro
