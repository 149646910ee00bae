/*
 * Loads a stock's price chart for a chosen range and keeps it as the state of a notifier.
 * Building, refreshing and changing the timeframe all lead to load, which asks the service and
 * publishes the reply. Loads may overlap, so each takes a ticket from a shared generation counter
 * and only the newest may set the state from its reply. A failed request is published as chart
 * data carrying an error text, not as an error state.
 */
#include "app/features/stock_detail/repositories/stock_chart_service.h"

#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/stock_detail/repositories/stock_detail_requests.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

void StockChartService::getStockPriceGraph(
    const std::string& symbol, const std::string& range, LifetimeToken owner,
    std::function<void(Outcome<StockChartDataResponse>)> done) {
  using Result = Outcome<StockChartDataResponse>;
  // Upper-cased once because the same text is sent as the query and compared below: "1d" becomes
  // "1D" and so still selects the one-day parsing.
  const std::string upperRange = upperSymbol(range);
  client_->get(stockPath(symbol, "chart"), std::move(owner),
               [symbol, upperRange, done = std::move(done)](Outcome<HttpResponse> result) {
                 if (!result.ok()) {
                   AppLogger::e("StockChartService: fetch failed for " + symbol + " " + upperRange,
                                result.error());
                   return done(Result::failure(result.error()));
                 }
                 const HttpResponse& response = result.value();
                 if (response.statusCode == 200 && response.data.is_object()) {
                   const auto points = response.data.find("points");
                   // An absent "points" is a failure, but an empty array is accepted and goes on
                   // to the parser.
                   if (points == response.data.end() || !points->is_array()) {
                     return done(Result::failure(std::make_exception_ptr(
                         StockChartException("Unexpected response: missing \"points\" array"))));
                   }
                   return done(Result::success(parseStockChartPoints(*points, upperRange == "1D")));
                 }
                 // Unlike the financial reports, a 404 is a failure here, as is a 200 whose body
                 // is not an object.
                 done(Result::failure(std::make_exception_ptr(StockChartException(
                     "Stock chart fetch failed: status=" + std::to_string(response.statusCode) +
                     ", symbol=" + symbol + ", range=" + upperRange))));
               },
               {{"range", upperRange}});
}

const Provider<std::shared_ptr<StockChartService>> stockChartServiceProvider(
    "stockChartServiceProvider", [](Ref& ref) {
      return std::make_shared<StockChartService>(ref.watch(veltaroApiClientProvider));
    });

const NotifierProviderFamily<StockChartNotifier, std::string> stockChartProvider(
    "stockChartProvider", {.autoDispose = true});

AsyncValue<StockChartState> StockChartNotifier::build() {
  // Posted rather than called, because load can set an error state at once, and the loading value
  // returned below has to be in place first.
  postToMainLoop(lifetime(), [this] { load({}); });
  return AsyncValue<StockChartState>::loading();
}

void StockChartNotifier::refreshData(std::function<void()> done) {
  if (!mounted()) {
    if (done) done();
    return;
  }
  setState(AsyncValue<StockChartState>::loading());
  load(std::move(done));
}

void StockChartNotifier::selectTimeframe(StockChartTimeframe timeframe,
                                         std::function<void()> done) {
  // Choosing the current timeframe again does not reload; refreshData is the way to do that. The
  // callback still runs, so a caller waiting on it is not left hanging.
  if (timeframe == timeframe_ || !mounted()) {
    if (done) done();
    return;
  }
  // Must be set before load, which reads the range to request from this field.
  timeframe_ = timeframe;
  setState(AsyncValue<StockChartState>::loading());
  load(std::move(done));
}

void StockChartNotifier::load(std::function<void()> done) {
  // Taking a ticket makes the earlier ones stale, so it comes before anything that can fail.
  auto ticket = generation_.next();
  // Copied because the field may change while the request runs; the reply must be labelled with
  // the range it was asked for.
  const StockChartTimeframe timeframe = timeframe_;
  std::shared_ptr<StockChartService> service;
  try {
    service = ref().read(stockChartServiceProvider);
  } catch (...) {
    setState(AsyncValue<StockChartState>::error(std::current_exception()));
    if (done) done();
    return;
  }
  service->getStockPriceGraph(
      symbol_, rangeCode(timeframe), lifetime(),
      [this, ticket, timeframe, done](Outcome<StockChartDataResponse> result) {
        // If 1D is requested and another range is picked before the reply, the late 1D reply fails
        // this test and leaves the state alone. Its done callback still runs below.
        if (ticket.current()) {
          StockChartState next{.symbol = symbol_, .timeframe = timeframe};
          if (result.ok()) {
            auto response = std::move(result).value();
            next.points = std::move(response.points);
            next.labels = std::move(response.labels);
            next.stamps = std::move(response.stamps);
          } else {
            // Points, labels and stamps stay empty on a failure, so the previous chart is not kept
            // beside the error.
            next.error = describeError(result.error());
          }
          setState(AsyncValue<StockChartState>::data(std::move(next)));
        }
        if (done) done();
      });
}

}  // namespace veltaro
