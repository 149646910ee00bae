#pragma once

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/broker_holding.h"

namespace veltaro {

// The brokers whose holding of each stock rose most and fell most over a chosen period, for all
// sectors or one. The period only redraws; a sector change loads again.
class BrokerHoldingsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  ui::Observable<BrokerHoldingPeriod> period_{BrokerHoldingPeriod::oneDay};
  std::optional<std::string> sector_;
  bool sectorTaken_ = false;
};

// The sector choices of the page: key and label, "All Sectors" (no key) first.
struct BrokerHoldingSector {
  std::optional<std::string> key;
  std::string label;
};
const std::vector<BrokerHoldingSector>& brokerHoldingSectors();

}  // namespace veltaro
