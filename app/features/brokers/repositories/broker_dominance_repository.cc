/*
 * Turns backend replies for the dominance list and for one stock's broker flow into records, and
 * failures into sentences for the user. fetch sends one GET and sorts its answer: a transport
 * failure goes through sendFailure, a 400 through rejectedMessage, and a 200 with an object body
 * is read row by row. fetchStockFlow leaves its two requests to getAccDistBothSides, then names
 * the rows and converts them to contributors. Results and failures alike reach the caller through
 * `done`, wrapped in an Outcome.
 */
#include "app/features/brokers/repositories/broker_dominance_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/models/json_values.h"
#include "app/core/network/http_failure.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kPreparing = "Broker data is being prepared. Please try again shortly.";

// Wraps the text in an exception pointer without throwing, so that it can leave a callback inside
// an Outcome.
std::exception_ptr failure(const std::string& text) {
  return std::make_exception_ptr(BrokerDominanceException(text));
}

// A text error is quoted as it stands and another kind as its JSON, so {"error": 42} gives
// "Request rejected: 42.". A missing, null or empty error, or a body that is no object, falls
// through to the general sentence.
std::string rejectedMessage(const nlohmann::json& body) {
  if (body.is_object()) {
    const auto* error = member(body, "error");
    if (error != nullptr && !error->is_null()) {
      const std::string text = error->is_string() ? error->get<std::string>() : error->dump();
      if (!text.empty()) return "Request rejected: " + text + ".";
    }
  }
  return "Request rejected by the server.";
}

// What a failure raised by the client becomes.
std::exception_ptr sendFailure(const std::exception_ptr& error) {
  // An exception pointer hides its type, so it is rethrown here only to let the handlers tell the
  // cases apart.
  try {
    std::rethrow_exception(error);
  } catch (const BrokerDominanceException&) {
    return error;
  } catch (const HttpFailure& f) {
    // The response is tested first because a failure can come without one. The 503 returns before
    // the logger, so a backend still preparing its data leaves no error in the log here.
    if (f.response() && f.response()->statusCode == 503) return failure(kPreparing);
    AppLogger::e("BrokerDominanceRepository.fetch", error);
    return failure(safeErrorMessage(error));
  } catch (...) {
    return error;
  }
}

}  // namespace

QueryParameters brokerDominanceQuery(BrokerDominanceGroup group, DominanceRatioThreshold threshold,
                                     const std::optional<std::string>& sector,
                                     std::optional<DominanceSide> side,
                                     AccDistTimeframe timeframe) {
  QueryParameters query{{"duration", std::string(accDistTimeframeDuration(timeframe))},
                        {"group", std::to_string(brokerDominanceGroupSize(group))},
                        {"minRatio", dominanceRatioQuery(threshold)}};
  if (side) query.add("side", dominanceSideQuery(*side));
  if (sector && !sector->empty()) query.add("sector", *sector);
  return query;
}

void BrokerDominanceRepository::fetch(BrokerDominanceGroup group, DominanceRatioThreshold threshold,
                                      std::optional<std::string> sector,
                                      std::optional<DominanceSide> side, AccDistTimeframe timeframe,
                                      LifetimeToken owner,
                                      std::function<void(Outcome<BrokerDominanceFetch>)> done) {
  client_->get(
      "/api/broker-dominance", std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          done(Outcome<BrokerDominanceFetch>::failure(sendFailure(result.error())));
          return;
        }
        const HttpResponse& response = result.value();
        // Must come before the general status check, which would turn it into "Failed to load
        // (status=400)." and lose the server's reason.
        if (response.statusCode == 400) {
          done(Outcome<BrokerDominanceFetch>::failure(failure(rejectedMessage(response.data))));
          return;
        }
        // A 200 whose body is a list, for example, also ends here, as "Failed to load
        // (status=200).".
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(Outcome<BrokerDominanceFetch>::failure(
              failure("Failed to load (status=" + std::to_string(response.statusCode) + ").")));
          return;
        }
        BrokerDominanceFetch fetched;
        // A content that is missing or no list still counts as success, with no rows. Elements
        // that are no objects are skipped, so a list of one object, a null and a 7 gives one row.
        if (const auto* content = member(response.data, "content");
            content && content->is_array()) {
          for (const auto& row : *content) {
            if (row.is_object()) fetched.rows.push_back(BrokerDominanceRow::fromJson(row));
          }
        }
        // A range that is not text is kept as its JSON text; a missing or null one leaves the
        // field as it was created.
        if (const auto* range = member(response.data, "dateRange"); range && !range->is_null()) {
          fetched.dateRange = range->is_string() ? range->get<std::string>() : range->dump();
        }
        done(Outcome<BrokerDominanceFetch>::success(std::move(fetched)));
      },
      brokerDominanceQuery(group, threshold, sector, side, timeframe));
}

void BrokerDominanceRepository::fetchStockFlow(const BrokerNames& namesById,
                                               const std::string& symbol,
                                               AccDistTimeframe timeframe, LifetimeToken owner,
                                               std::function<void(Outcome<StockBrokerFlow>)> done) {
  // The names are captured by copy, because the caller's map may be gone by the time both replies
  // are in.
  getAccDistBothSides(
      client_, timeframe, symbol, "200", "BrokerDominanceRepository.fetchStockFlow", owner,
      [namesById, done](AccDistBothSides both) {
        // A transport failure fails the flow; a side's bad reply only empties that side.
        for (int side : {0, 1}) {
          // Accumulation (side 0) is checked first, so when both sides failed the user reads its
          // sentence. The return keeps `done` from running a second time.
          if (both.error[side]) {
            done(Outcome<StockBrokerFlow>::failure(
                failure(both.status[side] == 503 ? std::string(kPreparing)
                                                 : safeErrorMessage(both.error[side]))));
            return;
          }
        }
        // Names have to be filled in before the conversion below, which copies brokerName out of
        // each entry.
        fillBrokerNames(both.page[0].entries, namesById);
        fillBrokerNames(both.page[1].entries, namesById);
        auto contributors = [](const std::vector<AccDistEntry>& rows) {
          std::vector<BrokerDominanceContributor> out;
          for (const auto& e : rows) {
            // An id that yields no broker number becomes "0"; its row stays in the list with its
            // quantities.
            const auto n = brokerNumberOf(e.brokerId).value_or(0);
            out.push_back({std::to_string(n), e.brokerName, e.buyQty, e.sellQty});
          }
          return out;
        };
        StockBrokerFlow flow;
        flow.accumulation = contributors(both.page[0].entries);
        flow.distribution = contributors(both.page[1].entries);
        // One range stands for both sides: accumulation's when it has one, else distribution's, so
        // an emptied accumulation side need not lose the date.
        flow.dateRange = both.page[0].dateRange ? both.page[0].dateRange : both.page[1].dateRange;
        done(Outcome<StockBrokerFlow>::success(std::move(flow)));
      });
}

const Provider<std::shared_ptr<BrokerDominanceRepository>> brokerDominanceRepositoryProvider(
    "brokerDominanceRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BrokerDominanceRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
