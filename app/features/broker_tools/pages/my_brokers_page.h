#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

// The directory of the exchange's active broker houses: number, name, contact person, a call
// button, and a details sheet that calls the broker or opens its trading system.
class MyBrokersPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  void showDetails(ui::BuildContext& ctx, const BrokerModel& broker);
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
