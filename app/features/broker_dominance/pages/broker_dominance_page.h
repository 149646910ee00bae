#pragma once

#include "app/core/ui/page.h"
#include "app/features/broker_dominance/models/desk_dominance_handover.h"

namespace veltaro {

// "Broker Dominance": the stocks whose top buyers or top sellers control the period's trading,
// narrowed by period, sector, group size, side and minimum ratio; a row opens its detail sheet.
// Every choice lives in the shared providers. Until the desktop dominance view exists the phone
// layout shows in the desktop frame; `deskHandover()` is what the page gives it.
class BrokerDominancePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;
  DeskDominanceHandover deskHandover() const;

 private:
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
