/*
 * Builds a broker analysis from two replies, accumulation in slot 0 and distribution in slot 1,
 * either for one stock or for one broker. Both paths wait for the two sides, turn a transport
 * failure into a failure response, fill in house names where needed and then condense the rows
 * into lists dated by the data. House names come through a function given at construction, so the
 * repository itself does not depend on the provider container.
 */
#include "app/features/brokers/repositories/broker_analysis_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/models/json_values.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/utils/text.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"

namespace veltaro {

namespace {

// Now as a moment (shown as the day it is in Nepal).
DateTime nowInstant() {
  return DateTime::fromMicros(DateTime::now().microsecondsSinceEpoch, true);
}

// The last ISO date a date-range text names, at midnight local time.
std::optional<DateTime> dataDate(const std::optional<std::string>& range) {
  if (!range) return std::nullopt;
  // Walks backwards so the last date wins. For "2024-01-01 to 2024-01-07", 24 characters long,
  // `at` starts at 15 and the first position tried is 14, where the second date begins. A text
  // under 10 characters starts at 0 and skips the loop, which also keeps the unsigned subtraction
  // from wrapping.
  for (std::size_t at = range->size() < 10 ? 0 : range->size() - 10 + 1; at-- > 0;) {
    if (!isIsoDateAt(*range, at)) continue;
    try {
      return parseBackendDateTimeText(range->substr(at, 10));
    } catch (const std::exception&) {
      // Shaped like a date but not readable as one: the search ends here and does not fall back to
      // an earlier date in the text.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The data date of two replies: the first's, else the second's, else now.
DateTime dataDateOf(const AccDistPage (&page)[2]) {
  if (auto d = dataDate(page[0].dateRange)) return *d;
  if (auto d = dataDate(page[1].dateRange)) return *d;
  return nowInstant();
}

// The text of an analysis that could not be built: only a transport failure (no reply, or a
// refused or failed one: 401, 403, 500 and above, 503 included) fails it; another reply gives
// that side no rows.
std::optional<std::string> analysisFailure(const std::exception_ptr (&error)[2]) {
  // Slot order decides which text is reported when both sides failed, not the order of arrival.
  for (int side : {0, 1}) {
    if (error[side]) return "Network error: " + safeErrorMessage(error[side]);
  }
  return std::nullopt;
}

// The name of a broker asked without one: its house's, else its number.
std::string resolvedBrokerName(const std::string& brokerId, const BrokerNames& houses) {
  // An id that yields no number, or a number no house has, falls through and is shown as it was
  // given.
  if (const auto number = brokerNumberOf(brokerId)) {
    if (const auto it = houses.find(*number); it != houses.end()) return it->second;
  }
  return brokerId;
}

}  // namespace

// Sets no lists and no date, so callers have to look at the error before using the rest.
BrokerAnalysisResponse BrokerAnalysisResponse::failure(std::optional<std::string> brokerId,
                                                       std::optional<std::string> brokerName,
                                                       std::string timeframe, std::string error) {
  BrokerAnalysisResponse r;
  r.brokerId = std::move(brokerId);
  r.brokerName = std::move(brokerName);
  r.timeframe = std::move(timeframe);
  r.error = std::move(error);
  return r;
}

void BrokerAnalysisResponse::setLists(StockBrokerLists lists) {
  topBuyStocks = std::move(lists.topBuyStocks);
  topHoldingStocks = std::move(lists.topHoldingStocks);
  topSellStocks = std::move(lists.topSellStocks);
}

BrokerAnalysisRepository::BrokerAnalysisRepository(std::shared_ptr<VeltaroApiClient> client,
                                                   HouseNames names)
    : client_(std::move(client)), names_(std::move(names)) {}

void BrokerAnalysisRepository::fetchStockBrokerAnalysis(
    const std::string& symbol, AccDistTimeframe timeframe, LifetimeToken owner,
    std::function<void(BrokerAnalysisResponse)> done) {
  // Copied so that the callback holds the function itself and not a pointer to this repository.
  auto names = names_;
  // An owned string, because the callbacks that use it run after this call has returned.
  const std::string key(accDistTimeframeKey(timeframe));
  getAccDistBothSides(
      client_, timeframe, symbol, "20", "BrokerAnalysisRepository.fetchStockBrokerAnalysis", owner,
      [names, owner, done, symbol, key](AccDistBothSides got) {
        if (auto text = analysisFailure(got.error)) {
          done(BrokerAnalysisResponse::failure(symbol, symbol, key, *text));
          return;
        }
        // The pages must outlive this callback while the names are read; sharing them avoids
        // copying all rows into the next one.
        auto both = std::make_shared<AccDistBothSides>(std::move(got));
        names(owner, [both, done, symbol, key](const BrokerNames& houses) {
          // Names go in before the lists are built from these rows.
          fillBrokerNames(both->page[0].entries, houses);
          fillBrokerNames(both->page[1].entries, houses);
          BrokerAnalysisResponse analysis;
          analysis.success = true;
          // Success reports the symbol in upper case, while the failure above returns it as passed
          // in.
          analysis.brokerId = analysis.brokerName = asciiUpper(symbol);
          analysis.timeframe = key;
          analysis.setLists(buildStockBrokerLists(both->page[0].entries, both->page[1].entries));
          analysis.updatedAt = dataDateOf(both->page);
          done(std::move(analysis));
        });
      });
}

void BrokerAnalysisRepository::fetchBrokerAnalysis(
    const std::string& brokerId, const std::string& brokerName, AccDistTimeframe timeframe,
    LifetimeToken owner, std::function<void(BrokerAnalysisResponse)> done) {
  // Shared by the two reply callbacks, which can come in either order; `arrived` counts them.
  struct Both {
    std::exception_ptr error[2];
    AccDistPage page[2];
    int arrived = 0;
  };
  auto both = std::make_shared<Both>();
  auto names = names_;
  const std::string key(accDistTimeframeKey(timeframe));
  // The id is encoded so that a slash or space in it stays within its one path segment.
  const std::string side = "brokers/" + encodePathSegment(brokerId) + "/holdings";
  // `i` fixes each reply's slot: 0 asks for "acc" and 1 for "dist". The list building below relies
  // on that order.
  for (int i : {0, 1}) {
    const QueryParameters query{{"duration", std::string(accDistTimeframeDuration(timeframe))},
                                {"sort", i == 0 ? "acc" : "dist"},
                                {"size", "10"}};
    getAccDistSide(
        *client_, side, query, "BrokerAnalysisRepository.fetchBrokerAnalysis", owner,
        [both, i, done, names, owner, brokerId, brokerName, key](int, std::exception_ptr error,
                                                                 AccDistPage page) {
          both->error[i] = error;
          both->page[i] = std::move(page);
          // The first reply only stores its result, failed or not. Judging it on the second means
          // `done` is not called once per side.
          if (++both->arrived < 2) return;
          if (auto text = analysisFailure(both->error)) {
            done(BrokerAnalysisResponse::failure(brokerId, brokerName, key, *text));
            return;
          }
          // Shared by the two ways of getting a name, one immediate and one after a names read.
          auto answer = [both, done, brokerId, key](std::string name) {
            BrokerAnalysisResponse analysis;
            analysis.success = true;
            analysis.brokerId = brokerId;
            analysis.brokerName = std::move(name);
            analysis.timeframe = key;
            analysis.setLists(buildBrokerStockLists(both->page[0].entries, both->page[1].entries));
            analysis.updatedAt = dataDateOf(both->page);
            done(std::move(analysis));
          };
          // A name given by the caller is used as it is and saves reading the house names.
          if (!brokerName.empty()) {
            answer(brokerName);
            return;
          }
          names(owner, [answer, brokerId](const BrokerNames& houses) {
            answer(resolvedBrokerName(brokerId, houses));
          });
        });
  }
}

const Provider<std::shared_ptr<BrokerAnalysisRepository>> brokerAnalysisRepositoryProvider(
    "brokerAnalysisRepositoryProvider", [](Ref& ref) {
      // The container's address is captured, not `ref`, because names are read long after this
      // function returns. The container therefore has to outlive the repository's use of it.
      ProviderContainer* container = &ref.container();
      return std::make_shared<BrokerAnalysisRepository>(
          ref.watch(veltaroApiClientProvider),
          [container](LifetimeToken owner, std::function<void(const BrokerNames&)> done) {
            readBrokerHouseNames(*container, std::move(owner), std::move(done));
          });
    });

}  // namespace veltaro
