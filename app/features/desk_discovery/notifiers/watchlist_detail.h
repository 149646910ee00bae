#pragma once

// One AI watchlist stock's own reading under a strategy, for the desktop inspector: loaded once
// per (strategy, symbol) while an inspector shows it, dropped when none does.

#include <compare>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

namespace veltaro {

struct DeskWatchlistDetailKey {
  WatchlistPreset preset = WatchlistPreset::swing;
  std::string symbol;
  auto operator<=>(const DeskWatchlistDetailKey&) const = default;
};

class DeskWatchlistDetailNotifier : public ReloadingNotifier<std::optional<WatchlistRow>> {
 public:
  explicit DeskWatchlistDetailNotifier(DeskWatchlistDetailKey key) : key_(std::move(key)) {}

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::optional<WatchlistRow>>)> done) override;

 private:
  DeskWatchlistDetailKey key_;
};

extern const NotifierProviderFamily<DeskWatchlistDetailNotifier, DeskWatchlistDetailKey>
    deskWatchlistDetailProvider;

}  // namespace veltaro
