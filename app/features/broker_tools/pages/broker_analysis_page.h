#pragma once

#include <memory>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class DeskBrokerFlowView;

// Which brokers bought, hold (net bought) and sold one stock most over a period.
class BrokerAnalysisPage : public ui::Page {
 public:
  struct View {
    std::string symbol = "BBC";
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    int tabIndex = 0;  // 0 buyers, 1 holders, 2 sellers
    bool operator==(const View&) const = default;
  };
  BrokerAnalysisPage();
  ~BrokerAnalysisPage() override;
  void start(ui::BuildContext& ctx) override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  // What the desktop broker flow tool is handed: the stock, list and period, and their changes.
  DeskBrokerFlowTool deskTool();
  const View& view() const { return view_.value(); }

 private:
  void deskSetTab(int tab);
  void deskPickTimeframe(AccDistTimeframe timeframe);
  void deskPickStock(const std::string& symbol);
  ProviderContainer* container_ = nullptr;
  ui::Observable<View> view_{View{}};
  std::shared_ptr<BISegmentMemory> tabThumb_ = std::make_shared<BISegmentMemory>();
  std::unique_ptr<DeskBrokerFlowView> desk_;
};

}  // namespace veltaro
