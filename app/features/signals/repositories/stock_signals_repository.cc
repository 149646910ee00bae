/*
 * Loads a stock's signals and hands them to its notifier. A reload calls
 * StockSignalsNotifier::fetch, which reads the repository from its provider and passes on its own
 * symbol, the owner token and the callback. The repository then sends the request through
 * scannerGetReply with this screen's wording, and turns the reply into a StockSignals or forwards
 * the error unchanged.
 */
#include "app/features/signals/repositories/stock_signals_repository.h"

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {

void StockSignalsRepository::fetch(const std::string& symbol, LifetimeToken owner,
                                   std::function<void(Outcome<StockSignals>)> done) {
  // Shared by the notFound text and the "not_found" entry below, so both routes to a missing stock
  // read the same.
  static const std::string kNoData = "No technical data for this stock yet.";
  static const ScannerWording wording{
      .logPrefix = "StockSignals",
      .notAnObject = "Technicals are not available yet.",
      .couldNotLoad = "Technicals could not load right now (",
      .notFound = kNoData,
      .friendly = {{"not_found", kNoData}},
      .fail =
          [](const std::string& m) { return std::make_exception_ptr(StockSignalsException(m)); },
      .objectBodiesOnly = true,
      .trimMessages = true,
  };
  scannerGetReply(
      *client_, "/api/signals/" + symbolSegment(symbol), {}, wording, std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        // Must come before value() is read, since a failed outcome carries an error and no reply.
        if (!result.ok()) return done(Outcome<StockSignals>::failure(result.error()));
        const HttpResponse& reply = result.value();
        done(Outcome<StockSignals>::success(StockSignals::fromJson(reply.data, reply.text)));
      });
}

const Provider<std::shared_ptr<StockSignalsRepository>> stockSignalsRepositoryProvider(
    "stockSignalsRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StockSignalsRepository>(ref.watch(veltaroApiClientProvider));
    });

void StockSignalsNotifier::fetch(LifetimeToken owner,
                                 std::function<void(Outcome<StockSignals>)> done) {
  ref().read(stockSignalsRepositoryProvider)->fetch(symbol_, std::move(owner), std::move(done));
}

const NotifierProviderFamily<StockSignalsNotifier, std::string> stockSignalsProvider(
    "stockSignalsProvider", {.autoDispose = true});

}  // namespace veltaro
