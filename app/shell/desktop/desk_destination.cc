/*
 * Builds the table of side rail entries and looks them up by id. On the first call the raw rows
 * are made, then given their line icons and owned pages by id. Later calls return the same vector,
 * which is why the lookup and the palette can hand out pointers to its entries.
 */
#include "app/shell/desktop/desk_destination.h"

#include <algorithm>

#include "app/core/router/navigator_state.h"
#include "app/shell/desktop/desk_rail_owner.h"

namespace veltaro {

namespace {

// Wraps a constant location as a function, so that it has the same form as the portfolio entry,
// whose location is worked out at each call. The path is moved into the closure, which owns it.
std::function<std::string()> fixed(std::string path) {
  return [path = std::move(path)] { return path; };
}

// Several entries open "/services" and differ only in their section, so a path does not identify
// an entry; the id does.
std::vector<DeskDestination> makeDestinations() {
  using S = ServiceSection;
  // The values are positional and must follow the field order of DeskDestination. The two fields
  // left out, ownedPaths and iconName, stay empty until deskDestinations fills them.
  return {
      {"dashboard",
       "Dashboard",
       0xE0F5,
       false,
       std::nullopt,
       "Market",
       fixed("/home"),
       std::nullopt},
      {"workspace",
       "Workspace",
       0xE470,
       false,
       std::nullopt,
       "Market",
       fixed("/workspace"),
       std::nullopt},
      {"live",
       "Live Market",
       0xE038,
       true,
       std::nullopt,
       "Market",
       fixed("/live-nepse"),
       std::nullopt},
      {"heatmap",
       "Heatmap",
       0xE4FA,
       true,
       std::nullopt,
       "Market",
       fixed("/market-heatmap"),
       std::nullopt},
      {"news",
       "News",
       0xE348,
       false,
       std::nullopt,
       "Market",
       fixed("/news"),
       std::nullopt},
      {"portfolio",
       "Portfolio",
       0xE5D5,
       false,
       "assets/images/icons/portofolio.svg",
       "My trading",
       [] { return currentPortfolioPath(); },
       std::nullopt},
      {"watchlist",
       "Watchlist",
       0xE0BA,
       false,
       "assets/images/icons/watchlist.svg",
       "My trading",
       fixed("/watchlist"),
       std::nullopt},
      {"alerts",
       "Alerts",
       0xE42B,
       true,
       std::nullopt,
       "My trading",
       fixed("/stock-alerts"),
       std::nullopt},
      {"journal",
       "Trade Journal",
       0xE05F,
       false,
       "assets/images/icons/smart_trade_journel.svg",
       "My trading",
       fixed("/trading-journal"),
       std::nullopt},
      {"notes",
       "Trade Notes",
       0xE596,
       false,
       std::nullopt,
       "My trading",
       fixed("/notes"),
       std::nullopt},
      {"smart_money",
       "Smart Money Tracker",
       0xE23A,
       false,
       std::nullopt,
       "Tools",
       fixed("/services"),
       S::premium},
      {"scanner",
       "Stock Scanner",
       0xE537,
       false,
       std::nullopt,
       "Tools",
       fixed("/services"),
       S::stockScanner},
      {"trade_lab",
       "Trade Lab",
       0xE0D5,
       false,
       std::nullopt,
       "Tools",
       fixed("/services"),
       S::premiumPlus},
      {"trade_tools",
       "Trade Tools",
       0xE1BC,
       false,
       "assets/images/icons/calculator.svg",
       "Tools",
       fixed("/services"),
       S::tradeTools},
      {"premium",
       "Unlocked Premium",
       0xE10C,
       false,
       std::nullopt,
       "Tools",
       fixed("/services"),
       S::unlockedPremium},
      {"services",
       "All Tools",
       0xE1C1,
       false,
       std::nullopt,
       "Tools",
       fixed("/services"),
       std::nullopt},
  };
}

}  // namespace

// Compares whole paths, so a page beneath an owned one counts only if it is listed itself.
bool DeskDestination::owns(const std::string& page) const {
  return std::find(ownedPaths.begin(), ownedPaths.end(), page) != ownedPaths.end();
}

const std::vector<DeskDestination>& deskDestinations() {
  static const std::vector<DeskDestination> all = [] {
    auto list = makeDestinations();
    // Keyed by id, so the order here does not matter. An entry without a pair keeps an empty
    // iconName, so a new destination needs a line here as well.
    const std::pair<const char*, const char*> icons[] = {
        {"dashboard", "house"},
        {"workspace", "layout-panel-left"},
        {"live", "activity"},
        {"heatmap", "blocks"},
        {"news", "newspaper"},
        {"portfolio", "briefcase-business"},
        {"watchlist", "eye"},
        {"alerts", "bell-dot"},
        {"journal", "book-open"},
        {"notes", "notebook-pen"},
        {"smart_money", "landmark"},
        {"scanner", "scan-search"},
        {"trade_lab", "flask-conical"},
        {"trade_tools", "calculator"},
        {"premium", "lock-open"},
        {"services", "layout-dashboard"},
    };
    for (auto& d : list) {
      for (const auto& [id, name] : icons) {
        if (d.id == id) d.iconName = name;
      }
      // Done before the list becomes const; callers see only finished entries.
      d.ownedPaths = deskRailOwnedPaths(d.id);
    }
    return list;
  }();
  return all;
}

// The pointer refers to the shared list, so the caller must not delete it. Ids are compared
// exactly, case included.
const DeskDestination* deskDestinationById(const std::string& id) {
  for (const auto& d : deskDestinations()) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

}  // namespace veltaro
