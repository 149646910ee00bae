/*
 * Works out the next paging step of the top brokers list from three counts, and shortens amounts
 * to crore, lakh or thousands.
 */
#include "app/features/brokers/models/top_brokers_view.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

TopBrokersPaginationDecision nextTopBrokersPagination(std::int64_t loaded, std::int64_t limit,
                                                      std::int64_t visibleCount) {
  if (visibleCount < loaded || loaded < limit) {
    // The step stops at the rows at hand: 15 visible of 18 loaded gives 18, not 20.
    return {std::min(visibleCount + 5, loaded), limit};
  }
  // With 20 visible, 20 loaded and a limit of 20, this gives 25 and 40.
  return {visibleCount + 5, limit + 20};
}

std::string topBrokersAmountText(double x) {
  // The largest unit is tested first, since a crore also passes the smaller thresholds: 12,300,000
  // gives "1.23 Cr".
  if (x >= 10'000'000) return plainFixed(x / 10'000'000, 2) + " Cr";
  if (x >= 100'000) return plainFixed(x / 100'000, 2) + " L";
  if (x >= 1'000) return plainFixed(x / 1'000, 1) + "K";
  return plainFixed(x, 0);
}

}  // namespace veltaro
