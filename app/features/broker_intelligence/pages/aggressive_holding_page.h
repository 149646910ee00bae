#pragma once

#include <memory>

#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_intel_handovers.h"

namespace veltaro {

class SmHoldingsView;

// Stocks brokers kept large positions in over the year, by the least units kept and the
// server's ranking; both choices stay from the last visit. The desktop layout is the desktop
// holdings tool, handed `deskHandover()`.
class AggressiveHoldingPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  SmHoldingsHandover deskHandover() const;

 private:
  ProviderContainer* container_ = nullptr;
  std::shared_ptr<SmHoldingsView> desk_;
  std::shared_ptr<BIPillRowMemory> sortMemory_ = std::make_shared<BIPillRowMemory>();
};

// "Acc Units", "PBV Low", "EPS High", "Floated Shares".
const char* holdingSortPhoneLabel(intel::HoldingSort sort);

}  // namespace veltaro
