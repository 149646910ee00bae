/*
 * Turns a symbol, timeframe and start time into a chart request and its JSON reply into an OHLC
 * series. The notifier works out the start time from the range and the clock, then passes the
 * caller's callback straight to the repository. Server error codes become user sentences through
 * the wording table.
 */
#include "app/features/charts/repositories/price_chart_repository.h"

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

// Built once on first use and returned by reference. Its fail function wraps each message in
// PriceChartException, the type this repository promises to its callers.
const ScannerWording& wording() {
  static const ScannerWording s{
      .logPrefix = "PriceChart",
      .notAnObject = "Chart data is not available for this stock.",
      .couldNotLoad = "Chart could not load right now (",
      .friendly = {{"invalid_timeframe", "Please choose 1D, 1W, or 1M."},
                   {"invalid_range", "Please choose a valid range."},
                   {"missing_symbol", "Stock symbol is missing."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(PriceChartException(m)); },
  };
  return s;
}

}  // namespace

void PriceChartRepository::fetchSeries(const std::string& symbol, const std::string& timeframe,
                                       std::optional<std::chrono::system_clock::time_point> from,
                                       std::optional<int> limit, LifetimeToken owner,
                                       std::function<void(Outcome<OhlcSeries>)> done) {
  QueryParameters query{{"timeframe", timeframe}};
  // Only the calendar day is sent, so the time of day in from has no effect. Without a value the
  // parameter is left out altogether.
  if (from) query.add("from", dayKey(localDay(*from)));
  if (limit) query.add("limit", std::to_string(*limit));
  scannerGet(*client_, "/api/stocks/" + symbolSegment(symbol) + "/chart", std::move(query),
             wording(), std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> result) {
               if (!result.ok()) {
                 // The error is passed on unchanged, as the wording has already shaped it.
                 done(Outcome<OhlcSeries>::failure(result.error()));
                 return;
               }
               done(Outcome<OhlcSeries>::success(OhlcSeries::fromJson(result.value())));
             });
}

const Provider<std::shared_ptr<PriceChartRepository>> priceChartRepositoryProvider(
    "priceChartRepositoryProvider", [](Ref& ref) {
      return std::make_shared<PriceChartRepository>(ref.watch(veltaroApiClientProvider));
    });

const Provider<ChartClock, Notify::always> chartClockProvider("chartClockProvider", [](Ref&) {
  return ChartClock([] { return MarketTime::now(); });
});

void PriceChartNotifier::fetch(LifetimeToken owner, std::function<void(Outcome<OhlcSeries>)> done) {
  auto repo = ref().read(priceChartRepositoryProvider);
  // The clock is read at each fetch, so a reload on a later day moves the start of the range
  // along. No limit is given, which leaves the range alone to bound the number of bars.
  const auto now = ref().read(chartClockProvider)();
  repo->fetchSeries(request_.symbol, request_.timeframe, fromForRange(request_.range, now),
                    std::nullopt, std::move(owner), std::move(done));
}

const NotifierProviderFamily<PriceChartNotifier, PriceChartRequest> priceChartProvider(
    "priceChartProvider", {.autoDispose = true});

}  // namespace veltaro
