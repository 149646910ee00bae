#pragma once

// The top brokers page's paging ("View More") and amount texts.

#include <cstdint>
#include <string>

namespace veltaro {

struct TopBrokersPaginationDecision {
  std::int64_t visibleCount = 5;
  std::int64_t limit = 20;
  bool operator==(const TopBrokersPaginationDecision&) const = default;
};

// Shows five more of the rows loaded; once every loaded row shows and the backend filled the
// page, asks it for twenty more.
TopBrokersPaginationDecision nextTopBrokersPagination(std::int64_t loaded, std::int64_t limit,
                                                      std::int64_t visibleCount);

// "1.23 Cr", "2.50 L", "12.3K", else the whole amount.
std::string topBrokersAmountText(double amount);

}  // namespace veltaro
