#pragma once

// The reads the one-stock and one-broker repositories share: one accumulation/distribution side
// of /api/broker-analysis, both sides of one stock at once, and the broker names joined onto
// their rows.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/network/query_parameters.h"
#include "app/core/state/lifetime.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

class VeltaroApiClient;

// The failure of a one-stock read whose text is ready to show.
class StockBrokerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Broker numbers and firm names, from /api/broker-houses.
using BrokerNames = std::map<std::int64_t, std::string>;

// GET /api/broker-analysis/<side>; `done` gets the status (0 for a transport failure, with the
// error) and the reply's parsed rows. A transport failure other than a 503 is logged under
// `logAs`, the name of the read that asked.
void getAccDistSide(
    VeltaroApiClient& client, const std::string& side, const QueryParameters& query,
    const std::string& logAs, LifetimeToken owner,
    std::function<void(int status, std::exception_ptr error, AccDistPage page)> done);

// Both sides of one stock (upper-cased) at once, accumulation first.
struct AccDistBothSides {
  int status[2] = {0, 0};
  std::exception_ptr error[2];
  AccDistPage page[2];
};
void getAccDistBothSides(std::shared_ptr<VeltaroApiClient> client, AccDistTimeframe timeframe,
                         const std::string& symbol, const std::string& size,
                         const std::string& logAs, LifetimeToken owner,
                         std::function<void(AccDistBothSides)> done);

// The status of the reply a failed request carries, or 0 for a failure without one.
int failedReplyStatus(const std::exception_ptr& error);

// What a failure of the REST client becomes for the caller: a transport failure the app's error
// of its kind; anything else unchanged.
std::exception_ptr clientFailure(const std::exception_ptr& error);

// A broker number text as a number; none when it is not a whole number.
std::optional<std::int64_t> brokerNumberOf(const std::string& id);
// Rows without a name take their house's name.
void fillBrokerNames(std::vector<AccDistEntry>& entries, const BrokerNames& names);

}  // namespace veltaro
