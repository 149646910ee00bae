/*
 * Sends the accumulation and distribution requests side by side and joins them in a shared record.
 * Each reply runs the same finishing step, which goes on only when both are in; it then reports a
 * failure, or reads the house names and merges the rows.
 */
#include "app/features/brokers/repositories/both_sides_loader.h"

#include <memory>
#include <utility>

#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"

namespace veltaro {

void loadBothSides(ProviderContainer& container, const AccDistQuery& query, LifetimeToken owner,
                   std::function<void(BothSides)> done) {
  auto repo = container.read(accumulationDistributionRepositoryProvider);
  auto names = container.read(stockBrokerRepositoryProvider);
  struct Replies {
    std::optional<AccDistResponse> acc, dist;
  };
  auto replies = std::make_shared<Replies>();
  auto finish = [replies, names, owner, done] {
    // The optionals double as arrival flags: a reply with no rows still counts as arrived.
    if (!replies->acc || !replies->dist || !owner.alive()) return;
    const AccDistResponse& acc = *replies->acc;
    const AccDistResponse& dist = *replies->dist;
    if (!acc.success || !dist.success) {
      BothSides failed;
      failed.error = (!acc.success ? acc.error : dist.error).value_or("Failed to fetch data");
      done(std::move(failed));
      return;
    }
    // Names are read only after both sides succeeded, as a failure has no rows to name.
    names->brokerNames(owner, [replies, done](const BrokerNames& houses) {
      BothSides out;
      out.dateRange = replies->acc->dateRange;
      for (const AccDistResponse* r : {&*replies->acc, &*replies->dist}) {
        for (AccDistEntry e : r->entries) {
          if (e.brokerName.empty()) {
            // stoll accepts leading digits, so "58A" gives 58 with used = 2, not 3, and gets no
            // name. An id that is no number, or too large, throws; the row is still kept, unnamed.
            try {
              std::size_t used = 0;
              const long long n = std::stoll(e.brokerId, &used);
              auto it = houses.find(n);
              if (used == e.brokerId.size() && it != houses.end()) e.brokerName = it->second;
            } catch (const std::exception&) {
            }
          }
          out.entries.push_back(std::move(e));
        }
      }
      done(std::move(out));
    });
  };
  repo->fetchRows(false, query, {}, owner, [replies, finish](AccDistResponse r) {
    replies->acc = std::move(r);
    finish();
  });
  repo->fetchRows(true, query, {}, owner, [replies, finish](AccDistResponse r) {
    replies->dist = std::move(r);
    finish();
  });
}

}  // namespace veltaro
