/*
 * Fetches a stock's detail document through the API client and sorts the reply into a record, no
 * record or a failure. The notifier holds just its symbol: its fetch hands the owner token and
 * callback it is given straight to the service, which keeps no state per symbol.
 */
#include "app/features/stock_detail/repositories/stock_detail_service.h"

#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/stock_detail/repositories/stock_detail_requests.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

void StockDetailService::getDetail(const std::string& symbol, LifetimeToken owner,
                                   std::function<void(Outcome<std::optional<StockDetail>>)> done) {
  using Result = Outcome<std::optional<StockDetail>>;
  const std::string upper = upperSymbol(symbol);
  client_->get(stockPath(upper, "detail"), std::move(owner),
               [upper, done = std::move(done)](Outcome<HttpResponse> result) {
                 if (!result.ok()) {
                   AppLogger::e("StockDetailService: detail failed (" + upper + ")",
                                result.error());
                   return done(Result::failure(result.error()));
                 }
                 const HttpResponse& response = result.value();
                 // Tested before the body is looked at, so a 404 counts as a successful answer
                 // without a record, whatever it carries.
                 if (response.statusCode == 404) return done(Result::success(std::nullopt));
                 if (response.statusCode == 200 && response.data.is_object()) {
                   return done(Result::success(StockDetail::fromJson(response.data)));
                 }
                 AppLogger::w("StockDetailService: detail non-200 (" +
                              std::to_string(response.statusCode) + ") for " + upper);
                 // A 500, or a 200 whose body is an array, ends here as a success without a
                 // record; readers see an absent detail and not an error.
                 done(Result::success(std::nullopt));
               });
}

const Provider<std::shared_ptr<StockDetailService>> stockDetailServiceProvider(
    "stockDetailServiceProvider", [](Ref& ref) {
      return std::make_shared<StockDetailService>(ref.watch(veltaroApiClientProvider));
    });

void StockDetailRecordNotifier::fetch(
    LifetimeToken owner, std::function<void(Outcome<std::optional<StockDetail>>)> done) {
  // The service is looked up at each fetch and not stored in the notifier.
  ref().read(stockDetailServiceProvider)->getDetail(symbol_, std::move(owner), std::move(done));
}

const NotifierProviderFamily<StockDetailRecordNotifier, std::string> stockDetailRecordProvider(
    "stockDetailRecordProvider");

}  // namespace veltaro
