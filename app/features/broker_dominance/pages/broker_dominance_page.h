#pragma once

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_dominance_handover.h"

namespace veltaro {

class SmDominanceView;

// "Broker Dominance": the stocks whose top buyers or top sellers control the period's trading,
// narrowed by period, sector, group size, side and minimum ratio; a row opens its detail sheet.
// Every choice lives in the shared providers; the desktop layout is the desktop dominance view,
// handed `deskHandover()`.
class BrokerDominancePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;
  DeskDominanceHandover deskHandover() const;

 private:
  ProviderContainer* container_ = nullptr;
  std::shared_ptr<SmDominanceView> desk_;
};

}  // namespace veltaro
