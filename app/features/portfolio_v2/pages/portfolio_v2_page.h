#pragma once

#include <memory>
#include "app/core/ui/page.h"

#include "app/features/portfolio_v2/models/portfolio_v2_models.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

// The segment view at /portfolio-v2: the selected classic portfolio split by how its shares
// were acquired (IPO, secondary market, bonus and rights), with the switcher sheet in its top
// bar. The "Mutual Funds" segment is a placeholder.
class PortfolioV2Page : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  // The holding cards' entrances already played, by segment and symbol.
  std::shared_ptr<Pv3FadeMemory> fades_ = std::make_shared<Pv3FadeMemory>();
};

}  // namespace veltaro
