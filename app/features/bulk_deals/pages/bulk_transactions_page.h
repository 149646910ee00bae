#pragma once

#include <string>

#include "app/core/ui/page.h"

namespace veltaro {

// One trading day's bulk deals: the day's summary above a toggle between every deal, the deals
// by stock and the deals by broker. Deals and stocks open the stock, brokers the broker focus
// page. Until the desktop bulk-deals page exists the phone layout shows in the desktop frame.
class BulkTransactionsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

  int tabIndex() const { return tabIndex_; }
  bool biggestFirst() const { return biggestFirst_; }

 private:
  ProviderContainer* container_ = nullptr;
  int tabIndex_ = 0;  // 0 all deals, 1 by stock, 2 by broker
  bool biggestFirst_ = false;
};

}  // namespace veltaro
