#pragma once

#include <functional>
#include <set>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"

namespace veltaro {

// The upper-cased symbols of the selected watchlist's items: the items the list holds now, also
// while it loads again or after a failed reload; empty before its first load.
extern const Provider<std::set<std::string>> watchlistSavedSymbolsProvider;

// What the user is told after a watchlist action.
struct WatchlistActionMessage {
  enum class Kind { neutral, success, error } kind = Kind::neutral;
  std::string text;
  bool operator==(const WatchlistActionMessage&) const = default;
};
// Shows a message, if the screen that asked is still there.
using WatchlistActionNotice = std::function<void(const WatchlistActionMessage&)>;

// Whether the selected watchlist holds the symbol (compared upper-cased).
bool watchlistHasSymbol(ProviderContainer& container, const std::string& symbol);

// Adds the symbol to the selected watchlist (with no selection: the first of the user's lists,
// which becomes the selected one), then reloads the list quietly. `done(true)` once added.
// Messages go to `notice` while `screen` lives.
void saveToWatchlist(ProviderContainer& container, const std::string& name,
                     const std::string& symbol, LifetimeToken screen, WatchlistActionNotice notice,
                     std::function<void(bool)> done = {});
// Removes the symbol from the selected watchlist; false without a selection (no message).
void removeFromWatchlist(ProviderContainer& container, const std::string& symbol,
                         LifetimeToken screen, WatchlistActionNotice notice,
                         std::function<void(bool)> done = {});
// Removes the symbol when the selected list holds it, else adds it.
void toggleWatchlist(ProviderContainer& container, const std::string& name,
                     const std::string& symbol, LifetimeToken screen, WatchlistActionNotice notice);

}  // namespace veltaro
