#include "app/features/brokers/models/top_brokers_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltaro {

TopBrokersPaginationDecision nextTopBrokersPagination(std::int64_t loaded, std::int64_t limit,
                                                      std::int64_t visibleCount) {
  if (visibleCount < loaded || loaded < limit) {
    return {std::min(visibleCount + 5, loaded), limit};
  }
  return {visibleCount + 5, limit + 20};
}

std::string topBrokersAmountText(double x) {
  char buf[64];
  if (x >= 10'000'000) {
    std::snprintf(buf, sizeof buf, "%.2f Cr", x / 10'000'000);
  } else if (x >= 100'000) {
    std::snprintf(buf, sizeof buf, "%.2f L", x / 100'000);
  } else if (x >= 1'000) {
    std::snprintf(buf, sizeof buf, "%.1fK", x / 1'000);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f", x);
  }
  return buf;
}

}  // namespace veltaro
