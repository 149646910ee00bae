#pragma once

#include <memory>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/broker_share_text.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class DeskBrokerFlowView;
struct BrokerAnalysisState;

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
  View view() const { return {pick_->symbol, pick_->timeframe, tab_.value()}; }

 private:
  void deskSetTab(int tab);
  void deskPickTimeframe(AccDistTimeframe timeframe);
  void deskPickStock(const std::string& symbol);
  void pickStock(const std::string& symbol);
  void pickTimeframe(AccDistTimeframe timeframe);
  // The phone layout's parts: the header, the pickers, one list, and the body under the tabs.
  Gtk::Widget* phoneAppBar(ui::BuildContext& ctx);
  Gtk::Widget* phonePickers(ui::BuildContext& ctx);
  Gtk::Widget* phoneList(ui::BuildContext& ctx, int tab);
  Gtk::Widget* phoneTabs(ui::BuildContext& ctx);
  // What the share button shares: the list shown.
  BrokerShareContent shareContent(const BrokerAnalysisState& s) const;
  struct Pick {
    std::string symbol = "BBC";
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    bool operator==(const Pick&) const = default;
  };
  ProviderContainer* container_ = nullptr;
  // The list shown is kept apart from the stock and period: moving between the tabs changes
  // only what follows the list (the share button and what it shares), never the tabs.
  ui::Observable<Pick> pick_{Pick{}};
  ui::Observable<int> tab_{0};
  std::unique_ptr<DeskBrokerFlowView> desk_;
};

}  // namespace veltaro
