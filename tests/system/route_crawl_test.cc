// Every route of the real program, opened one after another with the market live: each page at
// the desktop and the phone width, in the light and the dark theme, resized across the 960 px
// line while it shows, and left again. A crash, a sanitizer report, a toolkit critical, a page
// still loading after 10 s or a holding page where a screen is written fails, naming the route.
//
// On the way the crawl looks at what a person meets on each page:
//   - at 1280 and 900 px (the light passes) it types into every text field in view, waits two
//     seconds of pushes and fails where a field's text, caret or focus changed with no message
//     shown, or where a typed key took more than a few widgets out of the window and put as many
//     in (a list building its rows anew at each keystroke instead of reusing them); at 1280 px it
//     looks whether the bad figure it types into a number field is refused by a message beside that
//     field, whole and in view, with no field of the page moved as the messages came ("<route>: N
//     entries typed, M bad inputs refused beside their field", and each field that is not printed);
//     at 1280 px it then scrolls each scrolled pane that hides fields under its foot (a filter
//     pane's last ones) to them, as a person does, and types into those and looks at them the same
//     way;
//   - at 1280, 1100 and 960 px in both themes it fails where two labels of a table row overlap,
//     where a cell is cut with an ellipsis while its row has the width to show it whole (and is
//     still cut once the window has painted again), where a page shows its phone layout, a
//     sheet's drag handle shows, or a dialog leaves the window, and where the rail lights
//     another entry than the page's own (or any, on a page of none);
//   - at 1280, 1100 and 960 px in both themes it fails where a label of the page outside a
//     table's rows is cut (with an ellipsis, its text past its edges, or past the window's with
//     no scrolled view around it), drawn into another label of its layer or touching one on its
//     line, and where any label of the page, a table's cells too, shows only in part inside a
//     box around it that does not scroll (a pane narrower than it, a view without a scroll bar,
//     the window's edge: a label scrolled out of a view is out of view, not cut), naming the
//     widgets around it and the one that cuts it, and where a label of one line set to the end
//     or the middle of its place is wider than its text and draws it at its start ("a figure
//     stretched past its text lost its alignment"), and prints
//     "<route>: N labels checked"; and where a text a page draws itself (a chart's figure, a
//     tile's name: no label holds it) runs past its widget's edge or the room it was meant to fit
//     in, or into another text of its widget, printing "<route>: N drawn texts checked";
//   - at the same widths it fails where a widget was given less room than it needs at least, and
//     prints where the program's log warns of a widget given too little room
//     (crawl_size_checks.h);
//   - a page with a second view a person opens with one click (the broker heatmap's sector, the
//     RSI filter's custom range) is looked at with that view open from the first desktop width
//     on;
//   - once for each page (the light passes), at a desktop width, it opens the page through the
//     command palette (its title typed, its row chosen) and fails where the rail lights another
//     entry than the one the stack's rule gives;
//   - at 1280 px (the light passes), on a page showing five rows of a table or more, it rests
//     the pointer on the fifth row through five pushes and fails if another row came under it.
// Pages known to fail a check are listed with it, with why: met, such a fault is printed and
// passes; a listed page that no longer fails it fails the crawl, to be taken out of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/shell/desktop/desk_rail_owner.h"
#include "tests/system/crawl_size_checks.h"
#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;
constexpr int kDesktopWidth = 1280;
constexpr int kPhoneWidth = 900;
// The desktop widths the layout checks look at besides the desktop one, down to the line.
constexpr int kMiddleWidth = 1100;
constexpr int kLineWidth = 960;
// How long typed text must stay as typed, with the market pushing.
constexpr int kTypedMs = 2000;
// Pushes the pointer rests on a row through.
constexpr int kRestPushes = 5;
// How long the pointer's arrival on a list may take to reach the program.
constexpr int kArrivalMs = 1500;
// A page that still shows a loading indicator this long after it opened is stuck.
constexpr int kSettleMs = 10000;
// How long the command palette may take to open on its keys.
constexpr int kPaletteMs = 3000;

// Routes whose screens are not written yet: they show the holding page. A route leaves the
// table when its screen lands (the crawl then says so).
const std::set<std::string>& unbuiltRoutes() {
  static const std::set<std::string> routes = {};
  return routes;
}

// Pages known to take longer than the crawl waits, with why; a crash or a log report on them
// still fails.
const std::map<std::string, std::string>& knownSlowRoutes() {
  static const std::map<std::string, std::string> routes = {};
  return routes;
}

// What each check of a page finds, and the pages known to fail it, with why. A known fault is
// printed when met; a listed page where the check ran and found nothing fails the crawl, so the
// lists shrink as the pages are mended, except where the fault shows only at times ("at times:",
// with live figures or an order the pushes change only now and then).
enum class Check {
  typing,
  refusal,
  overlap,
  ellipsis,
  phoneLayout,
  dragHandle,
  dialogOutside,
  pointerRest,
  railEntry,
  labelCut,
  labelOverlap,
  labelAlignment,
  drawnText,
  pullAtOnce,
  keyRebuild
};

const char* checkName(Check c) {
  switch (c) {
    case Check::typing:
      return "typed text";
    case Check::refusal:
      return "bad number not refused beside its field";
    case Check::overlap:
      return "row labels overlap";
    case Check::ellipsis:
      return "cell cut with room to spare";
    case Check::phoneLayout:
      return "phone layout on the desktop";
    case Check::dragHandle:
      return "drag handle on the desktop";
    case Check::dialogOutside:
      return "dialog outside the window";
    case Check::pointerRest:
      return "row moved under the pointer";
    case Check::railEntry:
      return "rail entry lit";
    case Check::labelCut:
      return "label cut";
    case Check::labelOverlap:
      return "labels run together";
    case Check::labelAlignment:
      return "alignment lost";
    case Check::drawnText:
      return "drawn text cut or run together";
    case Check::pullAtOnce:
      return "pull ended before its refresh";
    case Check::keyRebuild:
      return "rows built anew at a keystroke";
  }
  return "?";
}

using KnownFaults = std::map<std::string, std::string>;

// Fields whose text, caret or focus a push changes.
const KnownFaults& knownTypingFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Number fields that take a bad figure without a whole message beside them, or whose page moves
// its fields as the messages come.
const KnownFaults& knownRefusalFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Table rows whose labels are drawn over each other.
const KnownFaults& knownOverlapFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Table cells cut with an ellipsis while their row has the width to show them whole.
const KnownFaults& knownEllipsisFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages without a desktop layout: the phone one shows at 960 px and wider.
const KnownFaults& knownPhoneLayoutFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages that show a sheet with a drag handle at 960 px and wider.
const KnownFaults& knownDragHandleFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages that show a dialog reaching past the window's edges.
const KnownFaults& knownDialogOutsideFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages on which the rail lights another entry than the page's own (or one where it has none).
const KnownFaults& knownRailFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Live lists whose rows move under a resting pointer.
const KnownFaults& knownPointerRestFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages with a label cut (an ellipsis, or its text past its edges) or drawn into another.
const KnownFaults& knownLabelCutFaults() {
  static const KnownFaults routes = {};
  return routes;
}
const KnownFaults& knownLabelOverlapFaults() {
  static const KnownFaults routes = {};
  return routes;
}
// Pages with a label set to the end or the middle of its place and stretched to it, its text
// drawn at the place's start.
const KnownFaults& knownLabelAlignmentFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages with a text they draw themselves (a chart's figure, a tile's name) past its widget's edge
// or the room it was meant to fit in, or drawn into another text of its widget.
const KnownFaults& knownDrawnTextFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Phone pages whose pull-to-refresh indicator ends as the refresh starts, before its answer.
const KnownFaults& knownPullFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Pages that take widgets out and build them anew at a keystroke in one of their fields (a list's
// rows, an inspector that follows the first match; what the crawl saw typed there: widgets taken
// out and built anew). Whether a run sees it hangs
// on how many keys a field takes before its matches settle, so each is listed as seen at times.
const KnownFaults& knownKeyRebuildFaults() {
  static const KnownFaults routes = {};
  return routes;
}

// Labels cut on purpose at every width, by the name of the label (on any page): a text of any
// length in a place of a set width, which the page ends with an ellipsis and shows whole
// elsewhere.
const std::map<std::string, std::string>& labelsCutOnPurpose() {
  static const std::map<std::string, std::string> labels = {
      {"news-list-title",
       "a headline of the news list: at most two lines, ending with an ellipsis"},
      {"notification-list-title", "a notification's title in the inbox list: one line"},
      {"notification-list-body", "a notification's body in the inbox list: one line"},
      {"desk-broker-name", "a broker's name in a tool's broker picker: one line"},
      {"desk-picked-stock-name",
       "the picked stock's company name in a tool's filter pane: one line"},
      {"quick-view-name",
       "the stock's name under its symbol in an inspector's quick view: one line"},
  };
  return labels;
}

const KnownFaults& knownFaults(Check c) {
  switch (c) {
    case Check::typing:
      return knownTypingFaults();
    case Check::refusal:
      return knownRefusalFaults();
    case Check::overlap:
      return knownOverlapFaults();
    case Check::ellipsis:
      return knownEllipsisFaults();
    case Check::phoneLayout:
      return knownPhoneLayoutFaults();
    case Check::dragHandle:
      return knownDragHandleFaults();
    case Check::dialogOutside:
      return knownDialogOutsideFaults();
    case Check::pointerRest:
      return knownPointerRestFaults();
    case Check::railEntry:
      return knownRailFaults();
    case Check::labelCut:
      return knownLabelCutFaults();
    case Check::labelOverlap:
      return knownLabelOverlapFaults();
    case Check::labelAlignment:
      return knownLabelAlignmentFaults();
    case Check::drawnText:
      return knownDrawnTextFaults();
    case Check::pullAtOnce:
      return knownPullFaults();
    case Check::keyRebuild:
      return knownKeyRebuildFaults();
  }
  return knownTypingFaults();
}

// Pages with a second view a person opens with one click, by the name of what is clicked and of
// what shows once it is open: opened at the first desktop width, so the widths after look at it.
struct InnerView {
  std::string click;
  std::string shows;
  // The pointer rests on its list too at the width it opens at (a list of another kind); else
  // only once, before it opens.
  bool restAgain = true;
};
const std::map<std::string, InnerView>& innerViews() {
  static const std::map<std::string, InnerView> views = {
      {"/broker-heatmap", {.click = "hm-sector-1", .shows = "hm-all-sectors"}},
      // The custom range's fields show once it is switched on.
      {"/rsi-filter",
       {.click = "scan-switch-Custom range", .shows = "rsi-range-0", .restAgain = false}},
  };
  return views;
}

// Routes a person reaches only with arguments: plausible ones (a listed symbol, a sector of
// the sample market).
const std::map<std::string, std::string>& sampleLocations() {
  static const std::map<std::string, std::string> samples = {
      {"/auth/action", "/auth/action?mode=resetPassword&oob-code=sample-code"},
      {"/stock-detail", "/stock-detail?symbol=PAMC"},
      {"/advance-chart", "/advance-chart?symbol=PAMC"},
      {"/sector-stocks", "/sector-stocks?index-name=Banking%20SubIndex&sub-index-id=51"},
      {"/swing-trades/detail", "/swing-trades/detail?symbol=PAMC"},
      {"/strategies/detail", "/strategies/detail?kind-key=book-closure"},
      {"/strategy-detail", "/strategy-detail?strategy-id=sample-strategy"},
      {"/weekly-summary/:id", "/weekly-summary/sample-week"},
      {"/nepse-news/:id", "/nepse-news/sample-story"},
      {"/breakout-alert/:id", "/breakout-alert/sample-alert"},
      {"/transactions/:symbol", "/transactions/PAMC"},
      {"/seasonality", "/seasonality?symbol=PAMC"},
      // An article of the sample backend's news: its outlet's site is not reachable, so the
      // reader shows its failure.
      {"/news/article",
       "/news/article?url=https%3A%2F%2Fwww.sharesansar.example%2Fnews%2Fs1%2Fbank-results"
       "&title=Bank+results&source=sharesansar"},
  };
  return samples;
}

// Routes the crawl leaves out: the start-up page leads on by itself to the home in place of the
// whole stack, and the indicator chart's configuration travels only in memory, beside the
// location.
const std::set<std::string>& uncrawledRoutes() {
  static const std::set<std::string> routes = {"/splash", "/indicator-chart"};
  return routes;
}

struct CrawlStop {
  std::string path;      // the route's pattern
  std::string location;  // what is opened
};

// VELTARO_CRAWL_ROUTES, a list of route patterns with spaces between, narrows the crawl to those
// (to look again at one that failed).
std::vector<CrawlStop> crawlStops() {
  std::set<std::string> only;
  if (const char* names = std::getenv("VELTARO_CRAWL_ROUTES")) {
    std::istringstream in(names);
    for (std::string name; in >> name;) only.insert(name);
  }
  std::vector<CrawlStop> stops;
  std::vector<RouteEntry> routes = appRoutes();
  routes.insert(routes.end(), deskExtraRoutes().begin(), deskExtraRoutes().end());
  for (const RouteEntry& route : routes) {
    if (uncrawledRoutes().contains(route.path)) continue;
    if (!only.empty() && !only.contains(route.path)) continue;
    auto sample = sampleLocations().find(route.path);
    stops.push_back({route.path, sample != sampleLocations().end() ? sample->second : route.path});
  }
  return stops;
}

std::string pathOf(const std::string& location) {
  return location.substr(0, location.find('?'));
}

// A spinner, or a pulsing placeholder of a list still loading, where a person sees it: inside
// the window and inside the scrolled view around it, and not the end of a list longer than its
// view (the sign that more rows come as it scrolls).
bool loading(const WindowView& v, std::string* what = nullptr) {
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.type.find("GtkSpinner") == std::string::npos && w.name != "desk-skeleton") continue;
    if (w.width <= 0 || w.height <= 0) continue;
    if (w.x + w.width <= 0 || w.y + w.height <= 0 || w.x >= v.width || w.y >= v.height) continue;
    // The nearest scrolled view around it (widgets come depth first).
    bool more = false;
    int depth = w.depth;
    for (std::size_t j = i; j-- > 0 && !more;) {
      const ShownWidget& a = v.widgets[j];
      if (a.depth >= depth) continue;
      depth = a.depth;
      if (a.type.find("ScrolledWindow") == std::string::npos) continue;
      const bool outside = w.y + w.height <= a.y || w.y >= a.y + a.height || w.x + w.width <= a.x ||
                           w.x >= a.x + a.width;
      const bool longer = j + 1 < v.widgets.size() && v.widgets[j + 1].height > a.height + 1;
      more = outside || longer;
      break;
    }
    if (more) continue;
    if (what != nullptr)
      *what = w.type + " '" + w.name + "' @" + std::to_string(w.x) + "," + std::to_string(w.y);
    return true;
  }
  return false;
}

// What the program's log says of a fault: sanitizer reports, toolkit criticals and errors.
std::vector<std::string> faultLines(const std::string& text) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                       "runtime error:",          "-CRITICAL **",
                                       "TOOLKIT ERROR",           "SUMMARY: "};
  std::vector<std::string> found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* mark : kMarks) {
      if (line.find(mark) != std::string::npos) {
        found.push_back(line.substr(0, 400));
        break;
      }
    }
  }
  return found;
}

std::string tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at > 0; ++n) {
    at = text.rfind('\n', at - 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(at + 1);
}

// A rectangle of the window, from (x0, y0) to (x1, y1).
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Area areaOf(const ShownWidget& w) {
  return {w.x, w.y, w.x + w.width, w.y + w.height};
}

Area cut(const Area& a, const Area& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// What a person sees of each widget: its place cut by the window and by every scrolled view
// around it (widgets come depth first).
std::vector<Area> seenAreas(const WindowView& v) {
  std::vector<Area> seen(v.widgets.size());
  std::vector<std::pair<int, Area>> clips;  // the scrolled views around, with their depth
  const Area window{0, 0, v.width, v.height};
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    while (!clips.empty() && clips.back().first >= w.depth) clips.pop_back();
    seen[i] = cut(areaOf(w), clips.empty() ? window : clips.back().second);
    if (w.type.find("ScrolledWindow") != std::string::npos ||
        w.type.find("Viewport") != std::string::npos)
      clips.emplace_back(w.depth, seen[i]);
  }
  return seen;
}

// One past the last widget inside widget `i`.
std::size_t subtreeEnd(const WindowView& v, std::size_t i) {
  std::size_t end = i + 1;
  while (end < v.widgets.size() && v.widgets[end].depth > v.widgets[i].depth) ++end;
  return end;
}

bool hasDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string inQuotes(const std::string& text) {
  return "'" + text.substr(0, 40) + "'";
}

// Where a label of a table row draws its text, across the window (from the probe's "ink").
std::pair<int, int> inkSpan(const ShownWidget& w) {
  const std::string ink = w.stateValue("ink");
  const auto comma = ink.find(',');
  if (comma == std::string::npos) return {w.x, w.x + w.width};
  const int x = w.x + std::atoi(ink.c_str());
  return {x, x + std::atoi(ink.c_str() + comma + 1)};
}

// The widgets of the page on top, as [first, end) (pages below it stay mapped under it): the
// page host's newest page region ("page-N") of those nearest the window.
std::pair<std::size_t, std::size_t> topPage(const WindowView& v) {
  std::size_t best = v.widgets.size();
  int bestDepth = 0;
  long serial = -1;
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    if (!w.name.starts_with("page-") || w.width <= 0 || w.height <= 0) continue;
    const long n = std::atol(w.name.c_str() + 5);
    if (best == v.widgets.size() || w.depth < bestDepth || (w.depth == bestDepth && n > serial)) {
      best = i, bestDepth = w.depth, serial = n;
    }
  }
  if (best == v.widgets.size()) return {0, v.widgets.size()};
  return {best, subtreeEnd(v, best)};
}

// The rows of tables of the page on top a person sees whole enough to read, in the window's
// order.
std::vector<std::size_t> seenRows(const WindowView& v, const std::vector<Area>& seen) {
  std::vector<std::size_t> rows;
  const auto [first, end] = topPage(v);
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (!w.hasState("table-row") || seen[i].empty()) continue;
    if (seen[i].y1 - seen[i].y0 < w.height / 2) continue;
    rows.push_back(i);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [&v](std::size_t a, std::size_t b) { return v.widgets[a].y < v.widgets[b].y; });
  return rows;
}

// What names a row: its first text that holds no figure (a symbol, a name).
std::string rowIdentity(const WindowView& v, std::size_t row) {
  for (std::size_t j = row + 1; j < subtreeEnd(v, row); ++j) {
    const ShownWidget& w = v.widgets[j];
    if (w.isLabel() && !w.text.empty() && !hasDigit(w.text)) return w.text;
  }
  return {};
}

// The room row `r` has to spare beside `label`, a text of it. A row of table columns says where
// each column starts and the room it has beside the widest of its cells and its header
// ("columns:0/0,212/10,...", the fit of the whole table, gaps between columns included in what
// the cells take): its room is that of the columns but the text's own. Any other row leaves what
// its texts as drawn and its other parts do not take.
int rowSpare(const WindowView& v, const std::vector<Area>& seen, std::size_t r, std::size_t label) {
  const ShownWidget& row = v.widgets[r];
  const std::size_t end = subtreeEnd(v, r);
  for (std::size_t j = r + 1; j < end; ++j) {
    const ShownWidget& box = v.widgets[j];
    const std::string columns = box.stateValue("columns");
    if (columns.empty()) continue;
    std::vector<std::pair<int, int>> room;  // each column's start and room
    std::istringstream in(columns);
    for (std::string part; std::getline(in, part, ',');) {
      const auto slash = part.find('/');
      if (slash == std::string::npos) continue;
      room.emplace_back(std::atoi(part.c_str()), std::atoi(part.c_str() + slash + 1));
    }
    const int at = v.widgets[label].x - box.x;
    std::size_t own = 0;
    while (own + 1 < room.size() && room[own + 1].first <= at) ++own;
    int spare = 0;
    for (std::size_t c = 0; c < room.size(); ++c) {
      if (c != own) spare += room[c].second;
    }
    return spare;
  }
  int used = 0;
  for (std::size_t j = r + 1; j < end; ++j) {
    const ShownWidget& w = v.widgets[j];
    if (seen[j].empty()) continue;
    if (w.isLabel()) {
      if (w.text.empty()) continue;
      const auto [x0, x1] = inkSpan(w);
      used += x1 - x0;
    } else if (j + 1 == end || v.widgets[j + 1].depth <= w.depth) {
      used += w.width;
    }
  }
  return row.width - used;
}

// A check's finding on one view: what it is, said for a person, and for a cut cell the text cut.
struct Finding {
  Check check;
  std::string what;
  std::string cut;
};

// The checks of the layout at a desktop width: a table row's labels drawn over each other, a
// cell cut with an ellipsis while its row has the room to show it whole, the phone layout, a
// sheet's drag handle, a dialog past the window's edges. `rowsSeen` says whether there were
// rows to look at. Each check is found once, but a cut cell once for each text cut.
std::vector<Finding> layoutFindings(const WindowView& v, bool* rowsSeen) {
  std::vector<Finding> found;
  const std::vector<Area> seen = seenAreas(v);
  auto note = [&found](Check c, const std::string& what, const std::string& cut = {}) {
    for (const Finding& f : found)
      if (f.check == c && f.cut == cut) return;
    found.push_back({c, what, cut});
  };
  const std::string at = " at " + std::to_string(v.width) + " px";
  const std::vector<std::size_t> rows = seenRows(v, seen);
  *rowsSeen = !rows.empty();
  for (const std::size_t r : rows) {
    const std::size_t end = subtreeEnd(v, r);
    std::vector<std::size_t> labels;
    for (std::size_t j = r + 1; j < end; ++j) {
      if (!seen[j].empty() && v.widgets[j].isLabel() && !v.widgets[j].text.empty())
        labels.push_back(j);
    }
    for (std::size_t a = 0; a < labels.size(); ++a) {
      const ShownWidget& la = v.widgets[labels[a]];
      const auto [a0, a1] = inkSpan(la);
      for (std::size_t b = a + 1; b < labels.size(); ++b) {
        const ShownWidget& lb = v.widgets[labels[b]];
        const auto [b0, b1] = inkSpan(lb);
        const int across = std::min(a1, b1) - std::max(a0, b0);
        const int down = std::min(la.y + la.height, lb.y + lb.height) - std::max(la.y, lb.y);
        if (across > 1 && down > 1) {
          note(Check::overlap, inQuotes(la.text) + " and " + inQuotes(lb.text) + " overlap by " +
                                   std::to_string(across) + " px" + at);
        }
      }
      if (!la.hasState("ellipsized")) continue;
      const int missing = std::atoi(la.stateValue("natural").c_str()) - la.width;
      const int spare = rowSpare(v, seen, r, labels[a]);
      if (missing > 0 && spare >= missing + 8) {
        note(Check::ellipsis,
             inQuotes(la.text) + " is cut (" + std::to_string(missing) + " px short, " +
                 std::to_string(la.width) + " px wide) while its row has " + std::to_string(spare) +
                 " px to spare" + at,
             la.text);
      }
    }
  }
  const auto [pageFirst, pageEnd] = topPage(v);
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.state.empty()) continue;
    // The page's own layout, however far its building has got (it may not be placed yet).
    if (w.hasState("layout:phone") && i >= pageFirst && i < pageEnd) {
      note(Check::phoneLayout, "the page shows its phone layout" + at + " (" + w.name + " " +
                                   std::to_string(w.width) + " px wide)");
    } else if (w.hasState("drag-handle") && !seen[i].empty()) {
      note(Check::dragHandle, "a sheet with a drag handle shows" + at);
    } else if (w.hasState("modal") &&
               (w.x < 0 || w.y < 0 || w.x + w.width > v.width || w.y + w.height > v.height)) {
      note(Check::dialogOutside, "a dialog of " + std::to_string(w.width) + "x" +
                                     std::to_string(w.height) + " at " + std::to_string(w.x) + "," +
                                     std::to_string(w.y) + " leaves the window" + at);
    }
  }
  return found;
}

// The labels of the page on top outside its tables' rows (their cells are looked at above) that
// a person sees: `cut` those cut with an ellipsis, drawn past their own edges or past the
// window's where no scrolled view holds them, and those (a table's cells too) a box around them
// cuts, `overlap` pairs whose texts are drawn over each
// other within one layer (not a layer of an overlay over another, nor a stack's pages). Returns
// how many labels were looked at.
struct LabelFindings {
  int checked = 0;
  // Each finding with where it is (the labels' names and places), which a live text keeps.
  std::vector<std::pair<std::string, std::string>> cut;
  std::vector<std::pair<std::string, std::string>> overlap;
  std::vector<std::pair<std::string, std::string>> unaligned;
};

std::string placeOf(const ShownWidget& w) {
  return w.name + "@" + std::to_string(w.x) + "," + std::to_string(w.y);
}

// Where widget `i` is: the named widgets around it from the window in (a widget without a name
// of its own by its type, where it is the label or the widget at `mark`'s depth, which is shown
// in brackets).
std::string widgetPath(const WindowView& v, std::size_t i, int mark = -1) {
  std::vector<std::string> parts;
  int depth = v.widgets[i].depth + 1;
  for (std::size_t j = i + 1; j-- > 0;) {
    const ShownWidget& w = v.widgets[j];
    if (w.depth >= depth) continue;
    depth = w.depth;
    const bool named = !w.name.empty() && w.name != w.type;
    if (w.depth == mark) {
      parts.push_back("[" + (named ? w.name : w.type) + "]");
    } else if (named) {
      parts.push_back(w.name);
    } else if (j == i) {
      parts.push_back(w.type);
    }
    if (depth == 0) break;
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

// A label the widgets around it cut (the probe's "boxed:W,H,TW,TH"): what shows of it against its
// whole text, and where it is, the widget that cuts it marked; nothing for a label shown whole.
std::optional<std::string> boxedCut(const WindowView& v, std::size_t i) {
  const std::string boxed = v.widgets[i].stateValue("boxed");
  if (boxed.empty()) return std::nullopt;
  int n[4] = {0, 0, 0, 0};
  std::istringstream in(boxed);
  std::string part;
  for (int k = 0; k < 4 && std::getline(in, part, ','); ++k) n[k] = std::atoi(part.c_str());
  const int by = std::atoi(v.widgets[i].stateValue("cut-by").c_str());
  return "is cut by the box around it (" + std::to_string(n[0]) + " of " + std::to_string(n[2]) +
         " px across, " + std::to_string(n[1]) + " of " + std::to_string(n[3]) + " px down, in " +
         widgetPath(v, i, by) + ")";
}

// A one-line label set to the end or the middle of its place ("halign:") and given more width
// than its text needs, its text drawn at its start all the same: the size meant for the place
// went on the label, which the place stretched (a right-hand figure drawn at its column's left).
std::optional<std::string> lostAlignment(const ShownWidget& w) {
  const std::string halign = w.stateValue("halign");
  const std::string ink = w.stateValue("ink");
  const auto comma = ink.find(',');
  if (halign.empty() || comma == std::string::npos || w.hasState("ellipsized") ||
      !w.stateValue("lines").empty())
    return std::nullopt;
  const int from = std::atoi(ink.c_str());
  const int across = std::atoi(ink.c_str() + comma + 1);
  // Drawn from the start, with room to spare past its end (a few pixels are rounding).
  if (across <= 0 || from > 2 || w.width - from - across <= 4) return std::nullopt;
  return "a figure stretched past its text lost its alignment: " + inQuotes(w.text) +
         " is set to the " + (halign == "end" ? "end" : "middle") + " of its place, its " +
         std::to_string(across) + " px of text drawn at the start of " + std::to_string(w.width) +
         " px";
}

LabelFindings labelFindings(const WindowView& v) {
  LabelFindings out;
  const std::vector<Area> seen = seenAreas(v);
  const auto [first, end] = topPage(v);
  const std::string at = " at " + std::to_string(v.width) + " px";
  struct Seen {
    std::size_t index;
    int x0, x1, y0, y1;              // where its text is drawn, across and down the window
    std::vector<std::size_t> chain;  // its containers, the page's region first
  };
  std::vector<Seen> labels;
  std::vector<std::size_t> chain;  // the containers around the widget looked at
  std::vector<bool> rowChain;      // whether each is inside a table row
  std::vector<bool> scrolled;      // whether each is inside a scrolled view
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    while (!chain.empty() && v.widgets[chain.back()].depth >= w.depth) {
      chain.pop_back(), rowChain.pop_back(), scrolled.pop_back();
    }
    const bool inRow = (!rowChain.empty() && rowChain.back()) || w.hasState("table-row");
    const bool inScroller = (!scrolled.empty() && scrolled.back()) ||
                            w.type.find("ScrolledWindow") != std::string::npos ||
                            w.type.find("Viewport") != std::string::npos;
    chain.push_back(i), rowChain.push_back(inRow), scrolled.push_back(inScroller);
    if (!w.isLabel() || w.text.empty() || w.width <= 0 || w.height <= 0) continue;
    const Area& a = seen[i];
    if (a.empty() || a.y1 - a.y0 < w.height / 2) continue;
    if (auto lost = lostAlignment(w)) out.unaligned.emplace_back(placeOf(w), *lost + at);
    // A table's cells are looked at with their rows but for a box around that cuts them.
    if (inRow) {
      if (auto boxed = boxedCut(v, i); boxed && !labelsCutOnPurpose().contains(w.name))
        out.cut.emplace_back(placeOf(w), inQuotes(w.text) + " " + *boxed + at);
      continue;
    }
    ++out.checked;
    const auto [x0, x1] = inkSpan(w);
    if (!labelsCutOnPurpose().contains(w.name)) {
      std::string why;
      if (w.hasState("ellipsized") && std::atoi(w.stateValue("natural").c_str()) > w.width + 1) {
        why = "ends with an ellipsis (" + w.stateValue("natural") + " px of text in " +
              std::to_string(w.width) + ")";
      } else if (w.hasState("ellipsized")) {
        // Given the width it asks for, and cut all the same (a slip of the toolkit's measure).
        why = "ends with an ellipsis at the width it asks for (" + w.stateValue("natural") +
              " px of text in " + std::to_string(w.width) + ")";
      } else if (w.hasState("clipped")) {
        why = "runs past its edges (" + w.stateValue("natural") + " px of text in " +
              std::to_string(w.width) + ")";
      } else if (auto boxed = boxedCut(v, i)) {
        why = *boxed;
      } else if (!inScroller && (x0 < -1 || x1 > v.width + 1)) {
        why = "runs past the window's edge (drawn from " + std::to_string(x0) + " to " +
              std::to_string(x1) + ")";
      }
      if (!why.empty()) out.cut.emplace_back(placeOf(w), inQuotes(w.text) + " " + why + at);
    }
    chain.pop_back();
    labels.push_back({i, std::max(x0, a.x0), std::min(x1, a.x1), a.y0, a.y1, chain});
    chain.push_back(i);
  }
  for (std::size_t p = 0; p < labels.size(); ++p) {
    for (std::size_t q = p + 1; q < labels.size(); ++q) {
      const Seen& a = labels[p];
      const Seen& b = labels[q];
      const int across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      const int down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      // Drawn into each other, or on one line with their texts touching (less than 4 px, a
      // space's width, between them: read as one, "Avg buy priceAvg sell price").
      const bool oneLine = down * 2 > std::min(a.y1 - a.y0, b.y1 - b.y0);
      // (A text ending or starting with a blank has the blank's room inside its own width.)
      const std::string& leftText = (a.x0 <= b.x0 ? v.widgets[a.index] : v.widgets[b.index]).text;
      const std::string& rightText = (a.x0 <= b.x0 ? v.widgets[b.index] : v.widgets[a.index]).text;
      const bool blankBetween = (!leftText.empty() && leftText.back() == ' ') ||
                                (!rightText.empty() && rightText.front() == ' ');
      const bool touching = oneLine && !blankBetween && across > -4 && across <= 1;
      if (!touching && (across <= 1 || down <= 1)) continue;
      // The nearest container around both: an overlay's layers and a stack's pages lie over
      // each other on purpose.
      std::size_t common = 0;
      while (common < a.chain.size() && common < b.chain.size() &&
             a.chain[common] == b.chain[common])
        ++common;
      if (common > 0) {
        const std::string& type = v.widgets[a.chain[common - 1]].type;
        if (type.find("Overlay") != std::string::npos || type.find("Stack") != std::string::npos)
          continue;
      }
      out.overlap.emplace_back(
          placeOf(v.widgets[a.index]) + " " + placeOf(v.widgets[b.index]),
          inQuotes(v.widgets[a.index].text) + " and " + inQuotes(v.widgets[b.index].text) +
              (touching ? " touch on one line (" + std::to_string(-across) + " px apart)"
                        : " are drawn " + std::to_string(across) + " px into each other") +
              at);
    }
  }
  return out;
}

// The texts the page on top draws itself (its charts', tiles' and gauges' figures, which no label
// holds) that a person sees, as the probe notes them: `faults` those past their widget's edge or
// the room they were meant to fit in (a tile, an axis band, the plot) and those drawn into
// another text of their widget, each once, by where it is (the widget and the kind of fault,
// which a live figure keeps).
struct DrawnFindings {
  int checked = 0;
  std::vector<std::pair<std::string, std::string>> faults;
};

DrawnFindings drawnFindings(const WindowView& v) {
  DrawnFindings out;
  const std::vector<Area> seen = seenAreas(v);
  const auto [first, end] = topPage(v);
  const std::string at = " at " + std::to_string(v.width) + " px";
  auto span = [](int from, int length) {
    return std::to_string(from) + ".." + std::to_string(from + length);
  };
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.drawn.empty() || seen[i].empty()) continue;
    for (std::size_t k = 0; k < w.drawn.size(); ++k) {
      const ShownWidget::Drawn& d = w.drawn[k];
      const bool blank = std::all_of(d.text.begin(), d.text.end(),
                                     [](unsigned char c) { return std::isspace(c); });
      // What a person sees of it: a text scrolled out of view is not looked at.
      const Area ink =
          cut({w.x + d.x, w.y + d.y, w.x + d.x + d.width, w.y + d.y + d.height}, seen[i]);
      if (blank || ink.empty()) continue;
      ++out.checked;
      const std::string drawnAt =
          "drawn at " + span(d.x, d.width) + " across, " + span(d.y, d.height) + " down";
      std::istringstream words(d.faults);
      for (std::string word; words >> word;) {
        std::string why;
        if (word == "past-edge") {
          why = "runs past the edge of its widget (" + drawnAt + " in " + std::to_string(w.width) +
                "x" + std::to_string(w.height) + ")";
        } else if (word == "past-room") {
          why = "runs past the room it was meant to fit in (" + drawnAt + ", the room " +
                span(d.roomX, d.roomWidth) + " across, " + span(d.roomY, d.roomHeight) + " down)";
        } else if (word.starts_with("into:")) {
          // Each pair once, from its first text.
          const std::size_t other = std::strtoul(word.c_str() + 5, nullptr, 10);
          if (other < k || other >= w.drawn.size()) continue;
          why = "and " + inQuotes(w.drawn[other].text) + " are drawn into each other (" + drawnAt +
                ")";
          word = "into";
        } else {
          continue;
        }
        out.faults.emplace_back(placeOf(w) + " " + word,
                                inQuotes(d.text) + " " + why + " in " + widgetPath(v, i) + at);
      }
    }
  }
  return out;
}

// The title the command palette finds a page by, for the pages it opens without arguments (the
// sign-in pages and the home left out).
std::optional<std::string> paletteTitle(const std::string& path) {
  static const std::map<std::string, std::string> titles = [] {
    std::map<std::string, std::string> t;
#define VELTARO_CRAWL_TITLE(Name, Path, Title) t.emplace(Path, Title);
    VELTARO_SIMPLE_ROUTES(VELTARO_CRAWL_TITLE)
#undef VELTARO_CRAWL_TITLE
    t.emplace(ChangeSummaryRoute::kPath, ChangeSummaryRoute::kTitle);
    t.emplace(TopTradersRoute::kPath, TopTradersRoute::kTitle);
    t.emplace(PremiumInsightsRoute::kPath, PremiumInsightsRoute::kTitle);
    for (const char* left :
         {"/splash", "/login", "/signup", "/select-stock", "/kivo-paper-trading", "/home"})
      t.erase(left);
    return t;
  }();
  const auto it = titles.find(path);
  if (it == titles.end()) return std::nullopt;
  return it->second;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first row of the palette titled `title` (any case).
const ShownWidget* paletteRow(const WindowView& v, const std::string& title) {
  const std::string want = lowered(title);
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& row = v.widgets[i];
    if (!row.name.starts_with("palette-row-") || row.width <= 0 || row.x < 0 || row.y < 0) continue;
    for (std::size_t j = i + 1; j < subtreeEnd(v, i); ++j) {
      if (v.widgets[j].isLabel() && lowered(v.widgets[j].text) == want) return &v.widgets[i];
    }
  }
  return nullptr;
}

// The rail's entries the tools page may light: the one of the section it shows (which the
// palette's tools rows and catalogue tiles choose), or "All Tools".
const std::set<std::string>& toolsEntries() {
  static const std::set<std::string> ids = {"smart_money", "scanner", "trade_lab",
                                            "trade_tools", "premium", "services"};
  return ids;
}

// The rail's lit entry against the one the stack is to light (the desktop's rule): the entry
// owning the page directly above the home; over the tools page, the entry owning the page
// opened from it, else one of the tools entries; nothing for a page that belongs to none or
// whose entry is not on the rail (a Trading Desk tool not pinned). `looked` says whether there
// was a rail and such a page to look at.
std::optional<std::string> railFinding(const WindowView& v, bool* looked) {
  *looked = false;
  const auto entries = v.railEntries();
  if (entries.empty() || v.depth < 2 || v.stack.size() != static_cast<std::size_t>(v.depth))
    return std::nullopt;
  const std::string& second = v.stack[1];
  std::set<std::string> owners;  // any one of them
  if (second == "/services") {
    if (auto owner = v.stack.size() > 2 ? deskRailOwner(v.stack[2]) : std::nullopt) {
      owners = {*owner};
    } else {
      owners = toolsEntries();
    }
  } else if (v.depth == 2) {
    if (auto owner = deskRailOwner(second)) owners = {*owner};
  } else {
    return std::nullopt;  // a page over a section: its own checks are the section's
  }
  *looked = true;
  std::string lit, want;
  int litCount = 0;
  bool wantLit = false;
  for (const auto& [id, on] : entries) {
    if (owners.contains(id)) want += (want.empty() ? "'" : " or '") + id + "'";
    if (!on) continue;
    ++litCount;
    wantLit = wantLit || owners.contains(id);
    lit += (lit.empty() ? "'" : " and '") + id + "'";
  }
  if (want.empty() ? litCount == 0 : litCount == 1 && wantLit) return std::nullopt;
  return "the rail lights " + (lit.empty() ? std::string("nothing") : lit) + " where " +
         (want.empty() ? std::string("nothing") : want) + " belongs, at " +
         std::to_string(v.width) + " px";
}

// Whether the page on top has its layout in place (a layout built anew is not placed at once:
// until it is, the page shows nothing of it).
bool placed(const WindowView& v) {
  const auto [first, end] = topPage(v);
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.state.find("layout:") != std::string::npos) return w.width > 1 && w.height > 1;
  }
  return true;
}

// Whether a part of the window is on its way to a new size (the rail opening or closing), so that
// the pages beside it are laid out again until it stops.
bool layoutMoving(const WindowView& v) {
  for (const ShownWidget& w : v.widgets) {
    if (w.hasState("layout-moving")) return true;
  }
  return false;
}

// The top page's layout and width, which a page settled keeps from one look to the next.
std::string layoutShape(const WindowView& v) {
  const auto [first, end] = topPage(v);
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.state.find("layout:") != std::string::npos)
      return w.state + " " + std::to_string(w.width);
  }
  return {};
}

bool isTextField(const ShownWidget& w) {
  return !w.stateValue("caret").empty() && !w.hasState("readonly");
}

// What a person types into a field: a figure where it takes numbers, a symbol where it looks up
// stocks, else words.
std::string textFor(const ShownWidget& field) {
  const std::string purpose = field.stateValue("purpose");
  if (purpose == "number" || purpose == "digits" || purpose == "phone") return "-12.5e3";
  if (purpose == "email") return "crawl@example.com";
  if (purpose == "password") return "secret-12";
  std::string hint = field.name + " " + field.text;
  std::transform(hint.begin(), hint.end(), hint.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"symbol", "stock", "search", "scrip", "company", "ticker"}) {
    if (hint.find(word) != std::string::npos) return "PAMC";
  }
  return "Crawl note";
}

// The text fields of the page on top a person can type into now (or, with `hidden`, those out of
// view), each once, named by kind, name and placeholder (numbered where several share them).
std::vector<std::pair<std::string, std::size_t>> textFields(const WindowView& v,
                                                            bool hidden = false) {
  const std::vector<Area> seen = seenAreas(v);
  std::map<std::string, int> seenKeys;
  std::vector<std::pair<std::string, std::size_t>> fields;
  const auto [first, end] = topPage(v);
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (!isTextField(w)) continue;
    std::string key = w.name + " " + inQuotes(w.text);
    key += " #" + std::to_string(++seenKeys[key]);
    const Area& a = seen[i];
    const bool inView =
        a.x1 - a.x0 >= 16 && a.y1 - a.y0 >= 10 && a.contains(w.centreX(), w.centreY());
    if (inView != hidden) fields.emplace_back(key, i);
  }
  return fields;
}

// The scrolled pane of the page on top whose foot hides `field` (a field further down the
// pane), or null.
const ShownWidget* paneAbove(const WindowView& v, const ShownWidget& field) {
  const ShownWidget* pane = nullptr;
  const auto [first, end] = topPage(v);
  for (std::size_t i = first; i < end; ++i) {
    const ShownWidget& w = v.widgets[i];
    if (w.scrollOffset() < 0 || w.height < 100 || w.x > field.x ||
        w.x + w.width < field.x + field.width || w.y > field.y || w.y + w.height > field.centreY())
      continue;
    if (pane == nullptr || w.width * w.height < pane->width * pane->height) pane = &w;
  }
  return pane;
}

// One pass of the crawl, over its share of the routes. A crossing pass opens each page at one
// width and resizes it across the line to the other while it shows, the width it opens at
// alternating from page to page (so each opens at both, over the passes' shares); the others
// open every page at one width and leave it there. Holding pages are opened in the light passes
// only, and never resized (it is the same page for all of them).
struct CrawlPass {
  const char* name;
  bool dark;
  int width;  // the width the first page opens at
  bool cross;
  int shard;
  int shards;
};

class Crawler {
 public:
  explicit Crawler(const CrawlPass& pass) : pass_(pass) {}

  // Starts the program, signs up and sets the theme; false (with the reason recorded) on failure.
  bool start() {
    app_ = std::make_unique<RealApp>(
        RealAppOptions{.backendArgs = {"--market", "open", "--push-ms", "200"}});
    logRead_ = 0;
    const std::string email = "crawl-" + std::to_string(starts_++) + "@example.com";
    const std::string failure = app_->signUp("Crawl Person", email, "secret-12", kStartMs, kStepMs);
    if (!failure.empty()) {
      fault("(sign-up)", failure);
      return false;
    }
    // An operator, so the console's pages are opened themselves rather than their gate's refusal.
    if (!app_->grantOperator(email)) {
      fault("(grant)", "the account could not be made an operator");
      return false;
    }
    WindowView v = app_->view();
    height_ = v.height;
    if (v.count("theme:dark") != (pass_.dark ? 1 : 0)) {
      const long long want = pass_.dark ? 1 : 0;
      if (!app_->clickUntil(
              "topbar-theme", [want](const WindowView& v) { return v.count("theme:dark") == want; },
              kStepMs, &v)) {
        fault("(theme)", "the theme did not switch\n" + RealApp::describe(v));
        return false;
      }
    }
    width_ = v.width;
    if (width_ != pass_.width) {
      app_->resize(pass_.width, height_);
      width_ = pass_.width;
      if (!settle("(start)", "/home", width_, "the home at " + std::to_string(width_)))
        return false;
    }
    checkLog("(start)");
    phases_ = phaseTimes(app_->view());
    return true;
  }

  // Opens the page as a person does who types its title into the command palette and clicks
  // its row, and looks at the rail's light (a row of the tools opens the page over the tools
  // page). True when the page stands as opening it directly over the home would have left it
  // (its location, one above the home), so the crawl looks at it there; else back to the home.
  bool openThroughPalette(const CrawlStop& stop) {
    const auto title = paletteTitle(stop.path);
    if (!title || paletteRefused_) return false;
    app_->key("ctrl+k");
    WindowView v;
    auto typing = [](const WindowView& v) {
      const ShownWidget* f = v.named("desk-palette-field");
      return f != nullptr && f->focused;
    };
    if (!app_->waitFor(typing, kPaletteMs, &v)) {
      // Once: the pages after it would each wait for it in vain.
      paletteRefused_ = true;
      fault(stop.path, "the palette did not open on Ctrl+K at " + std::to_string(v.width) +
                           " px over " + v.location + " (not tried again in this pass)");
      return false;
    }
    app_->typeText(*title);
    const std::string& t = *title;
    if (!app_->waitFor([&t](const WindowView& v) { return paletteRow(v, t) != nullptr; }, 3000,
                       &v)) {
      // A tool of the catalogue may bear another title than its page's route.
      std::printf("crawl: %s: the palette lists no row titled %s\n", stop.path.c_str(),
                  inQuotes(t).c_str());
      closePalette();
      return false;
    }
    app_->waitForPaint(v, 3000);
    v = app_->view();
    const ShownWidget* row = paletteRow(v, t);
    if (row == nullptr) {
      closePalette();
      return false;
    }
    // To its row with the arrow keys from the first, and Enter (as the pointer would not move
    // under a list that grows as the stocks' search answers).
    const int index = std::atoi(row->name.c_str() + std::string("palette-row-").size());
    for (int i = 0; i < index; ++i) app_->key("Down");
    app_->key("Return");
    if (!app_->waitFor(
            [](const WindowView& v) { return v.named("desk-palette") == nullptr && v.depth >= 2; },
            kSettleMs, &v)) {
      fault(stop.path, "the palette's row " + inQuotes(t) + " opened nothing");
      closePalette();
      return false;
    }
    // A row of the tools opens the tools page first and its page over it a moment later.
    if (pathOf(v.location) == "/services" && stop.path != "/services")
      app_->waitFor([](const WindowView& v) { return v.depth >= 3; }, 3000, &v);
    const std::string opened = pathOf(v.location);
    bool settled = false;
    if (settle(stop.path, opened, width_, "opened through the palette", &v)) {
      settled = true;
      if (opened != stop.path)
        std::printf("crawl: %s: the palette's row %s opened %s\n", stop.path.c_str(),
                    inQuotes(t).c_str(), v.location.c_str());
      bool railSeen = false;
      if (const auto rail = railFinding(v, &railSeen))
        found(Check::railEntry, stop.path, *rail + ", opened through the palette");
      if (railSeen) checked(Check::railEntry, stop.path);
    }
    if (settled && v.location == stop.location && v.depth == 2) return true;
    app_->request("go /home");
    app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); }, kSettleMs);
    return false;
  }

  void closePalette() {
    app_->key("Escape");
    app_->waitFor([](const WindowView& v) { return v.named("desk-palette") == nullptr; },
                  kSettleMs);
  }

  void visit(const CrawlStop& stop, bool cross) {
    const auto started = Clock::now();
    // Through the palette too, once over the light passes, at a desktop width (the rail's):
    // before the page is opened directly, or after when it opens at the phone width.
    const bool palette = !pass_.dark && !unbuiltRoutes().contains(stop.path);
    // A page the palette opened where a push would have is looked at as it stands.
    bool opened = false;
    if (palette && width_ >= kLineWidth) {
      opened = openThroughPalette(stop);
      if (!alive(stop.path, "opening through the palette")) return;
    }
    const bool paletteAfter = palette && width_ < kLineWidth;
    const long long uiBefore = app_->cpuMicros(true);
    if (!opened) app_->request("push " + stop.location);
    WindowView v;
    if (!settle(stop.path, pathOf(stop.location), width_, "opening", &v)) return;
    // The pointer over the page, as a person's is, while it changes layout.
    app_->pointTo(v.width / 2, v.height / 2);
    if (v.page == "not-found") {
      fault(stop.path, "the location " + stop.location + " is not found: give it sample arguments");
    } else if (v.page == "holding" && !unbuiltRoutes().contains(stop.path)) {
      fault(stop.path, "shows the holding page");
    } else if (v.page == "built" && unbuiltRoutes().contains(stop.path)) {
      fault(stop.path, "has its screen now: take it out of the unbuilt routes");
    } else if (stop.path.starts_with("/admin") && v.withText("Access Denied")) {
      fault(stop.path, "refuses the operator");
    }
    const bool built = v.page == "built";
    typed_ = 0;
    labelsChecked_ = 0;
    refused_ = 0;
    bool innerOpen = false;
    // Its second view opened, where it has one, at a desktop width.
    auto openInner = [&]() {
      const auto inner = innerViews().find(stop.path);
      if (!built || innerOpen || inner == innerViews().end() || width_ < kLineWidth) return true;
      innerOpen = true;
      const std::string shows = inner->second.shows;
      // What opens it may lie under its pane's foot: the pane is scrolled to it, as a person
      // scrolls it (once the pane has built it: a pane filled after the page has settled).
      app_->waitFor(
          [&inner](const WindowView& w) { return w.named(inner->second.click) != nullptr; },
          kSettleMs, &v);
      // Scrolled until it stands inside its pane, taken again after each paint: a pane still
      // filling in (its lists arriving) grows under the scroll.
      auto scrollTo = [&] {
        for (int turn = 0; turn < 24; ++turn) {
          const ShownWidget* opener = v.named(inner->second.click);
          const ShownWidget* pane = opener != nullptr ? paneAbove(v, *opener) : nullptr;
          if (pane == nullptr) return;
          app_->scroll(pane->centreX(), pane->centreY(), 3);
          app_->waitForPaint(app_->view());
          v = app_->view();
        }
      };
      auto opened = [&shows](const WindowView& w) { return w.named(shows) != nullptr; };
      scrollTo();
      bool shown = app_->clickUntil(inner->second.click, opened, kSettleMs / 2, &v);
      if (!shown) {
        // Once more, where it stands now.
        scrollTo();
        shown = app_->clickUntil(inner->second.click, opened, kSettleMs / 2, &v);
      }
      if (!shown) {
        const ShownWidget* opener = v.named(inner->second.click);
        const ShownWidget* pane = opener != nullptr ? paneAbove(v, *opener) : nullptr;
        const std::string where =
            opener == nullptr ? "it is not shown"
                              : "it stands at y " + std::to_string(opener->centreY()) +
                                    " in a window " + std::to_string(v.height) + " high" +
                                    (pane != nullptr ? ", under the foot of its pane at " +
                                                           std::to_string(pane->y + pane->height)
                                                     : "");
        fault(stop.path,
              "clicking " + inner->second.click + " did not show " + shows + " (" + where + ")");
        return true;
      }
      std::printf("crawl: %s: %s opened\n", stop.path.c_str(), shows.c_str());
      return settle(stop.path, pathOf(stop.location), width_, "opening its second view", &v);
    };
    if (built) look(stop, v);
    // The pull, once a route: in the light passes, which between them show every route at the
    // phone width (at its start or at its end).
    const bool pulls = built && !pass_.dark;
    if (pulls && width_ < kLineWidth && !pullOnce(stop, v)) return;
    const bool pulled = width_ < kLineWidth;
    if (!openInner()) return;
    if (innerOpen) look(stop, v, innerViews().at(stop.path).restAgain);
    // Across the line while the page shows, through the desktop widths the layout is looked at
    // (in the order that leads there); a desktop pass goes through them the other way round at
    // the next page.
    std::vector<int> widths;
    if (cross) {
      widths = width_ == kDesktopWidth ? std::vector<int>{kMiddleWidth, kLineWidth, kPhoneWidth}
                                       : std::vector<int>{kLineWidth, kMiddleWidth, kDesktopWidth};
    } else if (built && width_ >= kLineWidth) {
      widths = width_ == kDesktopWidth ? std::vector<int>{kMiddleWidth, kLineWidth}
                                       : std::vector<int>{kMiddleWidth, kDesktopWidth};
    }
    for (const int other : widths) {
      app_->resize(other, height_);
      width_ = other;
      if (!settle(stop.path, pathOf(stop.location), other, "resized to " + std::to_string(other),
                  &v))
        return;
      if (!openInner()) return;
      if (built) look(stop, v);
    }
    if (built && !pass_.dark) {
      std::printf("%s: %d entries typed, %d bad inputs refused beside their field\n",
                  stop.path.c_str(), typed_, refused_);
    }
    if (built) std::printf("%s: %d labels checked\n", stop.path.c_str(), labelsChecked_);
    if (built) printDrawnChecked(stop);
    if (pulls && !pulled && width_ < kLineWidth && !pullOnce(stop, v)) return;
    // Back as a person goes back: Alt+Left; where the page does not take it, the router goes
    // back (only then: a key still on its way would take the next page away).
    auto home = [](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); };
    app_->key("alt+Left");
    if (!app_->waitFor(home, 3000, &v)) {
      std::printf("crawl: %s did not go back on Alt+Left\n", stop.path.c_str());
      app_->request("back");
    }
    if (!app_->waitFor(home, kSettleMs, &v)) {
      // A page that moved on by itself: the crawl starts again from the home.
      std::printf("crawl: %s left %s (depth %d) after going back\n", stop.path.c_str(),
                  v.location.c_str(), v.depth);
      app_->request("go /home");
      app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); },
                    kSettleMs);
    }
    if (!alive(stop.path, "going back")) return;
    if (paletteAfter && width_ >= kLineWidth) {
      if (openThroughPalette(stop)) {
        app_->request("go /home");
        app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); },
                      kSettleMs);
      }
      if (!alive(stop.path, "opening through the palette")) return;
    }
    const long long uiMs = (app_->cpuMicros(true) - uiBefore) / 1000;
    uiMs_ += uiMs;
    checkLog(stop.path);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    timings_.emplace_back(stop.path, ms);
    // Of the UI thread's time on the page, what its builds and frames took.
    const PhaseTimes now = phaseTimes(v);
    std::printf(
        "crawl %s %s: %lld ms (UI thread %lld ms: region builds %lld, update %lld, layout %lld, "
        "paint %lld)\n",
        pass_.name, stop.path.c_str(), static_cast<long long>(ms), uiMs,
        (now.builds - phases_.builds) / 1000, (now.update - phases_.update) / 1000,
        (now.layout - phases_.layout) / 1000, (now.paint - phases_.paint) / 1000);
    phases_ = now;
  }

  void run() {
    if (!start()) return;
    const auto stops = crawlStops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (static_cast<int>(i % pass_.shards) != pass_.shard) continue;
      const bool holding = unbuiltRoutes().contains(stops[i].path);
      if (holding && pass_.dark) continue;
      visit(stops[i], pass_.cross && !holding);
      // After a crash the crawl goes on in a new program, to find what else fails.
      if (!app_->running() && !start()) return;
    }
    // A listed fault the check no longer finds: the list is to shrink.
    for (const auto& [at, seen] : outcomes_) {
      const auto known = knownFaults(at.first).find(at.second);
      // The phone layout shows at a desktop width as the window got there: from the phone
      // width (the light passes, which cross the line at every page) it does, from wider ones
      // (the dark desktop pass) not always, which is no sign of a mend.
      const bool passSees = at.first != Check::phoneLayout || pass_.cross;
      if (!seen && passSees && known != knownFaults(at.first).end() &&
          !known->second.starts_with("at times: ")) {
        faults_.push_back(at.second + " [" + pass_.name + "]: " + checkName(at.first) +
                          ": mended: take it out of the table");
      }
    }
    squeezes_.finish();
    // Where the program's time went: its UI thread's CPU time over the routes, and what of it
    // the page builds, the frames and the descriptions took.
    const WindowView end = app_->view();
    const PhaseTimes all = phaseTimes(end);
    std::printf(
        "crawl %s: the UI thread busy %lld ms over the routes (region builds %lld, frame update "
        "%lld, layout %lld, paint %lld, %lld descriptions %lld ms)\n",
        pass_.name, uiMs_, all.builds / 1000, all.update / 1000, all.layout / 1000,
        all.paint / 1000, end.count("ui-us:probe:n"), end.count("ui-us:probe") / 1000);
  }

  // The checks of what a person meets on the page shown at the width now: its layout at a
  // desktop width, and, in the light passes, a pointer resting on a live list at the desktop
  // width and typing at the desktop and the phone width.
  // `rest`: the pointer rests on a live list at the desktop width.
  void look(const CrawlStop& stop, const WindowView& v, bool rest = true) {
    if (v.count("grab:unseen") > 0) {
      fault(stop.path,
            "a widget not on screen holds the window's input (keys and clicks go to it)");
    }
    // A scroller that grows with its text and measured it without its width: it scrolls what it
    // had room to show (a paragraph cut to a line or two).
    for (std::size_t i = 0; i < v.widgets.size(); ++i) {
      const std::string shortOf = v.widgets[i].stateValue("short-of");
      if (shortOf.empty()) continue;
      fault(stop.path, "a scroller shows " + shortOf +
                           " px less of its content than it has room for (measured without its "
                           "width: make it a ui::GrowingScroll): " +
                           widgetPath(v, i));
    }
    if (v.width >= kLineWidth) {
      bool rowsSeen = false;
      for (const Finding& f : paintedLayoutFindings(stop, v, &rowsSeen))
        found(f.check, stop.path, f.what);
      for (const Check c : {Check::phoneLayout, Check::dragHandle, Check::dialogOutside})
        checked(c, stop.path);
      bool railSeen = false;
      if (const auto rail = railFinding(v, &railSeen)) found(Check::railEntry, stop.path, *rail);
      if (railSeen) checked(Check::railEntry, stop.path);
      if (rowsSeen) {
        checked(Check::overlap, stop.path);
        checked(Check::ellipsis, stop.path);
      }
      const LabelFindings labels = paintedLabelFindings(stop, v);
      labelsChecked_ += labels.checked;
      if (labels.checked > 0) {
        checked(Check::labelCut, stop.path);
        checked(Check::labelOverlap, stop.path);
        checked(Check::labelAlignment, stop.path);
      }
      // All of a look's findings in one (the first look that finds any counts).
      auto all = [](const auto& findings) {
        std::string text;
        for (std::size_t i = 0; i < findings.size() && i < 12; ++i)
          text += (i > 0 ? "; " : "") + findings[i].second;
        if (findings.size() > 12) text += "; and " + std::to_string(findings.size() - 12) + " more";
        return text;
      };
      if (!labels.cut.empty()) found(Check::labelCut, stop.path, all(labels.cut));
      if (!labels.overlap.empty()) found(Check::labelOverlap, stop.path, all(labels.overlap));
      if (!labels.unaligned.empty()) found(Check::labelAlignment, stop.path, all(labels.unaligned));
      squeezes_.look(*app_, stop.path);
    }
    lookAtDrawnTexts(stop, v);
    if (pass_.dark) return;
    if (v.width == kDesktopWidth && rest) restPointer(stop, v);
    if (v.width == kDesktopWidth || v.width == kPhoneWidth) typeInto(stop, v);
    if (v.width == kDesktopWidth) typeBelowTheFold(stop);
  }

  // The texts the page draws itself, at a desktop width: a fault found where the window still
  // shows it once it has painted again (a push's new figures are drawn in the next frame).
  void lookAtDrawnTexts(const CrawlStop& stop, const WindowView& v) {
    if (v.width < kLineWidth) return;
    const DrawnFindings first = drawnFindings(v);
    if (drawnRoute_ != stop.path) drawnRoute_ = stop.path, drawnChecked_ = 0;
    drawnChecked_ += first.checked;
    if (first.checked > 0) checked(Check::drawnText, stop.path);
    if (first.faults.empty()) return;
    app_->waitForPaint(v, 3000);
    const WindowView later = app_->view();
    if (later.widgets.empty()) return;
    const DrawnFindings again = drawnFindings(later);
    std::string text;
    int shown = 0, more = 0;
    for (const auto& f : first.faults) {
      if (std::none_of(again.faults.begin(), again.faults.end(),
                       [&f](const auto& a) { return a.first == f.first; })) {
        std::printf("crawl: %s: %s in one look, and not once the window painted again\n",
                    stop.path.c_str(), f.second.c_str());
      } else if (shown < 12) {
        text += (shown++ > 0 ? "; " : "") + f.second;
      } else {
        ++more;
      }
    }
    if (more > 0) text += "; and " + std::to_string(more) + " more";
    if (shown > 0) found(Check::drawnText, stop.path, text);
  }

  // The route's count of drawn texts looked at, beside its labels'.
  void printDrawnChecked(const CrawlStop& stop) {
    if (drawnRoute_ == stop.path)
      std::printf("%s: %d drawn texts checked\n", stop.path.c_str(), drawnChecked_);
  }

  // F5 on the phone layout runs the shown list's pull-to-refresh, as a pull does: its indicator
  // must stay until the refresh it started has answered. The program counts the refreshes that
  // ended within their own start.
  bool pullOnce(const CrawlStop& stop, WindowView& v) {
    const long long before = v.count("pulls-ended-at-once");
    const long long started = v.count("pulls-started");
    const long long keys = v.count("refresh-keys");
    app_->key("F5");
    // The key is taken at once; a page without a list shown refreshes without a pull.
    if (!app_->waitFor([keys](const WindowView& w) { return w.count("refresh-keys") > keys; },
                       kArrivalMs, &v) ||
        v.count("pulls-started") == started) {
      return settle(stop.path, pathOf(stop.location), width_, "refreshed", &v);
    }
    if (!settle(stop.path, pathOf(stop.location), width_, "pulled", &v)) return false;
    checked(Check::pullAtOnce, stop.path);
    if (v.count("pulls-ended-at-once") > before) {
      found(Check::pullAtOnce, stop.path, "F5 stopped the list's indicator as its refresh started");
    }
    return true;
  }

  // The fields a scrolled pane of the page hides under its foot (a filter pane's last ones): the
  // pane is scrolled as a person scrolls it, to the first of them, and those it then shows are
  // typed into and looked at as the others were; then on to the next it hides.
  void typeBelowTheFold(const CrawlStop& stop) {
    std::set<std::string> done;
    for (int round = 0; round < 6; ++round) {
      WindowView v = app_->view();
      if (pathOf(v.location) != pathOf(stop.path) || !alive(stop.path, "scrolling")) return;
      std::string key;
      const ShownWidget* pane = nullptr;
      for (const auto& [k, i] : textFields(v, true)) {
        if (done.contains(k)) continue;
        if ((pane = paneAbove(v, v.widgets[i])) != nullptr) {
          key = k;
          break;
        }
      }
      if (pane == nullptr) return;
      done.insert(key);
      auto shown = [&key](const WindowView& v) {
        for (const auto& [k, i] : textFields(v))
          if (k == key) return true;
        return false;
      };
      const int x = pane->centreX(), y = pane->centreY();
      for (int turn = 0; turn < 12 && !shown(v); ++turn) {
        app_->scroll(x, y, 3);
        app_->waitForPaint(app_->view());
        v = app_->view();
      }
      if (!shown(v)) continue;
      // The fields in view now that were under the foot before: the one scrolled to and those
      // beside and below it.
      std::set<std::string> fresh;
      bool from = false;
      for (const auto& [k, i] : textFields(v)) {
        from = from || k == key;
        if (from && (k == key || !typedBefore_.contains(k))) fresh.insert(k);
      }
      for (const std::string& k : fresh) done.insert(k);
      typeInto(stop, v, &fresh);
    }
  }

  // The layout's findings on `v`, a cut cell only where the window still shows it cut once it
  // has painted again. A description can fall between a push that gave a cell its new text (or
  // a row a new cell) and the frame that lays the row out for it: the toolkit paints only after
  // that layout, so no person sees the cell at its old width; a cut that stays is still cut then.
  std::vector<Finding> paintedLayoutFindings(const CrawlStop& stop, const WindowView& v,
                                             bool* rowsSeen) {
    std::vector<Finding> found = layoutFindings(v, rowsSeen);
    if (std::none_of(found.begin(), found.end(),
                     [](const Finding& f) { return f.check == Check::ellipsis; }))
      return found;
    app_->waitForPaint(v, 3000);
    const WindowView later = app_->view();
    if (later.widgets.empty()) return found;
    bool laterRows = false;
    std::set<std::string> stillCut;
    for (const Finding& f : layoutFindings(later, &laterRows)) {
      if (f.check == Check::ellipsis) stillCut.insert(f.cut);
    }
    std::vector<Finding> kept;
    for (Finding& f : found) {
      if (f.check != Check::ellipsis || stillCut.contains(f.cut)) {
        kept.push_back(std::move(f));
      } else {
        std::printf("crawl: %s: %s in one look, and whole once the window painted again\n",
                    stop.path.c_str(), f.what.c_str());
      }
    }
    return kept;
  }

  // The labels' findings on `v`, where the window still shows them once it has painted again
  // (as for the cells above: a push's new text is laid out in the next frame).
  LabelFindings paintedLabelFindings(const CrawlStop& stop, const WindowView& v) {
    LabelFindings found = labelFindings(v);
    if (found.cut.empty() && found.overlap.empty() && found.unaligned.empty()) return found;
    app_->waitForPaint(v, 3000);
    const WindowView later = app_->view();
    if (later.widgets.empty()) return found;
    LabelFindings again = labelFindings(later);
    using Found = std::vector<std::pair<std::string, std::string>>;
    auto keep = [&stop](Found& first, const Found& then) {
      Found kept;
      for (auto& f : first) {
        if (std::any_of(then.begin(), then.end(),
                        [&f](const auto& t) { return t.first == f.first; })) {
          kept.push_back(std::move(f));
        } else {
          std::printf("crawl: %s: %s in one look, and not once the window painted again\n",
                      stop.path.c_str(), f.second.c_str());
        }
      }
      first = std::move(kept);
    };
    keep(found.cut, again.cut);
    keep(found.overlap, again.overlap);
    keep(found.unaligned, again.unaligned);
    return found;
  }

  // The market's pushes the program has taken (of the kind it takes most).
  static long long pushes(const WindowView& v) {
    long long n = 0;
    for (auto it = v.counts.lower_bound("market:"); it != v.counts.end(); ++it) {
      if (!it->first.starts_with("market:")) break;
      n = std::max(n, it->second);
    }
    return n;
  }

  // The row shown at (x, y), by its identity ("" for none).
  static std::string rowAt(const WindowView& v, int x, int y) {
    const std::vector<Area> seen = seenAreas(v);
    std::string at;
    for (const std::size_t r : seenRows(v, seen)) {
      if (seen[r].contains(x, y)) at = rowIdentity(v, r);
    }
    return at;
  }

  // Whether the program has taken the pointer's arrival at (x, y) on a list that holds its rows.
  static bool heldAt(const WindowView& v, int x, int y) {
    const std::vector<Area> seen = seenAreas(v);
    for (std::size_t i = 0; i < v.widgets.size(); ++i) {
      if (v.widgets[i].hasState("pointer-held") && seen[i].contains(x, y)) return true;
    }
    return false;
  }

  // Rests the pointer on the fifth row of a list (the last, of a shorter one) through five
  // pushes: the row under it is to stay the same (a person about to click it). The row is the
  // one under the pointer once the program has taken its arrival (a push may reorder the list
  // while the pointer is on its way, as it may for a person's).
  void restPointer(const CrawlStop& stop, const WindowView& v) {
    const std::vector<std::size_t> rows = seenRows(v, seenAreas(v));
    if (rows.size() < 3) return;
    const std::size_t rested = rows[std::min<std::size_t>(4, rows.size() - 1)];
    const ShownWidget& row = v.widgets[rested];
    const std::string aimed = rowIdentity(v, rested);
    if (aimed.empty()) return;
    const int x = row.centreX(), y = row.centreY();
    app_->pointTo(x, y);
    // A list that holds nothing under the pointer never says it took it: its rows count from
    // the first view after the wait.
    WindowView arrived;
    app_->waitFor([x, y](const WindowView& a) { return heldAt(a, x, y); }, kArrivalMs, &arrived);
    const std::string before = rowAt(arrived, x, y);
    if (before.empty()) return;
    if (before != aimed) {
      std::printf("crawl: %s: %lld pushes put %s where the pointer went for %s\n",
                  stop.path.c_str(), pushes(arrived) - pushes(v), inQuotes(before).c_str(),
                  inQuotes(aimed).c_str());
    }
    const long long from = pushes(arrived);
    WindowView after;
    if (!app_->waitFor([from](const WindowView& a) { return pushes(a) >= from + kRestPushes; },
                       kRestPushes * 1000, &after))
      return;  // not a live page
    checked(Check::pointerRest, stop.path);
    const std::string under = rowAt(after, x, y);
    std::printf("crawl: %s: the pointer rested on %s through %lld pushes\n", stop.path.c_str(),
                inQuotes(before).c_str(), pushes(after) - from);
    if (under != before) {
      // Where the row went: moved in the list, or gone from it.
      bool stays = false;
      for (const std::size_t r : seenRows(after, seenAreas(after)))
        stays = stays || rowIdentity(after, r) == before;
      found(Check::pointerRest, stop.path,
            "the pointer rested on " + inQuotes(before) + " and has " +
                (under.empty() ? std::string("no row") : inQuotes(under)) + " under it after " +
                std::to_string(pushes(after) - from) + " pushes (" + inQuotes(before) +
                (stays ? " moved in the list)" : " is no longer shown)"));
    }
    app_->pointTo(v.width / 2, v.height / 2);
  }

  // A field typed into: its key, the text it took, its caret then and whether it kept the focus.
  struct TypedField {
    std::string key;
    std::string value;
    std::string caret;
    bool focused = false;
  };

  // Types into every text field in view (the lowest first, so that a list of suggestions a
  // field opens covers none still to type into), waits two seconds of pushes, and looks whether
  // each field still holds what it took, its caret where it was and the last one the focus.
  void typeInto(const CrawlStop& stop, const WindowView& opened,
                const std::set<std::string>* only = nullptr) {
    using Typed = TypedField;
    auto fields = textFields(opened);
    if (only != nullptr) {
      std::erase_if(fields, [only](const auto& f) { return !only->contains(f.first); });
    } else {
      typedBefore_.clear();
      for (const auto& [key, index] : fields) typedBefore_.insert(key);
    }
    std::stable_sort(fields.begin(), fields.end(), [&opened](const auto& a, const auto& b) {
      const ShownWidget& wa = opened.widgets[a.second];
      const ShownWidget& wb = opened.widgets[b.second];
      return wa.y != wb.y ? wa.y > wb.y : wa.x > wb.x;
    });
    auto find = [](const WindowView& v, const std::string& key) -> const ShownWidget* {
      for (const auto& [k, i] : textFields(v))
        if (k == key) return &v.widgets[i];
      return nullptr;
    };
    if (fields.empty()) return;
    // A key's work is counted when the next key is pressed: a press of its own first ends the
    // work of the key that opened the page (a choice in the palette), which is not the typing's.
    app_->key("Shift_L");
    const WindowView counted = app_->view();
    std::vector<Typed> typed;
    WindowView now = opened;
    for (const auto& [key, index] : fields) {
      const ShownWidget* field = find(now, key);
      if (field == nullptr) continue;
      const std::string text = textFor(*field);
      const std::string shown =
          field->value.find('*') == 0 && field->stateValue("purpose") == "password"
              ? std::string(text.size(), '*')
              : text;
      app_->click(field->centreX(), field->centreY());
      app_->replaceText(text);
      app_->waitFor(
          [&](const WindowView& v) {
            const ShownWidget* f = find(v, key);
            return f == nullptr || (f->focused && (f->value == text || f->value == shown));
          },
          600, &now);
      if (pathOf(now.location) != pathOf(opened.location) || now.depth != opened.depth) {
        std::printf("crawl: %s: typing into %s led to %s\n", stop.path.c_str(), key.c_str(),
                    now.location.c_str());
        return;
      }
      field = find(now, key);
      if (field == nullptr) continue;
      typed.push_back({key, field->value, field->stateValue("caret"), false});
    }
    if (typed.empty()) return;
    typed_ += static_cast<int>(typed.size());
    checked(Check::typing, stop.path);
    if (const ShownWidget* last = find(now, typed.back().key); last != nullptr && last->focused)
      typed.back().focused = true;
    const WindowView typedView = now;
    // Two seconds of pushes.
    const auto until = Clock::now() + std::chrono::milliseconds(kTypedMs);
    while (Clock::now() < until) app_->pause(200, 400);
    const WindowView later = app_->view();
    if (!alive(stop.path, "typing")) return;
    // Typed keys that took widgets out of the window and put as many in (the program's count,
    // over a few): a list that builds its rows anew at each keystroke instead of showing the new
    // matches in them. One such key is not that: the key that empties a list changes what the
    // page shows (its rows for a message), and a push can land beside a key.
    checked(Check::keyRebuild, stop.path);
    // The page host built every page anew meanwhile (a new layout or phone scale: the window's
    // size moved under the typing): the keys' rebuilds are the host's, not the page's; said, so a
    // run that meets it tells what moved.
    const long long hostBuilds =
        later.count("pages:rebuilt-all") - counted.count("pages:rebuilt-all");
    if (hostBuilds > 0) {
      std::printf(
          "crawl: %s: the page host built every page anew %lld times while typing at %d px "
          "(%lld for a new layout, %lld for a new phone scale), window %dx%d\n",
          stop.path.c_str(), hostBuilds, later.width,
          later.count("pages:rebuilt-all:layout") - counted.count("pages:rebuilt-all:layout"),
          later.count("pages:rebuilt-all:scale") - counted.count("pages:rebuilt-all:scale"),
          later.width, later.height);
    }
    if (const long long keys = later.count("keys:rebuilt") - counted.count("keys:rebuilt");
        hostBuilds == 0 && keys > 1) {
      const long long widgets =
          later.count("keys:rebuilt-widgets") - counted.count("keys:rebuilt-widgets");
      std::string into;
      for (const Typed& t : typed) into += (into.empty() ? "" : ", ") + t.key;
      // Where the program put each such key's biggest new subtree, and whether all of them lie
      // in a page under the one typed into (a page region's name among their holders, never the
      // top page's).
      const std::size_t top = topPage(later).first;
      const std::string topName = top < later.widgets.size() ? later.widgets[top].name : "";
      std::string where;
      bool below = topName.starts_with("page-");
      for (const auto& [name, n] : later.counts) {
        if (!name.starts_with("keys:rebuilt-at:")) continue;
        const long long more = n - counted.count(name);
        if (more <= 0) continue;
        const std::string at = name.substr(16);
        where += (where.empty() ? "" : ", ") + at + " (" + std::to_string(more) + ")";
        bool otherPage = false, topPageToo = false;
        std::istringstream parts(at);
        for (std::string part; std::getline(parts, part, '/');) {
          if (part == topName)
            topPageToo = true;
          else if (part.starts_with("page-"))
            otherPage = true;
        }
        below = below && otherPage && !topPageToo;
      }
      const std::string what = std::to_string(keys) + " of the keys typed into " + into +
                               " took out and built anew " + std::to_string(widgets / keys) +
                               " widgets each at " + std::to_string(later.width) + " px" +
                               (where.empty() ? "" : ", in " + where);
      if (below && !where.empty()) {
        // Not the page typed into: a page under it was built anew while the keys were typed,
        // though a covered page waits until it is shown again (also while it fades out).
        found(Check::keyRebuild, stop.path,
              "a page under it was built anew while typing: " + what + " (the top page is " +
                  topName + ")");
      } else {
        found(Check::keyRebuild, stop.path, what);
      }
    }
    // A message the page showed since (a word, not a figure), which says why a field changed.
    std::set<std::string> before;
    for (const ShownWidget& w : typedView.widgets) before.insert(w.text);
    std::string message;
    for (const ShownWidget& w : later.widgets) {
      if (w.isLabel() && w.text.size() >= 6 && !hasDigit(w.text) && !before.contains(w.text)) {
        message = w.text;
        break;
      }
    }
    const std::string at = " at " + std::to_string(later.width) + " px";
    for (const Typed& t : typed) {
      const ShownWidget* f = find(later, t.key);
      std::string change;
      if (f == nullptr) {
        change = "the field is gone";
      } else if (f->value != t.value) {
        change = "its text " + inQuotes(t.value) + " became " + inQuotes(f->value);
      } else if (f->stateValue("caret") != t.caret) {
        change = "its caret moved from " + t.caret + " to " + f->stateValue("caret");
      } else if (t.focused && !f->focused) {
        change = "it lost the focus";
      }
      if (change.empty()) continue;
      if (!message.empty()) {
        std::printf("crawl: %s: %s: %s%s, with the message %s\n", stop.path.c_str(), t.key.c_str(),
                    change.c_str(), at.c_str(), inQuotes(message).c_str());
      } else {
        found(Check::typing, stop.path, t.key + ": " + change + at);
      }
    }
    if (later.width == kDesktopWidth) refusedBeside(stop, opened, later, typed);
    // The page as it was, for the checks at the next widths (a search typed filters a list).
    for (const Typed& t : typed) {
      const WindowView v = app_->view();
      const ShownWidget* f = find(v, t.key);
      if (pathOf(v.location) != pathOf(opened.location) || v.depth != opened.depth) return;
      if (f == nullptr || f->value.empty()) continue;
      app_->click(f->centreX(), f->centreY());
      app_->clearText();
    }
  }

  // After the bad figure typed into each number field (one width, no typing of its own): each
  // shows a message beside itself (just under it, or to its right on its line) that it did not
  // show before, whole and in view, and no text field of the page moved as the messages came.
  // Every miss of the page is named in one finding.
  void refusedBeside(const CrawlStop& stop, const WindowView& opened, const WindowView& later,
                     const std::vector<TypedField>& typed) {
    std::vector<std::string> misses;
    auto report = [&misses](const std::string& what) { misses.push_back(what); };
    std::set<std::tuple<std::string, int, int>> before;
    for (const ShownWidget& w : opened.widgets)
      if (w.isLabel()) before.insert({w.text, w.x, w.y});
    const std::vector<Area> seen = seenAreas(later);
    auto fieldOf = [](const WindowView& v, const std::string& key) -> const ShownWidget* {
      for (const auto& [k, i] : textFields(v))
        if (k == key) return &v.widgets[i];
      return nullptr;
    };
    int numbers = 0;
    for (const TypedField& t : typed) {
      const ShownWidget* f = fieldOf(later, t.key);
      if (f == nullptr) continue;
      const std::string purpose = f->stateValue("purpose");
      if (purpose != "number" && purpose != "digits") continue;
      ++numbers;
      std::string fault = "no message beside it";
      for (std::size_t i = 0; i < later.widgets.size(); ++i) {
        const ShownWidget& w = later.widgets[i];
        if (!w.isLabel() || w.text.size() < 6 || before.contains({w.text, w.x, w.y})) continue;
        const bool under = w.y >= f->y + f->height - 2 && w.y <= f->y + f->height + 40 &&
                           w.x < f->x + f->width && w.x + w.width > f->x - 40;
        const bool right = w.y < f->y + f->height && w.y + w.height > f->y &&
                           w.x >= f->x + f->width && w.x <= f->x + f->width + 240;
        if (!under && !right) continue;
        const Area whole = areaOf(w);
        const Area& shown = seen[i];
        if (w.hasState("ellipsized")) {
          fault = "its message " + inQuotes(w.text) + " is cut";
        } else if (shown.x0 != whole.x0 || shown.y0 != whole.y0 || shown.x1 != whole.x1 ||
                   shown.y1 != whole.y1) {
          fault = "its message " + inQuotes(w.text) + " is not wholly in view";
        } else {
          fault.clear();
          break;
        }
      }
      if (fault.empty()) {
        ++refused_;
      } else {
        report(t.key + ": " + inQuotes(t.value) + ": " + fault + " at " +
               std::to_string(later.width) + " px");
      }
    }
    // The page kept its make as the messages came: every field it opened with stands at its
    // height in the page (a search field's own clear button may move its text sideways, and a
    // field clicked at the edge of a scrolled view is scrolled into it).
    if (numbers == 0) return;
    auto scrolledBy = [](const WindowView& v, const ShownWidget& field) {
      int by = 0;
      for (const ShownWidget& w : v.widgets) {
        const int offset = w.scrollOffset();
        if (offset > 0 && areaOf(w).contains(field.centreX(), field.centreY())) by += offset;
      }
      return by;
    };
    for (const auto& [key, index] : textFields(opened)) {
      const ShownWidget* f = fieldOf(later, key);
      const ShownWidget& was = opened.widgets[index];
      if (f != nullptr && f->y + scrolledBy(later, *f) != was.y + scrolledBy(opened, was)) {
        report(key + " moved from " + std::to_string(was.x) + "," + std::to_string(was.y) + " to " +
               std::to_string(f->x) + "," + std::to_string(f->y) + " as the messages came");
        break;
      }
    }
    checked(Check::refusal, stop.path);
    if (misses.empty()) return;
    std::string all;
    for (const std::string& m : misses) all += (all.empty() ? "" : "; ") + m;
    found(Check::refusal, stop.path, all);
  }

  const std::vector<std::string>& faults() const { return faults_; }
  const std::vector<std::pair<std::string, long long>>& timings() const { return timings_; }

 private:
  // The check ran on the route (what it found or not counts against its list of known faults).
  void checked(Check c, const std::string& route) { outcomes_.try_emplace({c, route}, false); }

  // What a check found on the route: a known fault is printed, any other fails; the first of
  // each check on a route only.
  void found(Check c, const std::string& route, const std::string& what) {
    bool& seen = outcomes_[{c, route}];
    if (seen) return;
    seen = true;
    const std::string text = std::string(checkName(c)) + ": " + what;
    const auto known = knownFaults(c).find(route);
    if (known != knownFaults(c).end()) {
      std::printf("crawl: known fault: %s [%s]: %s (%s)\n", route.c_str(), pass_.name, text.c_str(),
                  known->second.c_str());
    } else {
      fault(route, text);
    }
  }

  // `slow`: the page did not show or settle in time (never a crash or a report in the log),
  // which the known faults let pass.
  void fault(const std::string& route, const std::string& what, bool slow = false) {
    const std::string text = route + " [" + pass_.name + "]: " + what;
    if (slow && knownSlowRoutes().contains(route)) {
      std::printf("crawl: known fault: %s\n", text.c_str());
    } else {
      faults_.push_back(text);
    }
    if (app_->running()) {
      std::string name = std::string(pass_.name) + route;
      std::replace(name.begin(), name.end(), '/', '-');
      app_->screenshot("crawl-" + name);
    }
  }

  bool alive(const std::string& route, const std::string& step) {
    if (app_->running()) return true;
    // The sanitizer's report whole, else the end of the log (the crash log's block).
    const std::string log = readLog();
    const auto report = log.find("ERROR: AddressSanitizer");
    fault(route, "the program ended while " + step + "\n" +
                     (report != std::string::npos ? log.substr(report, 12000) : tail(log, 40)));
    return false;
  }

  std::string readLog() {
    std::ifstream in(app_->logFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void checkLog(const std::string& route) {
    const std::string text = readLog();
    squeezes_.log(route, text.substr(std::min(logRead_, text.size())));
    if (text.size() <= logRead_) return;
    const auto lines = faultLines(text.substr(logRead_));
    logRead_ = text.size();
    if (lines.empty()) return;
    std::string joined;
    for (const auto& l : lines) joined += "\n  " + l;
    fault(route, "the log says:" + joined);
  }

  // Waits until the page at `path` shows at `width`, has been drawn, and loads nothing on two
  // looks in a row.
  bool settle(const std::string& route, const std::string& path, int width, const std::string& step,
              WindowView* last = nullptr) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSettleMs);
    long long frames = -1;
    long long framesSeen = -1;
    auto framesSeenAt = Clock::now();
    int quiet = 0;
    std::string lastShape;
    WindowView v;
    std::string what;
    while (true) {
      v = app_->view();
      if (!alive(route, step)) return false;
      if (frames < 0 && !v.widgets.empty()) frames = v.count("frames");
      if (v.count("frames") != framesSeen)
        framesSeen = v.count("frames"), framesSeenAt = Clock::now();
      const bool there = v.width == width && pathOf(v.location) == path && v.depth >= 1;
      // Two frames: a page host switching its layout builds the new one a frame after it is
      // given its new width. A step that changed nothing on screen (a refresh whose answer is
      // what the page shows, on a page with nothing live) asks for no frame at all: a window
      // that has painted nothing for a second and a half has nothing left to draw.
      const bool drawn =
          frames >= 0 && (v.count("frames") > frames + 1 ||
                          Clock::now() - framesSeenAt > std::chrono::milliseconds(1500));
      const std::string shape = layoutShape(v);
      quiet = there && drawn && placed(v) && shape == lastShape && !layoutMoving(v) &&
                      !loading(v, &what)
                  ? quiet + 1
                  : 0;
      lastShape = shape;
      if (quiet >= 2) break;
      if (Clock::now() > deadline) {
        const std::string why = v.widgets.empty() ? "got no answer from the program in 10 s"
                                : !there ? "is not shown (" + v.location + " " + v.page + ", " +
                                               std::to_string(v.width) + " px)"
                                : !drawn          ? "is not drawn"
                                : !placed(v)      ? "has its layout not placed after 10 s"
                                : layoutMoving(v) ? "has the rail still moving after 10 s"
                                                  : "is still loading after 10 s: " + what;
        fault(route, step + ": " + why, true);
        // Back to the home, for the next route.
        app_->request("go /home");
        app_->waitFor([](const WindowView& v) { return v.depth == 1 || v.widgets.empty(); },
                      kSettleMs);
        return false;
      }
      // Until the page has painted again (it changed) or a moment has passed.
      app_->pause();
    }
    if (last != nullptr) *last = v;
    return true;
  }

  // The program's running sums of its UI thread's time by kind (microseconds).
  struct PhaseTimes {
    long long builds = 0, update = 0, layout = 0, paint = 0;
  };
  static PhaseTimes phaseTimes(const WindowView& v) {
    return {v.count("ui-us:rebuilds"), v.count("ui-us:update"), v.count("ui-us:layout"),
            v.count("ui-us:paint")};
  }

  CrawlPass pass_;
  PhaseTimes phases_;
  std::unique_ptr<RealApp> app_;
  std::size_t logRead_ = 0;
  long long uiMs_ = 0;
  int starts_ = 0;
  int width_ = kDesktopWidth;
  int height_ = 800;
  int typed_ = 0;                      // fields typed into on the page shown
  std::set<std::string> typedBefore_;  // the fields in view typed into first on the page shown
  int refused_ = 0;        // of them, number fields that refused the bad figure beside themselves
  int labelsChecked_ = 0;  // labels looked at on the page shown, over the widths
  bool paletteRefused_ = false;  // the palette did not open on its keys once
  // Per check and route: whether the check found a fault there (absent: it did not run).
  std::map<std::pair<Check, std::string>, bool> outcomes_;
  std::string drawnRoute_;  // the route the drawn texts' count is of
  int drawnChecked_ = 0;
  std::vector<std::string> faults_;
  std::vector<std::pair<std::string, long long>> timings_;
  // Widgets given less room than they need, and the toolkit's warnings of it.
  SqueezeChecks squeezes_{
      pass_.name, [this](const std::string& route, const std::string& what) { fault(route, what); },
      [](const WindowView& v, std::size_t i, int mark) { return widgetPath(v, i, mark); },
      &topPage};
};

class RouteCrawl : public ::testing::TestWithParam<CrawlPass> {};

// A label set to one side of its place is looked at where its text is drawn: at its start in a
// box wider than the text, the place's size went on the label and its side is lost; drawn at its
// side, as wide as its text, cut or wrapped, it is as meant (or another check's).
TEST(CrawlLabelChecks, ALabelSetToOneSideAndDrawnAtItsStartHasLostItsAlignment) {
  struct Case {
    const char* state;
    int width;
    const char* lost;  // the finding, or null
  };
  const Case cases[] = {
      {"ink:0,38 halign:end", 120,
       "a figure stretched past its text lost its alignment: 'Rs 512' is set to the end of its "
       "place, its 38 px of text drawn at the start of 120 px"},
      {"ink:0,20 halign:center", 34,
       "a figure stretched past its text lost its alignment: 'Rs 512' is set to the middle of its "
       "place, its 20 px of text drawn at the start of 34 px"},
      {"ink:82,38 halign:end", 120, nullptr},                         // drawn at its end
      {"ink:7,20 halign:center", 34, nullptr},                        // drawn in its middle
      {"ink:0,38", 120, nullptr},                                     // set to its start
      {"ink:0,117 halign:end", 120, nullptr},                         // as wide as its text
      {"ink:0,80 lines:2 halign:end", 120, nullptr},                  // wrapped
      {"ellipsized natural:200 ink:0,110 halign:end", 120, nullptr},  // cut: another check's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ShownWidget w;
    w.type = "GtkLabel";
    w.text = "Rs 512";
    w.width = c.width;
    w.height = 16;
    w.state = c.state;
    const auto lost = lostAlignment(w);
    EXPECT_EQ(lost.value_or("-"), c.lost ? c.lost : "-");
  }
}

TEST_P(RouteCrawl, EveryRouteOpensSettlesAndGoesBack) {
  const auto started = Clock::now();
  Crawler crawler(GetParam());
  crawler.run();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count() /
      1000.0;
  long long slowest = 0, sum = 0;
  std::string slowestRoute;
  for (const auto& [route, ms] : crawler.timings()) {
    sum += ms;
    if (ms > slowest) slowest = ms, slowestRoute = route;
  }
  const auto n = static_cast<long long>(crawler.timings().size());
  std::printf("crawl %s: %lld routes in %.1f s (%lld ms a route on average, slowest %s %lld ms)\n",
              GetParam().name, n, seconds, n > 0 ? sum / n : 0, slowestRoute.c_str(), slowest);
  std::fflush(stdout);
  std::string all;
  for (const auto& f : crawler.faults()) all += f + "\n";
  EXPECT_TRUE(crawler.faults().empty()) << crawler.faults().size() << " faults:\n" << all;
}

// The light passes cross the line and cost about twice a dark one: they take a quarter of the
// routes each, so that on a machine with cores to spare no pass holds the others up.
INSTANTIATE_TEST_SUITE_P(Passes, RouteCrawl,
                         ::testing::Values(CrawlPass{"light-a", false, kDesktopWidth, true, 0, 4},
                                           CrawlPass{"light-b", false, kPhoneWidth, true, 1, 4},
                                           CrawlPass{"light-c", false, kDesktopWidth, true, 2, 4},
                                           CrawlPass{"light-d", false, kPhoneWidth, true, 3, 4},
                                           CrawlPass{"dark-phone", true, kPhoneWidth, false, 0, 2},
                                           CrawlPass{"dark-desk", true, kDesktopWidth, false, 1,
                                                     2}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace veltaro::test
