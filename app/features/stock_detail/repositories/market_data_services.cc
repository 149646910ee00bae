/*
 * Fetches the order book, the financial reports and the company news of one symbol, and turns each
 * reply into an Outcome for the notifier that asked. Each notifier's fetch reads its service from
 * a provider and passes on the owner token and a completion callback. The order book and the news
 * go through cloud functions, the reports through the HTTP client. Parsing runs inside
 * readGuarded, so a malformed reply reaches the callback as a failure instead of an exception
 * thrown out of a network callback.
 */
#include "app/features/stock_detail/repositories/market_data_services.h"

#include <stdexcept>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/stock_detail/repositories/stock_detail_requests.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

void MarketDepthService::getMarketDepth(const std::string& symbol, LifetimeToken owner,
                                        std::function<void(Outcome<MarketDepthResponse>)> done) {
  callSymbolFunction(
      functions_, "get_market_depth", symbol, std::move(owner),
      [done = std::move(done)](Outcome<nlohmann::json> result) {
        if (!result.ok()) {
          return done(Outcome<MarketDepthResponse>::failure(result.error()));
        }
        // The reply is moved into a local that outlives the parse, since the parsing lambda holds
        // it by reference.
        const nlohmann::json value = std::move(result).value();
        done(readGuarded<MarketDepthResponse>([&value] { return parseMarketDepthResult(value); }));
      });
}

const Provider<std::shared_ptr<MarketDepthService>> marketDepthServiceProvider(
    "marketDepthServiceProvider", [](Ref& ref) {
      return std::make_shared<MarketDepthService>(ref.watch(cloudServicesProvider).functions);
    });

void MarketDepthNotifier::fetch(LifetimeToken owner,
                                std::function<void(Outcome<MarketDepthState>)> done) {
  // When the service cannot be had, the failure is posted to the main loop instead of being
  // reported from inside fetch, so done does not run before fetch has returned. The handler copies
  // owner and done, which is why neither may be moved before this point.
  auto service = readOrFail(ref(), marketDepthServiceProvider, [&](std::exception_ptr e) {
    postToMainLoop(owner, [done, e] { done(Outcome<MarketDepthState>::failure(e)); });
  });
  // The handler above has already arranged for done to be called with the error, so going on would
  // finish the load twice.
  if (!service) return;
  // The callback takes a copy of the symbol and does not capture the notifier, so it needs nothing
  // from this object when the reply arrives.
  service->getMarketDepth(
      symbol_, std::move(owner), [symbol = symbol_, done](Outcome<MarketDepthResponse> result) {
        if (!result.ok()) {
          return done(Outcome<MarketDepthState>::failure(result.error()));
        }
        auto response = std::move(result).value();
        // The symbol is stored with the book because the response's fields used here do not say
        // which stock they belong to.
        done(Outcome<MarketDepthState>::success({.marketDepth = std::move(response.marketDepth),
                                                 .totalBuyQty = response.totalBuyQty,
                                                 .totalSellQty = response.totalSellQty,
                                                 .symbol = symbol}));
      });
}

// Released when unused, unlike the reports and the news below, so reopening a stock loads its book
// afresh.
const NotifierProviderFamily<MarketDepthNotifier, std::string> marketDepthProvider(
    "marketDepthProvider", {.autoDispose = true});

void FundamentalsService::getFinancials(
    const std::string& symbol, LifetimeToken owner,
    std::function<void(Outcome<std::vector<FundamentalReport>>)> done) {
  using Reports = std::vector<FundamentalReport>;
  // One upper-case form serves both the request path and the log lines, so "abc" is asked for and
  // logged as "ABC".
  const std::string upper = upperSymbol(symbol);
  client_->get(stockPath(upper, "financials"), std::move(owner),
               [upper, done = std::move(done)](Outcome<HttpResponse> result) {
                 const std::string failed =
                     "FundamentalsService: financials failed (" + upper + ")";
                 if (!result.ok()) {
                   AppLogger::e(failed, result.error());
                   return done(Outcome<Reports>::failure(result.error()));
                 }
                 const HttpResponse& response = result.value();
                 // A 404 is taken as a stock without reports: a successful empty list, and nothing
                 // is logged.
                 if (response.statusCode == 404) return done(Outcome<Reports>::success({}));
                 if (response.statusCode == 200 && response.data.is_object()) {
                   // The exceptions thrown in this block are the way to a failed Outcome. One bad
                   // report fails the whole list: with entries of an object followed by the number
                   // 5, the first report is dropped too and no partial list is given.
                   auto reports = readGuarded<Reports>([&response] {
                     Reports out;
                     const auto entries = response.data.find("entries");
                     // A missing or null "entries" means no reports, while one of another type,
                     // such as a string, is malformed.
                     if (entries == response.data.end() || entries->is_null()) return out;
                     if (!entries->is_array())
                       throw std::runtime_error("Malformed financials: entries");
                     for (const auto& entry : *entries) {
                       if (!entry.is_object())
                         throw std::runtime_error("Malformed financials: a report");
                       out.push_back(FundamentalReport::fromJson(entry));
                     }
                     return out;
                   });
                   if (!reports.ok()) AppLogger::e(failed, reports.error());
                   return done(std::move(reports));
                 }
                 // Reached by statuses other than 200 and 404, and by a 200 whose body is not an
                 // object. The warning is the only trace, because the caller receives the same
                 // empty success as for a 404.
                 AppLogger::w("FundamentalsService: financials non-200 (" +
                              std::to_string(response.statusCode) + ") for " + upper);
                 done(Outcome<Reports>::success({}));
               });
}

const Provider<std::shared_ptr<FundamentalsService>> fundamentalsServiceProvider(
    "fundamentalsServiceProvider", [](Ref& ref) {
      return std::make_shared<FundamentalsService>(ref.watch(veltaroApiClientProvider));
    });

void FundamentalsNotifier::fetch(
    LifetimeToken owner, std::function<void(Outcome<std::vector<FundamentalReport>>)> done) {
  // The service already delivers the type this notifier holds, so done is handed over as it is,
  // with no conversion step like the one for the order book.
  ref()
      .read(fundamentalsServiceProvider)
      ->getFinancials(symbol_, std::move(owner), std::move(done));
}

const NotifierProviderFamily<FundamentalsNotifier, std::string> fundamentalsProvider(
    "fundamentalsProvider");

void CompanyNewsService::getCompanyNews(
    const std::string& symbol, LifetimeToken owner,
    std::function<void(Outcome<std::vector<CompanyNewsItem>>)> done) {
  using News = std::vector<CompanyNewsItem>;
  callSymbolFunction(functions_, "get_company_news", symbol, std::move(owner),
                     [done = std::move(done)](Outcome<nlohmann::json> result) {
                       if (!result.ok()) return done(Outcome<News>::failure(result.error()));
                       const nlohmann::json value = std::move(result).value();
                       // A parser that throws becomes a failure here, so a broken reply is not
                       // mistaken for a stock without news.
                       done(readGuarded<News>([&value] { return parseCompanyNewsResult(value); }));
                     });
}

const Provider<std::shared_ptr<CompanyNewsService>> companyNewsServiceProvider(
    "companyNewsServiceProvider", [](Ref& ref) {
      return std::make_shared<CompanyNewsService>(ref.watch(cloudServicesProvider).functions);
    });

void CompanyNewsNotifier::fetch(LifetimeToken owner,
                                std::function<void(Outcome<std::vector<CompanyNewsItem>>)> done) {
  auto service = readOrFail(ref(), companyNewsServiceProvider, [&](std::exception_ptr e) {
    postToMainLoop(owner, [done, e] { done(Outcome<std::vector<CompanyNewsItem>>::failure(e)); });
  });
  // A null service means the handler above has posted the failure. Moving done is fine here
  // because that handler took its own copy.
  if (service) service->getCompanyNews(symbol_, std::move(owner), std::move(done));
}

const NotifierProviderFamily<CompanyNewsNotifier, std::string> companyNewsProvider(
    "companyNewsProvider");

}  // namespace veltaro
