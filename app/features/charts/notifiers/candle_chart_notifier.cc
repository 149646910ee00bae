/*
 * Holds the candle state of one symbol and moves it through loading, landed and failed. A load
 * first publishes a loading state, then asks the repository, and its callback either replaces the
 * whole state or adds an error to the current one. Live ticks change the last loaded series
 * between loads and are ignored while one is out. The callbacks run later on the same object, so
 * they check the lifetime token before touching it. The chart style is a separate notifier that
 * reads its stored choice on build and writes it back on change.
 */
#include "app/features/charts/notifiers/candle_chart_notifier.h"

#include "app/core/errors/app_exception.h"
#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/async.h"
#include "app/core/state/connection_state.h"
#include "app/features/charts/repositories/udf_chart_repository.h"

namespace veltaro {

namespace {

// Rethrowing is the only way to look inside an exception_ptr. Anything derived from std::exception
// gives its own text; other thrown types have none and go through safeErrorMessage.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const CandleChartException& e) {
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return safeErrorMessage(error);
  }
}

}  // namespace

const NotifierProviderFamily<CandleChartNotifier, std::string> candleChartProvider(
    "candleChartProvider", {.autoDispose = true});

const Provider<TickClock, Notify::always> candleTickClockProvider(
    "candleTickClockProvider",
    [](Ref&) { return TickClock([] { return std::chrono::steady_clock::now(); }); });

CandleChartState CandleChartNotifier::build() {
  // The first load starts right after the build, so the first frame shows the loading state.
  postToMainLoop(lifetime(), [this] { load(CandleTimeframe::oneDay, {}); });
  readAgainWhenBack(ref(), [this] {
    if (candleHealth(state()).stale()) refresh();
  });
  return CandleChartState{CandleSeries{symbol_, label(CandleTimeframe::oneDay), {}},
                          CandleTimeframe::oneDay, true, std::nullopt};
}

void CandleChartNotifier::selectTimeframe(CandleTimeframe timeframe, std::function<void()> done) {
  // Tapping the timeframe already shown starts no request, yet done still runs so the caller is
  // not left waiting. This also holds after a failed load, where refresh is the way to ask again.
  if (timeframe == state().timeframe && !state().isLoading) {
    if (done) done();
    return;
  }
  load(timeframe, std::move(done));
}

void CandleChartNotifier::refresh(std::function<void()> done) {
  load(state().timeframe, std::move(done));
}

void CandleChartNotifier::load(CandleTimeframe timeframe, std::function<void()> done) {
  CandleChartState loading = candleReloading(state());
  // Bars of another timeframe are no stale copy of the ones asked for.
  if (timeframe != loading.timeframe) loading.error.reset();
  loading.timeframe = timeframe;
  setState(std::move(loading));
  auto repository = ref().read(udfChartRepositoryProvider);
  // The token goes to the repository and into the callback; the callback tests it before state(),
  // because the notifier may be gone by then.
  auto token = lifetime();
  repository->fetchCandles(
      symbol_, timeframe, std::nullopt, token,
      [this, token, timeframe, done = std::move(done)](Outcome<CandleSeries> result) {
        // Dropped when the provider is gone or another timeframe was chosen meanwhile.
        if (token.alive() && state().timeframe == timeframe) {
          if (result.ok()) {
            setState(candleLanded(std::move(result).value(), timeframe));
          } else {
            // Starting from the current state keeps the bars and their asOf, so a failed refresh
            // leaves the old chart in place with an error over it.
            CandleChartState failed = state();
            failed.isLoading = false;
            failed.error = errorText(result.error());
            setState(std::move(failed));
          }
        }
        // Runs for dropped results too, even after the notifier is gone, so done must not rely on
        // it being alive.
        if (done) done();
      });
}

void CandleChartNotifier::onLiveTick(const LiveTick& tick) {
  if (!mounted() || state().isLoading || state().series.isEmpty()) return;
  const auto now = ref().read(candleTickClockProvider)();
  // Ticks that come too early are dropped, not queued: after one taken at 0 ms, one at 899 ms is
  // ignored and one at 900 ms passes.
  if (lastTickAt_ && now - *lastTickAt_ < kTickSpacing) return;
  lastTickAt_ = now;
  CandleSeries next = applyLiveTick(state().series, state().timeframe, tick);
  if (next == state().series) return;
  CandleChartState updated = state();
  updated.series = std::move(next);
  setState(std::move(updated));
}

ChartStyle chartStyleFromStorage(const std::optional<std::string>& value) {
  return value && *value == "candle" ? ChartStyle::candle : ChartStyle::line;
}

// The inverse of chartStyleFromStorage; both must use the same "candle" text, or a saved candle
// choice would read back as line.
const char* name(ChartStyle style) {
  return style == ChartStyle::candle ? "candle" : "line";
}

ChartStyle ChartStyleNotifier::build() {
  std::optional<std::string> stored;
  try {
    if (auto box = BoxCacheService::metadataBox()) {
      auto value = box->get(kStorageKey);
      // A stored value of another JSON type counts as no choice.
      if (value && value->is_string()) stored = value->get<std::string>();
    }
  } catch (...) {
    // A failing read counts as no choice.
  }
  return chartStyleFromStorage(stored);
}

void ChartStyleNotifier::set(ChartStyle style) {
  if (style == state()) return;
  // The state changes before the write, so a failing store cannot hold back the switch on screen.
  setState(style);
  try {
    if (auto box = BoxCacheService::metadataBox()) box->put(kStorageKey, name(style));
  } catch (...) {
    // Not stored; the choice holds for this run.
  }
}

const NotifierProvider<ChartStyleNotifier> chartStyleProvider("chartStyleProvider");

}  // namespace veltaro
