#pragma once

// The AI watchlist's sheets: a stock's detail (score, meter, factors, bonuses, signals, and the
// save, alert and stock-page actions; a fresh per-stock reading replaces the scan's row when it
// arrives), the filters (liquidity guard and its two limits) and the guide.

#include <cairomm/context.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"
#include "app/features/charts/models/ohlc.h"

namespace Gtk {
class DrawingArea;
}  // namespace Gtk

namespace veltaro {

void showWatchlistDetailSheet(ui::BuildContext& ctx, WatchlistPreset preset,
                              const WatchlistRow& row, std::map<std::string, double> weights);
void showWatchlistFiltersSheet(ui::BuildContext& ctx);
void showWatchlistInfoSheet(ui::BuildContext& ctx);

// The score on the five-step scale: a track `height` thick filled to `progress` (0..1) of the
// score, a knob at the fill's end, the step names under it.
Gtk::Widget* wlScoreMeter(int score, double progress, int height);
// One bar per factor with the row's score (grown to `progress`), a dot on the factors the preset
// weighs 0.2 or more.
Gtk::Widget* watchlistFactorBars(const WatchlistRow& row,
                                 const std::map<std::string, double>& weights, double progress = 1);
// The seven factor scores on a radar `size` design pixels across (scaled with the screen), in the
// row's score colour; the score shape grows from the centre with `progress`.
Gtk::Widget* watchlistRadar(const WatchlistRow& row, int size, double progress = 1);
// The detail sheet's price chart on a `w` x `h` canvas: a candle per complete bar with the
// 50-session average over them and a dashed line and dot at the last close. At `progress` p of
// the entry run (0..1) each candle stands at p of its height around its body's middle, the
// average reaches the first ceil(n * p) bars and the last-price marks fade in; fewer than three
// bars, or prices without a range, paint nothing.
void paintWatchlistPrices(const Cairo::RefPtr<Cairo::Context>& cr,
                          const std::vector<OhlcPoint>& bars,
                          const std::vector<std::optional<double>>& sma, double progress, double w,
                          double h);
// The detail sheet's price chart as a widget: the full width and `height` high, painted as above
// with the complete bars of `series`, `sma` (one entry per point of the series) aligned to them
// and the entry run's position read from `progress` at every frame (clamped to 0..1).
struct WatchlistPriceChart {
  OhlcSeries series;
  std::vector<std::optional<double>> sma;
  int height = 200;
  std::function<double()> progress;
  Gtk::DrawingArea* build() const;
};

// One row of the list: score, rank, symbol, name, price, change and strength chips. With
// `animate`, its gauge counts up from 0 over 1100 ms, each rank starting 45 ms after the one
// above it (the ninth and later together).
Gtk::Widget* watchlistRowTile(int rank, const WatchlistRow& row, std::function<void()> onTap,
                              bool animate = true);
// The list's empty state: a search icon over `text`, centred in the watchlist's panel.
Gtk::Widget* wlEmptyCard(const std::string& text);

}  // namespace veltaro
