#include "app/shell/desktop/desk_tray_menu.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/shell/desktop/desk_nav.h"

namespace veltaro {

namespace {

std::string lowerTrimmedName(const std::string& name) {
  std::string out = asciiLower(name);
  for (auto at = out.find(" index"); at != std::string::npos; at = out.find(" index")) {
    out.erase(at, 6);
  }
  return trimmed(out);
}

constexpr const char* kThreeBlanks = "   ";

}  // namespace

std::string deskTrayTooltipKey(const std::optional<MarketIndexModel>& nepse) {
  if (!nepse) return {};
  const double p = nepse->perChange;
  std::string arrow = p > 0 ? "▲" : p < 0 ? "▼" : "";
  return DeskFormat::price(nepse->currentValue) + " " + arrow +
         DeskFormat::percent(std::fabs(p), 2, false);
}

std::string deskTrayTooltip(const std::optional<MarketIndexModel>& nepse) {
  if (!nepse) return "Veltaro";
  return "NEPSE " + deskTrayTooltipKey(nepse);
}

std::optional<std::string> deskTrayStateLine(const std::optional<std::string>& marketStatus,
                                             const std::optional<std::string>& asOf,
                                             const ConnectionStatus& connection, Moment now) {
  const bool open = marketStatus && *marketStatus == "open";
  if (!connection.isLive() && (open || connectionCueWarns(connection))) {
    return connectionCueText(connection, now);
  }
  if (!marketStatus) return std::nullopt;
  std::string line = open ? "Market open" : "Market closed";
  if (asOf && !asOf->empty()) line += " · " + *asOf;
  return line;
}

std::vector<MarketIndexModel> deskTrayOtherIndices(const std::vector<MarketIndexModel>& indices) {
  constexpr std::string_view kWanted[] = {"sensitive", "float", "sensitive float"};
  constexpr std::size_t kCount = std::size(kWanted);
  // Each index's name worked out once; the first index of each wanted name.
  const MarketIndexModel* found[kCount] = {};
  std::size_t left = kCount;
  for (const auto& index : indices) {
    if (left == 0) break;
    const std::string name = lowerTrimmedName(index.index);
    for (std::size_t i = 0; i < kCount; ++i) {
      if (found[i] == nullptr && name == kWanted[i]) {
        found[i] = &index;
        --left;
        break;
      }
    }
  }
  std::vector<MarketIndexModel> out;
  for (const MarketIndexModel* index : found) {
    if (index != nullptr) out.push_back(*index);
  }
  return out;
}

std::vector<DeskTrayWatchItem> deskTrayFirstItems(std::vector<DeskTrayWatchItem> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });
  if (items.size() > kDeskTrayMaxItems) items.resize(kDeskTrayMaxItems);
  return items;
}

std::map<std::string, DeskTrayLive> deskTrayLiveOf(const std::vector<DeskTrayWatchItem>& items,
                                                   const std::vector<StockModel>& stocks) {
  std::map<std::string, std::optional<DeskTrayLive>> wanted;
  const std::size_t listed = std::min(items.size(), kDeskTrayMaxItems);
  for (std::size_t i = 0; i < listed; ++i) wanted.emplace(items[i].symbol, std::nullopt);
  std::size_t found = 0;
  for (const StockModel& stock : stocks) {
    if (found == wanted.size()) break;
    auto it = wanted.find(stock.symbol);
    if (it == wanted.end() || it->second) continue;
    it->second = DeskTrayLive{stock.ltp, stock.changePercent};
    ++found;
  }
  // A symbol the stock list lacks keeps its saved figures.
  std::map<std::string, DeskTrayLive> out;
  for (const auto& [symbol, live] : wanted) {
    if (live) out.emplace(symbol, *live);
  }
  return out;
}

std::vector<DeskTrayEntry> deskTrayMenu(const DeskTrayInput& input) {
  std::vector<DeskTrayEntry> entries;
  if (input.nepse) {
    const auto& n = *input.nepse;
    entries.push_back({"nepse", "NEPSE" + std::string(kThreeBlanks) +
                                    DeskFormat::price(n.currentValue) + kThreeBlanks +
                                    DeskFormat::signedValue(n.change) + " (" +
                                    DeskFormat::percent(n.perChange) + ")"});
  }
  for (const auto& index : deskTrayOtherIndices(input.indices)) {
    entries.push_back({"index", index.index + kThreeBlanks + DeskFormat::price(index.currentValue) +
                                    kThreeBlanks + DeskFormat::percent(index.perChange)});
  }
  if (input.stateLine) entries.push_back({std::nullopt, *input.stateLine, false, true});
  if (!input.items.empty()) {
    entries.push_back({std::nullopt, "", true, false});
    entries.push_back({"watchlist", "Watchlist"});
    std::size_t count = 0;
    for (const auto& item : input.items) {
      if (count++ == kDeskTrayMaxItems) break;
      std::optional<double> price = item.lastTradedPrice;
      std::optional<double> percent = item.changePercent;
      auto live = input.stocks.find(item.symbol);
      if (live != input.stocks.end() && live->second.ltp > 0) {
        price = live->second.ltp;
        percent = live->second.changePercent;
      }
      const bool hasPrice = price && (*price > 0 || std::isnan(*price));
      std::string label = item.symbol + kThreeBlanks + (hasPrice ? DeskFormat::price(price) : "-");
      if (percent) label += kThreeBlanks + DeskFormat::percent(percent);
      entries.push_back({"stock:" + item.symbol, label});
    }
  }
  entries.push_back({std::nullopt, "", true, false});
  entries.push_back({"open", "Open Veltaro"});
  return entries;
}

std::string deskTrayMenuSignature(const std::vector<DeskTrayEntry>& entries) {
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += '\n';
    out += e.key.value_or("\x1f");
    out += '|';
    out += e.separator ? std::string("\x1f") : e.label;
  }
  return out;
}

DeskTrayTarget deskTrayTargetFor(const std::string& key, bool homeMounted) {
  using K = DeskTrayTarget::Kind;
  if (!homeMounted) return {};
  if (key == "nepse" || key == "index") return {K::section, "/live-nepse"};
  if (key.rfind("stock:", 0) == 0) {
    return {K::push, stockLocation(key.substr(6))};
  }
  if (key == "watchlist") return {K::section, "/watchlist"};
  return {};
}

}  // namespace veltaro
