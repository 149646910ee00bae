#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/connection_state.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// One entry of the tray's context menu.
struct DeskTrayEntry {
  std::optional<std::string> key;
  std::string label;
  bool separator = false;
  bool disabled = false;
  bool operator==(const DeskTrayEntry&) const = default;
};

// A watchlist item as the tray lists it.
struct DeskTrayWatchItem {
  std::string symbol;
  std::optional<double> lastTradedPrice;
  std::optional<double> changePercent;
  int position = 0;
  bool operator==(const DeskTrayWatchItem&) const = default;
};

// A listed item's live price and change, from the stock list.
struct DeskTrayLive {
  double ltp = 0;
  double changePercent = 0;
  bool operator==(const DeskTrayLive&) const = default;
};

// Everything the tooltip and the menu show: equal inputs give the same tooltip and menu.
struct DeskTrayInput {
  std::optional<MarketIndexModel> nepse;
  std::vector<MarketIndexModel> indices;
  std::optional<std::string> stateLine;
  std::vector<DeskTrayWatchItem> items;        // sorted by position; the menu takes 8
  std::map<std::string, DeskTrayLive> stocks;  // the listed items' symbols only
  bool operator==(const DeskTrayInput&) const = default;
};

constexpr std::size_t kDeskTrayMaxItems = 8;

// "2,745.50 ▲1.23%"; "" without a NEPSE index.
std::string deskTrayTooltipKey(const std::optional<MarketIndexModel>& nepse);
// "NEPSE " and the key, or "Veltaro" without a NEPSE index.
std::string deskTrayTooltip(const std::optional<MarketIndexModel>& nepse);
// "Market open" / "Market closed", then " · " and the as-of text when there is one; none
// without a summary. While the data is not live the line says so instead, with the time the
// data dates from ("Reconnecting… · Last update 6:31 PM"); with the market closed only a lost
// connection is worth saying (no pushes are due then).
std::optional<std::string> deskTrayStateLine(const std::optional<std::string>& marketStatus,
                                             const std::optional<std::string>& asOf,
                                             const ConnectionStatus& connection = {},
                                             Moment now = {});
// The sensitive, float and sensitive-float indices, in that order, each at most once.
std::vector<MarketIndexModel> deskTrayOtherIndices(const std::vector<MarketIndexModel>& indices);
// The watchlist items sorted by position, the first 8.
std::vector<DeskTrayWatchItem> deskTrayFirstItems(std::vector<DeskTrayWatchItem> items);
// The live figures of the listed items' symbols (the first 8), looked up in the stock list.
std::map<std::string, DeskTrayLive> deskTrayLiveOf(const std::vector<DeskTrayWatchItem>& items,
                                                   const std::vector<StockModel>& stocks);
std::vector<DeskTrayEntry> deskTrayMenu(const DeskTrayInput& input);
// One line per entry, key "|" label; the tray is only told of a menu whose signature changed.
std::string deskTrayMenuSignature(const std::vector<DeskTrayEntry>& entries);

// What a chosen entry opens once the window is forward.
struct DeskTrayTarget {
  enum class Kind { none, section, push } kind = Kind::none;
  std::string location;
  bool operator==(const DeskTrayTarget&) const = default;
};
DeskTrayTarget deskTrayTargetFor(const std::string& key, bool homeMounted);

}  // namespace veltaro
