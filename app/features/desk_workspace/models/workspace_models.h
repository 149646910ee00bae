#pragma once

// The records of the desktop workspace: layouts, link groups, panes, workspaces and the book of
// them, with their saved JSON form. Records are values; every change builds a copy.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/market/models/chart_data.h"

namespace veltaro {

enum class WsLayout { single, cols2, rows2, cols3, bigLeft, grid4, grid6 };
inline constexpr std::array<WsLayout, 7> kWsLayouts = {
    WsLayout::single,  WsLayout::cols2, WsLayout::rows2, WsLayout::cols3,
    WsLayout::bigLeft, WsLayout::grid4, WsLayout::grid6};
const char* name(WsLayout layout);
// "1", "2 columns", "2 rows", "3 columns", "1 + 2", "2 × 2", "2 × 3".
const char* label(WsLayout layout);
int paneCount(WsLayout layout);
// Pane columns at full width.
int columns(WsLayout layout);
// The layout of exactly that name; anything else (another text or type) is grid4.
WsLayout wsLayoutFromName(const nlohmann::json& value);

enum class WsLink { none, green, blue, purple, orange };
inline constexpr std::array<WsLink, 5> kWsLinks = {WsLink::none, WsLink::green, WsLink::blue,
                                                   WsLink::purple, WsLink::orange};
const char* name(WsLink link);
const char* label(WsLink link);
// ARGB; none is fully transparent.
std::uint32_t color(WsLink link);
WsLink wsLinkFromName(const nlohmann::json& value);

enum class WsPaneKind { chart, page };
const char* name(WsPaneKind kind);
// Only the text "chart" is a chart pane.
WsPaneKind wsPaneKindFromName(const nlohmann::json& value);

// "oneDay" ... "oneYear".
const char* name(ChartTimeframe timeframe);

// A saved value of the wrong JSON type.
class WsReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The prefix, the time in microseconds in base 36 and a running number shared by all ids.
std::string wsNewId(const std::string& prefix);

struct WsPane {
  std::string id;
  WsPaneKind kind = WsPaneKind::page;
  std::string symbol = "NEPSE";
  ChartTimeframe timeframe = ChartTimeframe::oneDay;
  ChartStyle style = ChartStyle::candle;
  std::optional<std::string> location;
  std::optional<std::string> title;
  WsLink link = WsLink::none;

  // What copyWith changes: unset fields keep the old value; location and title hold an inner
  // nullopt to clear the field.
  struct Change {
    std::optional<std::string> symbol;
    std::optional<ChartTimeframe> timeframe;
    std::optional<ChartStyle> style;
    std::optional<std::optional<std::string>> location;
    std::optional<std::optional<std::string>> title;
    std::optional<WsLink> link;
  };
  WsPane copyWith(const Change& change) const;

  static WsPane empty();
  static WsPane page(std::optional<std::string> location, std::optional<std::string> title,
                     WsLink link = WsLink::none);
  static WsPane chart(std::string symbol, WsLink link);

  nlohmann::ordered_json toJson() const;
  // Throws WsReadError for a field of a type the reader refuses.
  static WsPane fromJson(const nlohmann::json& map);
  bool operator==(const WsPane&) const = default;
};

using WsRatios = std::map<std::string, std::vector<double>>;

struct Workspace {
  std::string id;
  std::string name;
  WsLayout layout = WsLayout::grid4;
  WsRatios ratios;
  std::vector<WsPane> panes;
  bool linked = true;

  struct Change {
    std::optional<std::string> name;
    std::optional<WsLayout> layout;
    std::optional<WsRatios> ratios;
    std::optional<std::vector<WsPane>> panes;
    std::optional<bool> linked;
  };
  Workspace copyWith(const Change& change) const;

  // The first paneCount panes of the layout.
  std::vector<WsPane> visiblePanes() const;
  // Padded with empty page panes up to `n`; never shortened.
  Workspace withPaneCount(int n) const;

  static Workspace starter();
  static Workspace blank(std::string name);

  nlohmann::ordered_json toJson() const;
  static Workspace fromJson(const nlohmann::json& map);
  bool operator==(const Workspace&) const = default;
};

struct WsBook {
  std::vector<Workspace> items;
  std::string activeId;
  bool loaded = false;

  WsBook copyWith(std::optional<std::vector<Workspace>> items,
                  std::optional<std::string> activeId = std::nullopt) const;
  // The workspace of activeId, or the first.
  const Workspace& active() const;
  // One starter workspace, active, not loaded.
  static WsBook initial();
  bool operator==(const WsBook&) const = default;
};

// The saved text of a book: {"active": ..., "items": [...]}.
std::string wsEncodeBook(const WsBook& book);

// What reading a saved text gave: the workspaces read, the saved active id, and the failures
// met (for the log). A workspace that cannot be read is left out on its own.
struct WsBookRead {
  std::vector<Workspace> items;
  std::optional<std::string> active;
  std::vector<std::string> failures;
  // The text itself could not be used (not JSON, not an object, or a part was left out).
  bool damaged = false;
};
WsBookRead wsReadBook(const std::string& text);

}  // namespace veltaro
