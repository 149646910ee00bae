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

// One row of the list: score, rank, symbol, name, price, change and strength chips.
Gtk::Widget* watchlistRowTile(int rank, const WatchlistRow& row, std::function<void()> onTap);

}  // namespace veltaro
