#pragma once

#include <optional>
#include <string>

namespace veltaro {

// The sections of the tools page, in index order.
enum class ServiceSection {
  featured,
  tradingDesk,
  unlockedPremium,
  premium,
  stockScanner,
  premiumPlus,
  tradeTools,
  liveMarketData,
  information,
  learnAndGrow,
};

}  // namespace veltaro
