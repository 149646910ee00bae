#pragma once

// A market whose status reads open, for the tools' live markers.

#include <optional>

#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro::test {

class ServicesOpenMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "  OPEN ";
    return s;
  }
};

}  // namespace veltaro::test
