#include "app/features/brokers/repositories/stock_broker_repository.h"

#include "app/core/router/location_codec.h"

#include <cctype>
#include <charconv>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/models/json_values.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kAnalysisPreparing =
    "Broker analysis data is being prepared. Please try again shortly.";
constexpr const char* kFlowPreparing = "Broker data is being prepared. Please try again shortly.";

std::exception_ptr failure(const std::string& text) {
  return std::make_exception_ptr(StockBrokerDataError(text));
}

// The status a failed request carries in its reply, or 0 for a failure without one.
int failedStatus(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& f) {
    return f.response() ? f.response()->statusCode : 0;
  } catch (...) {
    return 0;
  }
}

std::optional<std::int64_t> brokerNumber(const std::string& id) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
  return n;
}

void fillNames(std::vector<AccDistEntry>& entries, const BrokerNames& names) {
  for (auto& e : entries) {
    if (!e.brokerName.empty()) continue;
    if (auto n = brokerNumber(e.brokerId)) {
      if (auto it = names.find(*n); it != names.end()) e.brokerName = it->second;
    }
  }
}

// The last ISO date a date-range text names, at midnight local time.
// Now as a moment (shown as the day it is in Nepal).
DateTime nowInstant() {
  return DateTime::fromMicros(DateTime::now().microsecondsSinceEpoch, true);
}

std::optional<DateTime> dataDate(const std::optional<std::string>& range) {
  if (!range) return std::nullopt;
  for (std::size_t at = range->size() < 10 ? 0 : range->size() - 10 + 1; at-- > 0;) {
    if (!isIsoDateAt(*range, at)) continue;
    try {
      return parseBackendDateTimeText(range->substr(at, 10));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The user text of a failed accumulation/distribution side.
std::string sideFailureText(int status, const std::exception_ptr& error) {
  if (status == 503) return kAnalysisPreparing;
  if (error && status == 0) return "Network error: " + safeErrorMessage(error);
  return "Failed to fetch data: status=" + std::to_string(status);
}

// The text of an analysis that could not be built: only a transport failure (no reply, or a
// refused or failed one: 401, 403, 500 and above, 503 included) fails it; another reply gives
// that side no rows.
std::optional<std::string> analysisFailure(const std::exception_ptr (&error)[2]) {
  for (int side : {0, 1}) {
    if (error[side]) return "Network error: " + safeErrorMessage(error[side]);
  }
  return std::nullopt;
}

std::string upperSymbol(std::string symbol) {
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return symbol;
}

}  // namespace

StockBrokerRepository::StockBrokerRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void StockBrokerRepository::brokerNames(LifetimeToken owner,
                                        std::function<void(const BrokerNames&)> done) {
  if (*names_) {
    done(**names_);
    return;
  }
  auto cache = names_;
  client_->get("/api/broker-houses", std::move(owner),
               [cache, done = std::move(done)](Outcome<HttpResponse> result) {
                 BrokerNames names;
                 if (result.ok() && result.value().statusCode == 200) {
                   const auto* brokers = member(result.value().data, "brokers");
                   if (brokers && brokers->is_array()) {
                     for (const auto& house : *brokers) {
                       auto id = asInt(member(house, "id"));
                       if (id) names[*id] = asString(member(house, "name"));
                     }
                     *cache = names;
                   }
                 }
                 done(names);
               });
}

void StockBrokerRepository::getSide(
    const std::string& side, const QueryParameters& query, const std::string& logAs,
    LifetimeToken owner, std::function<void(int, std::exception_ptr, AccDistPage)> done) {
  const std::string path = "/api/broker-analysis/" + side;
  client_->get(
      path, std::move(owner),
      [logAs, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          const int status = failedStatus(result.error());
          if (status != 503) AppLogger::e(logAs, result.error());
          done(status, result.error(), {});
          return;
        }
        const HttpResponse& response = result.value();
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(response.statusCode, nullptr, {});
          return;
        }
        done(200, nullptr, parseAccDistPage(response.data));
      },
      query);
}

void StockBrokerRepository::getBothSides(AccDistTimeframe timeframe, const std::string& symbol,
                                         const std::string& size, const std::string& logAs,
                                         LifetimeToken owner, std::function<void(BothSides)> done) {
  auto both = std::make_shared<BothSides>();
  auto arrived = std::make_shared<int>(0);
  const QueryParameters query{{"duration", std::string(accDistTimeframeDuration(timeframe))},
                              {"symbol", upperSymbol(symbol)},
                              {"size", size}};
  auto self = shared_from_this();
  for (int side : {0, 1}) {
    getSide(side == 0 ? "accumulation" : "distribution", query, logAs, owner,
            [self, owner, both, arrived, side, done](int status, std::exception_ptr error,
                                                     AccDistPage page) {
              both->status[side] = status;
              both->error[side] = error;
              both->page[side] = std::move(page);
              if (++*arrived < 2) return;
              self->brokerNames(owner, [both, done](const BrokerNames& names) {
                fillNames(both->page[0].entries, names);
                fillNames(both->page[1].entries, names);
                done(std::move(*both));
              });
            });
  }
}

void StockBrokerRepository::fetchStockBrokerAnalysis(
    const std::string& symbol, AccDistTimeframe timeframe, LifetimeToken owner,
    std::function<void(Outcome<StockBrokerAnalysis>)> done) {
  getBothSides(timeframe, symbol, "20", "BrokerAnalysisRepository.fetchStockBrokerAnalysis", owner,
               [done](BothSides both) {
                 if (auto text = analysisFailure(both.error)) {
                   done(Outcome<StockBrokerAnalysis>::failure(failure(*text)));
                   return;
                 }
                 StockBrokerAnalysis analysis;
                 analysis.lists = buildStockBrokerLists(both.page[0].entries, both.page[1].entries);
                 analysis.lastUpdated = dataDate(both.page[0].dateRange);
                 if (!analysis.lastUpdated) analysis.lastUpdated = dataDate(both.page[1].dateRange);
                 if (!analysis.lastUpdated) analysis.lastUpdated = nowInstant();
                 done(Outcome<StockBrokerAnalysis>::success(std::move(analysis)));
               });
}

void StockBrokerRepository::fetchBrokerAnalysis(
    const std::string& brokerId, AccDistTimeframe timeframe, LifetimeToken owner,
    std::function<void(Outcome<StockBrokerAnalysis>)> done) {
  struct Both {
    int status[2] = {0, 0};
    std::exception_ptr error[2];
    AccDistPage page[2];
    int arrived = 0;
  };
  auto both = std::make_shared<Both>();
  const std::string side = "brokers/" + encodePathSegment(brokerId) + "/holdings";
  for (int i : {0, 1}) {
    const QueryParameters query{{"duration", std::string(accDistTimeframeDuration(timeframe))},
                                {"sort", i == 0 ? "acc" : "dist"},
                                {"size", "10"}};
    getSide(side, query, "BrokerAnalysisRepository.fetchBrokerAnalysis", owner,
            [both, i, done](int status, std::exception_ptr error, AccDistPage page) {
              both->status[i] = status;
              both->error[i] = error;
              both->page[i] = std::move(page);
              if (++both->arrived < 2) return;
              if (auto text = analysisFailure(both->error)) {
                done(Outcome<StockBrokerAnalysis>::failure(failure(*text)));
                return;
              }
              StockBrokerAnalysis analysis;
              analysis.lists = buildBrokerStockLists(both->page[0].entries, both->page[1].entries);
              analysis.lastUpdated = dataDate(both->page[0].dateRange);
              if (!analysis.lastUpdated) analysis.lastUpdated = dataDate(both->page[1].dateRange);
              if (!analysis.lastUpdated) analysis.lastUpdated = nowInstant();
              done(Outcome<StockBrokerAnalysis>::success(std::move(analysis)));
            });
  }
}

void StockBrokerRepository::fetchAccDistBySymbol(const std::string& symbol,
                                                 AccDistTimeframe timeframe, LifetimeToken owner,
                                                 std::function<void(Outcome<AccDistPage>)> done) {
  const QueryParameters query{{"page", "1"},
                              {"size", "100"},
                              {"duration", std::string(accDistTimeframeDuration(timeframe))},
                              {"symbol", symbol}};
  auto self = shared_from_this();
  getSide("accumulation", query, "AccumulationDistributionRepository: REST fetch failed", owner,
          [self, owner, done](int status, std::exception_ptr error, AccDistPage page) {
            if (status != 200) {
              done(Outcome<AccDistPage>::failure(failure(sideFailureText(status, error))));
              return;
            }
            auto shared = std::make_shared<AccDistPage>(std::move(page));
            self->brokerNames(owner, [shared, done](const BrokerNames& names) {
              fillNames(shared->entries, names);
              done(Outcome<AccDistPage>::success(std::move(*shared)));
            });
          });
}

void StockBrokerRepository::fetchStockFlow(const std::string& symbol, AccDistTimeframe timeframe,
                                           LifetimeToken owner,
                                           std::function<void(Outcome<StockBrokerFlow>)> done) {
  getBothSides(
      timeframe, symbol, "200", "BrokerDominanceRepository.fetchStockFlow", owner,
      [done](BothSides both) {
        // A transport failure fails the flow; a side's bad reply only empties that side.
        for (int side : {0, 1}) {
          if (both.error[side]) {
            done(Outcome<StockBrokerFlow>::failure(failure(
                both.status[side] == 503 ? kFlowPreparing : safeErrorMessage(both.error[side]))));
            return;
          }
        }
        auto contributors = [](const std::vector<AccDistEntry>& rows) {
          std::vector<BrokerDominanceContributor> out;
          for (const auto& e : rows) {
            const auto n = brokerNumber(e.brokerId).value_or(0);
            out.push_back({std::to_string(n), e.brokerName, e.buyQty, e.sellQty});
          }
          return out;
        };
        StockBrokerFlow flow;
        flow.accumulation = contributors(both.page[0].entries);
        flow.distribution = contributors(both.page[1].entries);
        flow.dateRange = both.page[0].dateRange ? both.page[0].dateRange : both.page[1].dateRange;
        done(Outcome<StockBrokerFlow>::success(std::move(flow)));
      });
}

void StockBrokerRepository::fetchFloorSheet(QueryParameters query, LifetimeToken owner,
                                            std::function<void(Outcome<FloorSheetResult>)> done) {
  client_->get(
      "/api/floor-sheet", std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e("FloorSheetRepository: fetch failed", result.error());
          done(Outcome<FloorSheetResult>::failure(failure(safeErrorMessage(result.error()))));
          return;
        }
        const HttpResponse& response = result.value();
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(Outcome<FloorSheetResult>::failure(std::make_exception_ptr(MessageException(
              "Floor sheet fetch failed: status=" + std::to_string(response.statusCode)))));
          return;
        }
        done(Outcome<FloorSheetResult>::success(parseFloorSheetResponse(response.data)));
      },
      std::move(query));
}

void StockBrokerRepository::fetchBulkTransactions(
    std::int64_t page, std::int64_t size, const std::string& symbol, const std::string& date,
    LifetimeToken owner, std::function<void(Outcome<BulkTransactionsResult>)> done) {
  QueryParameters query{{"page", std::to_string(page)}, {"size", std::to_string(size)}};
  if (!symbol.empty()) query.add("symbol", symbol);
  if (!date.empty()) query.add("date", date);
  client_->get(
      "/api/bulk-transactions", std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e("BulkTransactionsRepository: fetch failed", result.error());
          done(Outcome<BulkTransactionsResult>::failure(failure(safeErrorMessage(result.error()))));
          return;
        }
        const HttpResponse& response = result.value();
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(Outcome<BulkTransactionsResult>::failure(std::make_exception_ptr(MessageException(
              "Bulk transactions fetch failed: status=" + std::to_string(response.statusCode)))));
          return;
        }
        done(
            Outcome<BulkTransactionsResult>::success(parseBulkTransactionsResponse(response.data)));
      },
      std::move(query));
}

const Provider<std::shared_ptr<StockBrokerRepository>> stockBrokerRepositoryProvider(
    "stockBrokerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StockBrokerRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
