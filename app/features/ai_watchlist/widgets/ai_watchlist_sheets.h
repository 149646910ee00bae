#pragma once

// The AI watchlist's sheets: a stock's detail (score, meter, factors, bonuses, signals, and the
// save, alert and stock-page actions; a fresh per-stock reading replaces the scan's row when it
// arrives), the filters (liquidity guard and its two limits) and the guide.

#include <map>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

namespace veltaro {

void showWatchlistDetailSheet(ui::BuildContext& ctx, WatchlistPreset preset,
                              const WatchlistRow& row, std::map<std::string, double> weights);
void showWatchlistFiltersSheet(ui::BuildContext& ctx);
void showWatchlistInfoSheet(ui::BuildContext& ctx);

// The score on the five-step scale: a bar filled to the score, the step names under it.
Gtk::Widget* wlScoreMeter(int score);
// One bar per factor with the row's score, a dot on the factors the preset weighs 0.2 or more.
Gtk::Widget* watchlistFactorBars(const WatchlistRow& row,
                                 const std::map<std::string, double>& weights);
// The seven factor scores on a radar `size` across, in the row's score colour.
Gtk::Widget* watchlistRadar(const WatchlistRow& row, int size);

// One row of the list: score, rank, symbol, name, price, change and strength chips.
Gtk::Widget* watchlistRowTile(int rank, const WatchlistRow& row, std::function<void()> onTap);

}  // namespace veltaro
