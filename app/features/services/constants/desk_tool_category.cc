/*
 * Maps the tool catalogue onto the desktop tools page and the Trading Desk editor. The category
 * table fixes the order in which the editor's groups come out, and the lists of tools are taken
 * afresh from the catalogue on each call. Pinned tools and rail destinations are matched by exact
 * title, while a search query is trimmed and lower-cased first.
 */
#include "app/features/services/constants/desk_tool_category.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace veltaro {

namespace {

// Returns a view into the caller's text, so the result must not outlive it. Text of whitespace
// alone gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

const std::array<DeskToolCategory, 9>& DeskToolCategory::all() {
  using S = ServiceSection;
  static const std::array<DeskToolCategory, 9> categories{{
      {S::tradingDesk, "Your Trading Desk"},
      {S::unlockedPremium, "Unlocked Premium"},
      {S::premium, "Smart Money Tracker"},
      {S::stockScanner, "Stock Scanner"},
      {S::premiumPlus, "Trade Lab"},
      {S::tradeTools, "Trade Tools", "assets/images/icons/calculator.svg"},
      {S::liveMarketData, "Live Market Data"},
      {S::information, "Information"},
      {S::learnAndGrow, "Learn & Grow"},
  }};
  return categories;
}

std::vector<DeskEditorGroup> deskTradingDeskEditorGroups(std::string_view query) {
  std::string q(trim(query));
  // The cast matters: std::tolower is undefined for a negative char, which bytes of non-ASCII text
  // can be.
  for (char& c : q) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const ServiceList addable = ServicesData::addableServices();
  std::vector<DeskEditorGroup> groups;
  for (const auto& category : DeskToolCategory::all()) {
    if (category.section == ServiceSection::tradingDesk) continue;
    DeskEditorGroup group{category.title, {}};
    // Fresh for each category, so a title is unique within a group but may appear again in another
    // one.
    std::set<std::string_view> titles;
    for (const ServiceItem* item : addable) {
      if (item->section != category.section) continue;
      // The title is claimed before the query is tested, so when two tools of a section share a
      // title and the first does not match, the second is not tried.
      if (!titles.insert(item->title).second) continue;
      if (!q.empty() && !item->matchesSearch(q)) continue;
      group.tools.push_back(item);
    }
    if (!group.tools.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

ServiceList deskPinnedTools(const std::vector<std::string>& pinned) {
  const ServiceList addable = ServicesData::addableServices();
  ServiceList tools;
  for (const auto& title : pinned) {
    // Matching is case-sensitive, and a title pinned twice would be returned twice.
    const auto it = std::find_if(addable.begin(), addable.end(),
                                 [&](const ServiceItem* item) { return item->title == title; });
    if (it != addable.end()) tools.push_back(*it);
  }
  return tools;
}

std::optional<std::string> deskTradingDeskDestinationId(std::string_view title) {
  static const std::pair<std::string_view, const char*> ids[] = {
      {"Portfolio", "portfolio"}, {"Watchlist", "watchlist"},         {"Trade Notes", "notes"},
      {"Stock Alerts", "alerts"}, {"Smart Trade Journal", "journal"},
  };
  for (const auto& [t, id] : ids) {
    if (t == title) return std::string(id);
  }
  return std::nullopt;
}

std::string deskNoToolsMatchTitle(std::string_view query) {
  return "No tools match \"" + std::string(trim(query)) + "\"";
}

}  // namespace veltaro
