/*
 * Loads the candles of one symbol and timeframe and keeps them current with live ticks. A first
 * load is posted when the state is built, and a stale series is loaded again when the connection
 * is back. Ticks are applied only to a loaded, non-empty series and pass a time gate first.
 */
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"

#include "app/core/state/async.h"
#include "app/core/state/connection_state.h"
#include "app/features/charts/repositories/udf_chart_repository.h"

namespace veltaro {

const NotifierProviderFamily<WsCandlesNotifier, WsCandleKey> wsCandlesProvider(
    "wsCandlesProvider", {.autoDispose = true});

CandleChartState WsCandlesNotifier::build() {
  // Posted and not called, because load reads the state that this method has yet to return.
  postToMainLoop(lifetime(), [this] { load(); });
  readAgainWhenBack(ref(), [this] {
    if (candleHealth(state()).stale()) load();
  });
  CandleChartState s;
  s.series.symbol = key_.symbol;
  s.timeframe = key_.timeframe;
  s.isLoading = true;
  return s;
}

void WsCandlesNotifier::load() {
  if (!mounted()) return;
  setState(candleReloading(state()));
  auto repository = ref().read(udfChartRepositoryProvider);
  auto token = lifetime();
  repository->fetchCandles(key_.symbol, key_.timeframe, std::nullopt, token,
                           [this, token](Outcome<CandleSeries> result) {
                             if (!token.alive()) return;
                             if (result.ok()) {
                               setState(candleLanded(std::move(result).value(), key_.timeframe));
                               return;
                             }
                             // Starts from the current state, so bars loaded earlier stay on show
                             // beside the error.
                             CandleChartState failed = state();
                             failed.isLoading = false;
                             try {
                               std::rethrow_exception(result.error());
                             } catch (const std::exception& e) {
                               failed.error = e.what();
                             } catch (...) {
                               failed.error = "Couldn't load";
                             }
                             setState(std::move(failed));
                           });
}

void WsCandlesNotifier::onLiveTick(const LiveTick& tick) {
  if (!mounted() || state().isLoading || state().series.isEmpty()) return;
  // The gate is asked after the checks above, so a tick that arrives during a load does not use up
  // the interval.
  if (!gate_.accept(ref().read(candleTickClockProvider)())) return;
  CandleSeries next = applyLiveTick(state().series, key_.timeframe, tick);
  // A tick that leaves the series equal sets no state, and the chart is not told.
  if (next == state().series) return;
  CandleChartState s = state();
  s.series = std::move(next);
  setState(std::move(s));
}

}  // namespace veltaro
