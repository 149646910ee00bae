/*
 * Fetches one symbol's daily bars when the notifier is built and turns the single reply into data
 * or an error, with loading shown until then.
 */
#include "app/features/smc/notifiers/smc_candles.h"

#include "app/features/charts/repositories/price_chart_repository.h"

namespace veltaro {

AsyncValue<OhlcSeries> SmcCandleNotifier::build() {
  const std::string symbol = symbol_;
  // The subscription is to this notifier's own provider, so it is posted to start after build has
  // returned and not from inside it.
  postToMainLoop(lifetime(), [this, symbol] {
    keepAlive_.hold(std::make_shared<ProviderSubscription>(
        ref().container().listen(smcCandleProvider(symbol), [](const auto&) {})));
  });
  auto repo = ref().read(priceChartRepositoryProvider);
  repo->fetchSeries(symbol, "1D", std::nullopt, kBars, lifetime(), [this](Outcome<OhlcSeries> r) {
    if (!mounted()) return;
    setState(r.ok() ? AsyncValue<OhlcSeries>::data(std::move(r).value())
                    : AsyncValue<OhlcSeries>::error(r.error()));
  });
  return AsyncValue<OhlcSeries>::loading();
}

const NotifierProviderFamily<SmcCandleNotifier, std::string> smcCandleProvider(
    "smcCandleProvider", {.autoDispose = true});

}  // namespace veltaro
