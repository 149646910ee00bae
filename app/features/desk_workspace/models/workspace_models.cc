/*
 * Turns workspaces and their panes into saved JSON text and back, and builds the fresh ones that
 * start without saved data. Writing goes down from wsEncodeBook through each workspace to its
 * panes. Reading takes the same path from wsReadBook, where a refused field throws WsReadError and
 * costs the workspace that holds it, while its siblings are kept. Enum values are saved as the
 * name texts of the tables below, so those texts are part of the saved format. The copyWith
 * methods return altered copies and leave their source untouched; the id counter is the one piece
 * of state that changes between calls.
 */
#include "app/features/desk_workspace/models/workspace_models.h"

#include <atomic>
#include <chrono>

namespace veltaro {

namespace {

struct LayoutInfo {
  // Saved text, matched exactly on reading: after a rename, workspaces saved under the old name
  // open as grid4. Saved sizes are keyed by it too. The label can change freely, as it is not
  // saved.
  const char* name;
  const char* label;
  int paneCount;
  int columns;
};

// Rows stand in the order of WsLayout, because info() uses the enum value as the index. A new
// layout needs its row at the same position, and an entry in kWsLayouts to be found by name.
constexpr LayoutInfo kLayoutInfo[] = {
    {"single", "1", 1, 1},         {"cols2", "2 columns", 2, 2}, {"rows2", "2 rows", 2, 1},
    {"cols3", "3 columns", 3, 3},  {"bigLeft", "1 + 2", 3, 2},   {"grid4", "2 \u00D7 2", 4, 2},
    {"grid6", "2 \u00D7 3", 6, 3},
};

struct LinkInfo {
  const char* name;
  const char* label;
  std::uint32_t color;
};

// Same order as WsLink, for the same reason; a link name that is no longer known reads back as
// none.
constexpr LinkInfo kLinkInfo[] = {
    {"none", "No link", 0x00000000},  {"green", "Green", 0xFF22C55E},
    {"blue", "Blue", 0xFF3B82F6},     {"purple", "Purple", 0xFFA855F7},
    {"orange", "Orange", 0xFFF59E0B},
};

// In the order of ChartTimeframe's values and indexed by them. These are saved texts as well.
constexpr const char* kTimeframeNames[] = {"oneDay",      "oneWeek",   "oneMonth",
                                           "threeMonths", "sixMonths", "oneYear"};

const LayoutInfo& info(WsLayout layout) {
  return kLayoutInfo[static_cast<int>(layout)];
}

const char* typeName(const nlohmann::json& v) {
  return v.type_name();
}

// Null or missing gives none; a text gives the text; any other type fails.
std::optional<std::string> optText(const nlohmann::json& map, const char* key, const char* record) {
  // A field {"id": 5} in a pane ends in the message: pane "id" is number, not a string. The record
  // argument serves just to name the culprit there.
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw WsReadError(std::string(record) + " \"" + key + "\" is " + typeName(*it) +
                      ", not a string");
  }
  return it->get<std::string>();
}

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  // Text of blanks alone has no first character to keep, so it becomes empty; going on would pass
  // npos to substr, which throws.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

const char* name(WsLayout layout) {
  return info(layout).name;
}
const char* label(WsLayout layout) {
  return info(layout).label;
}
int paneCount(WsLayout layout) {
  return info(layout).paneCount;
}
int columns(WsLayout layout) {
  return info(layout).columns;
}

WsLayout wsLayoutFromName(const nlohmann::json& value) {
  if (value.is_string()) {
    // get_ref throws on a value of another type, so the is_string test has to come first. The
    // comparison is case-sensitive: "Cols2" is not cols2 and falls through to grid4.
    const auto& text = value.get_ref<const std::string&>();
    for (WsLayout l : kWsLayouts) {
      if (text == name(l)) return l;
    }
  }
  return WsLayout::grid4;
}

const char* name(WsLink link) {
  return kLinkInfo[static_cast<int>(link)].name;
}
const char* label(WsLink link) {
  return kLinkInfo[static_cast<int>(link)].label;
}
std::uint32_t color(WsLink link) {
  return kLinkInfo[static_cast<int>(link)].color;
}

WsLink wsLinkFromName(const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    for (WsLink l : kWsLinks) {
      if (text == name(l)) return l;
    }
  }
  return WsLink::none;
}

const char* name(WsPaneKind kind) {
  return kind == WsPaneKind::chart ? "chart" : "page";
}

WsPaneKind wsPaneKindFromName(const nlohmann::json& value) {
  return value.is_string() && value.get_ref<const std::string&>() == "chart" ? WsPaneKind::chart
                                                                             : WsPaneKind::page;
}

const char* name(ChartTimeframe timeframe) {
  return kTimeframeNames[static_cast<int>(timeframe)];
}

std::string wsNewId(const std::string& prefix) {
  static std::atomic<std::uint64_t> counter{0};
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  // A clock set before 1970 gives a negative count, which would wrap to a huge number when made
  // unsigned; it counts as 0.
  std::uint64_t value = micros < 0 ? 0 : static_cast<std::uint64_t>(micros);
  std::string base36;
  // Digits come out lowest first, so each goes in at the front: 71 gives 'z' (35), then '1',
  // making "1z". Testing at the end lets a value of 0 still produce "0".
  do {
    const int digit = static_cast<int>(value % 36);
    base36.insert(base36.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    value /= 36;
  } while (value > 0);
  // Two ids made in the same microsecond still differ by the counter, which is atomic so that
  // threads cannot draw the same number.
  return prefix + base36 + std::to_string(++counter);
}

// ----- WsPane -----

WsPane WsPane::copyWith(const Change& c) const {
  // Starting from a full copy keeps id and kind, which Change cannot alter.
  WsPane p = *this;
  if (c.symbol) p.symbol = *c.symbol;
  if (c.timeframe) p.timeframe = *c.timeframe;
  if (c.style) p.style = *c.style;
  // Removes one level of optional: an outer value holding an inner nullopt clears the location,
  // while an unset outer one leaves it alone. The title works the same way.
  if (c.location) p.location = *c.location;
  if (c.title) p.title = *c.title;
  if (c.link) p.link = *c.link;
  return p;
}

WsPane WsPane::empty() {
  WsPane p;
  p.id = wsNewId("p");
  return p;
}

WsPane WsPane::page(std::optional<std::string> location, std::optional<std::string> title,
                    WsLink link) {
  WsPane p = empty();
  p.location = std::move(location);
  p.title = std::move(title);
  p.link = link;
  return p;
}

WsPane WsPane::chart(std::string symbol, WsLink link) {
  WsPane p = empty();
  p.kind = WsPaneKind::chart;
  p.symbol = std::move(symbol);
  p.link = link;
  return p;
}

nlohmann::ordered_json WsPane::toJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["kind"] = name(kind);
  j["symbol"] = symbol;
  j["tf"] = name(timeframe);
  j["style"] = veltaro::name(style);
  // Left out when unset, which optText reads back as none.
  if (location) j["loc"] = *location;
  if (title) j["title"] = *title;
  j["link"] = name(link);
  return j;
}

// Strict on id, symbol, loc and title, where a wrong type throws; lenient on kind, tf, style and
// link, where it gives the default.
WsPane WsPane::fromJson(const nlohmann::json& map) {
  WsPane p;
  auto id = optText(map, "id", "pane");
  p.id = id ? *id : wsNewId("p");
  auto field = [&map](const char* key) -> const nlohmann::json& {
    // Static because the lambda returns a reference, which must outlive the call when the key is
    // missing.
    static const nlohmann::json kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
  };
  p.kind = wsPaneKindFromName(field("kind"));
  auto symbol = optText(map, "symbol", "pane");
  p.symbol = symbol && !symbol->empty() ? *symbol : "NEPSE";
  p.timeframe = ChartTimeframe::oneDay;
  if (field("tf").is_string()) {
    for (ChartTimeframe tf : kChartTimeframes) {
      // An unknown name matches nothing and leaves the oneDay set above.
      if (field("tf").get_ref<const std::string&>() == name(tf)) p.timeframe = tf;
    }
  }
  p.style = field("style").is_string() && field("style").get_ref<const std::string&>() == "line"
                ? ChartStyle::line
                : ChartStyle::candle;
  p.location = optText(map, "loc", "pane");
  p.title = optText(map, "title", "pane");
  p.link = wsLinkFromName(field("link"));
  return p;
}

// ----- Workspace -----

Workspace Workspace::copyWith(const Change& c) const {
  Workspace w = *this;
  if (c.name) w.name = *c.name;
  if (c.layout) w.layout = *c.layout;
  if (c.ratios) w.ratios = *c.ratios;
  if (c.panes) w.panes = *c.panes;
  if (c.linked) w.linked = *c.linked;
  return w;
}

std::vector<WsPane> Workspace::visiblePanes() const {
  // Panes beyond the layout's count stay stored but are not returned: six panes under cols2 give
  // the first two, and a return to grid6 shows all six again.
  const auto n = std::min<std::size_t>(panes.size(), static_cast<std::size_t>(paneCount(layout)));
  return {panes.begin(), panes.begin() + static_cast<std::ptrdiff_t>(n)};
}

Workspace Workspace::withPaneCount(int n) const {
  if (static_cast<int>(panes.size()) >= n) return *this;
  Workspace w = *this;
  while (static_cast<int>(w.panes.size()) < n) w.panes.push_back(WsPane::empty());
  return w;
}

Workspace Workspace::starter() {
  Workspace w;
  w.id = wsNewId("w");
  w.name = "Market";
  w.layout = WsLayout::grid4;
  w.linked = true;
  // The first three panes share the green link group; the heatmap stays outside it.
  w.panes = {WsPane::chart("NEPSE", WsLink::green),
             WsPane::page("/watchlist", "Watchlist", WsLink::green),
             WsPane::page("/live-nepse", "Live NEPSE", WsLink::green),
             WsPane::page("/market-heatmap", "Heatmap", WsLink::none)};
  return w;
}

Workspace Workspace::blank(std::string name) {
  Workspace w;
  w.id = wsNewId("w");
  w.name = std::move(name);
  w.layout = WsLayout::cols2;
  w.linked = true;
  w.panes = {WsPane::empty(), WsPane::empty()};
  return w;
}

nlohmann::ordered_json Workspace::toJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["name"] = name;
  // Qualified because the member called name hides the free functions inside this class.
  j["layout"] = veltaro::name(layout);
  nlohmann::ordered_json r = nlohmann::ordered_json::object();
  for (const auto& [key, values] : ratios) r[key] = values;
  j["ratios"] = std::move(r);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& p : panes) list.push_back(p.toJson());
  j["panes"] = std::move(list);
  j["linked"] = linked;
  return j;
}

Workspace Workspace::fromJson(const nlohmann::json& map) {
  Workspace w;
  auto id = optText(map, "id", "workspace");
  w.id = id ? *id : wsNewId("w");
  auto savedName = optText(map, "name", "workspace");
  const std::string name = savedName ? trimmed(*savedName) : std::string();
  // A missing, empty or all-blank name becomes "Workspace".
  w.name = name.empty() ? "Workspace" : name;
  auto layout = map.find("layout");
  w.layout = layout == map.end() ? WsLayout::grid4 : wsLayoutFromName(*layout);
  auto ratios = map.find("ratios");
  if (ratios != map.end() && ratios->is_object()) {
    for (const auto& [key, value] : ratios->items()) {
      if (!value.is_array()) continue;
      std::vector<double> sizes;
      for (const auto& v : value) {
        // Entries that are not numbers drop out, so [0.5, "x", 0.5] reads as two sizes. On a node
        // with three children that count no longer fits, and wsNodeRatios uses the defaults.
        if (v.is_number()) sizes.push_back(v.get<double>());
      }
      if (!sizes.empty()) w.ratios[key] = std::move(sizes);
    }
  }
  auto panes = map.find("panes");
  if (panes != map.end() && panes->is_array()) {
    for (const auto& p : *panes) {
      // Elements that are not objects are skipped and later panes move up a place. A WsReadError
      // from a pane is not caught here, so it ends the reading of the whole workspace.
      if (p.is_object()) w.panes.push_back(WsPane::fromJson(p));
    }
  }
  auto linked = map.find("linked");
  if (linked == map.end() || linked->is_null()) {
    w.linked = true;
  } else if (linked->is_boolean()) {
    w.linked = linked->get<bool>();
  } else {
    throw WsReadError(std::string("workspace \"linked\" is ") + typeName(*linked) +
                      ", not a boolean");
  }
  if (w.panes.empty()) w.panes.push_back(WsPane::empty());
  // Fills up to the layout's count: a grid4 saved with one pane gets three empty ones. Surplus
  // panes are kept.
  return w.withPaneCount(paneCount(w.layout));
}

// ----- WsBook -----

WsBook WsBook::copyWith(std::optional<std::vector<Workspace>> newItems,
                        std::optional<std::string> newActive) const {
  WsBook b = *this;
  if (newItems) b.items = std::move(*newItems);
  if (newActive) b.activeId = std::move(*newActive);
  return b;
}

const Workspace& WsBook::active() const {
  for (const auto& w : items) {
    if (w.id == activeId) return w;
  }
  // Reached when activeId matches no workspace. items must not be empty, as front() on an empty
  // vector is undefined.
  return items.front();
}

WsBook WsBook::initial() {
  WsBook b;
  b.items = {Workspace::starter()};
  // Copied from the workspace just made, since its id is new on each call.
  b.activeId = b.items.front().id;
  return b;
}

std::string wsEncodeBook(const WsBook& book) {
  nlohmann::ordered_json j;
  j["active"] = book.activeId;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& w : book.items) list.push_back(w.toJson());
  j["items"] = std::move(list);
  // The loaded flag is not written. dump() throws if a text in the book is not valid UTF-8.
  return j.dump();
}

WsBookRead wsReadBook(const std::string& text) {
  WsBookRead read;
  // Empty text means nothing was saved: no items, no failure, and not damaged.
  if (text.empty()) return read;
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    read.failures.push_back(e.what());
    read.damaged = true;
    return read;
  }
  if (!root.is_object()) {
    read.failures.push_back(std::string("the saved layout is ") + typeName(root) +
                            ", not an object");
    read.damaged = true;
    return read;
  }
  auto items = root.find("items");
  if (items != root.end() && items->is_array()) {
    for (const auto& element : *items) {
      if (!element.is_object()) continue;
      // The try sits inside the loop so that a throw skips one element and the loop goes on.
      try {
        read.items.push_back(Workspace::fromJson(element));
      } catch (const std::exception& e) {
        // Only this workspace is lost; the others are read.
        read.failures.push_back(e.what());
        read.damaged = true;
      }
    }
  }
  auto active = root.find("active");
  if (active != root.end() && !active->is_null()) {
    if (active->is_string()) {
      // Not checked against the items read; WsBook::active() copes with an id that matches none.
      read.active = active->get<std::string>();
    } else {
      read.failures.push_back(std::string("\"active\" is ") + typeName(*active) + ", not a string");
      read.damaged = true;
    }
  }
  return read;
}

}  // namespace veltaro
