#pragma once

// The desktop broker-dominance view: for each stock, what the top buyers bought against what the
// top sellers sold over a period, which side is in control and by how much.

#include "app/features/brokers/models/desk_dominance_handover.h"
#include "app/features/desk_smart_money/widgets/sm_tool_page.h"

namespace veltaro {

class SmDominanceView {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const DeskDominanceHandover& handover);
  SmToolPage<BrokerDominanceRow>& frame() { return frame_; }
  static std::vector<DeskColumn<BrokerDominanceRow>> columns(double width,
                                                             const SmStocksPtr& stocks);

 private:
  SmToolPage<BrokerDominanceRow> frame_;
};

}  // namespace veltaro
