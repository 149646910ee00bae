/*
 * Fetches accumulation and distribution pages, sorts failures by status, and joins house names
 * onto rows. getAccDistBothSides starts getAccDistSide twice and lets the two callbacks fill one
 * shared result, handed on when the second arrives. A reply with a bad status reaches the caller
 * without an exception, so callers must look at both the status and the error.
 */
#include "app/features/brokers/repositories/broker_side_reads.h"

#include <charconv>

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

// `error` must hold an exception, since rethrowing a null pointer is undefined; rethrowing is how
// the type inside is found.
int failedReplyStatus(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& f) {
    return f.response() ? f.response()->statusCode : 0;
  } catch (...) {
    return 0;
  }
}

std::exception_ptr clientFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& f) {
    return std::make_exception_ptr(AppException::fromHttpError(f));
  } catch (...) {
    return error;
  }
}

void getAccDistSide(VeltaroApiClient& client, const std::string& side, const QueryParameters& query,
                    const std::string& logAs, LifetimeToken owner,
                    std::function<void(int, std::exception_ptr, AccDistPage)> done) {
  client.get(
      "/api/broker-analysis/" + side, std::move(owner),
      [logAs, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          const int status = failedReplyStatus(result.error());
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

void getAccDistBothSides(std::shared_ptr<VeltaroApiClient> client, AccDistTimeframe timeframe,
                         const std::string& symbol, const std::string& size,
                         const std::string& logAs, LifetimeToken owner,
                         std::function<void(AccDistBothSides)> done) {
  auto both = std::make_shared<AccDistBothSides>();
  auto arrived = std::make_shared<int>(0);
  const QueryParameters query{{"duration", std::string(accDistTimeframeDuration(timeframe))},
                              {"symbol", asciiUpper(symbol)},
                              {"size", size}};
  for (int side : {0, 1}) {
    getAccDistSide(*client, side == 0 ? "accumulation" : "distribution", query, logAs, owner,
                   [client, both, arrived, side, done](int status, std::exception_ptr error,
                                                       AccDistPage page) {
                     both->status[side] = status;
                     both->error[side] = error;
                     both->page[side] = std::move(page);
                     // The first reply makes the count 1 and stops; the second makes it 2 and
                     // passes the result on, whichever side came last. The count has no lock, so
                     // both callbacks must run on one thread.
                     if (++*arrived < 2) return;
                     done(std::move(*both));
                   });
  }
}

std::optional<std::int64_t> brokerNumberOf(const std::string& id) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  // The whole text must be a number: "058" gives 58, while "58A" stops at the letter, short of the
  // text's end, and gives none, as do empty and overflowing texts.
  if (ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
  return n;
}

void fillBrokerNames(std::vector<AccDistEntry>& entries, const BrokerNames& names) {
  for (auto& e : entries) {
    if (!e.brokerName.empty()) continue;
    if (auto n = brokerNumberOf(e.brokerId)) {
      if (auto it = names.find(*n); it != names.end()) e.brokerName = it->second;
    }
  }
}

}  // namespace veltaro
