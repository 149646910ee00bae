#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"

namespace veltaro {

// The paper-trading hub: the wallet and collateral, pending settlements, shortcuts, a summary of
// the holdings and the holdings strip, with a trade button for buys and sales. Without a paper
// portfolio it offers to set the virtual capital first.
class PaperTradingPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* buildSetupState(ui::BuildContext& ctx);
  Gtk::Widget* buildErrorState(const std::exception_ptr& error);
  Gtk::Widget* buildAccount(ui::BuildContext& ctx);
  Gtk::Widget* buildTradeButton(ui::BuildContext& ctx);
  void showTradeOptions(ui::BuildContext& ctx, bool marketOpen, const std::string& status);
  void openTradeSheet(ui::BuildContext& ctx, TradeType type);
  void showLeaderboardVisibilityDialog(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
