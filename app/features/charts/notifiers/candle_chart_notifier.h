#pragma once

// The candle series of one symbol (or index key) for the chosen timeframe, and the app-wide
// choice between the line and the candle chart.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/features/charts/models/candle.h"

namespace veltaro {

struct CandleChartState {
  CandleSeries series;
  CandleTimeframe timeframe = CandleTimeframe::oneDay;
  bool isLoading = false;
  // The last load failed: over bars shown they stay, stale; with none it is the error.
  std::optional<std::string> error;
  // When the bars shown arrived.
  std::optional<ReplyMoment> asOf;

  bool hasData() const { return series.isNotEmpty(); }
  bool operator==(const CandleChartState&) const = default;
};

// Whether the bars shown are current: stale after a failed load over them, retrying while one
// is asked again.
inline RefreshHealth candleHealth(const CandleChartState& s) {
  const bool stale = s.error.has_value() && s.hasData();
  return RefreshHealth{.asOf = s.asOf, .failed = stale, .retrying = stale && s.isLoading};
}

// The state while a load is out: bars shown stay, and a failure over them stays said (marked
// retrying) until the new result.
inline CandleChartState candleReloading(CandleChartState s) {
  s.isLoading = true;
  if (!s.hasData()) s.error.reset();
  return s;
}
// A load answered: the new bars, dated `at`.
inline CandleChartState candleLanded(CandleSeries series, CandleTimeframe timeframe,
                                     ReplyMoment at = ReplyMoment::clock::now()) {
  return CandleChartState{std::move(series), timeframe, false, std::nullopt, at};
}

// Loads on build (1D), on a timeframe change and on refresh; a result for a timeframe that is no
// longer selected is dropped, and a failed load keeps the bars on screen, stale (`candleHealth`).
// Live prices are folded into the last bar at most once per 900 ms.
class CandleChartNotifier : public Notifier<CandleChartState> {
 public:
  static constexpr std::chrono::milliseconds kTickSpacing{900};

  explicit CandleChartNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  CandleChartState build() override;

  // `done` runs when the load (if one starts) has finished.
  void selectTimeframe(CandleTimeframe timeframe, std::function<void()> done = {});
  void refresh(std::function<void()> done = {});
  void onLiveTick(const LiveTick& tick);

  const std::string& symbol() const { return symbol_; }

 private:
  void load(CandleTimeframe timeframe, std::function<void()> done);

  std::string symbol_;
  std::optional<std::chrono::steady_clock::time_point> lastTickAt_;
};

// One notifier per symbol, released when no screen watches it.
extern const NotifierProviderFamily<CandleChartNotifier, std::string> candleChartProvider;

// The clock that paces live ticks (tests replace it).
using TickClock = std::function<std::chrono::steady_clock::time_point()>;
extern const Provider<TickClock, Notify::always> candleTickClockProvider;

enum class ChartStyle { line, candle };
// "candle" gives the candle style; any other value, or none, the line style.
ChartStyle chartStyleFromStorage(const std::optional<std::string>& value);
const char* name(ChartStyle style);

// Kept in the "cache_metadata" box under "chart_style_pref"; a closed box reads as the line style
// and stores nothing.
class ChartStyleNotifier : public Notifier<ChartStyle> {
 public:
  static constexpr const char* kStorageKey = "chart_style_pref";
  ChartStyle build() override;
  void set(ChartStyle style);
};

extern const NotifierProvider<ChartStyleNotifier> chartStyleProvider;

}  // namespace veltaro
