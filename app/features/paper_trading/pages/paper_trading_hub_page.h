#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/notifiers/shown_data.h"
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
  Gtk::Widget* buildErrorState(const std::string& error);
  Gtk::Widget* buildAccount(ui::BuildContext& ctx);
  Gtk::Widget* buildTradeButton(ui::BuildContext& ctx);
  void showTradeOptions(ui::BuildContext& ctx, bool marketOpen, const std::string& status);
  void openTradeSheet(ui::BuildContext& ctx, paper::TradeType type);
  void showLeaderboardVisibilityDialog(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  // What the account shows while an order or a pull reloads its providers.
  std::shared_ptr<ShownData<std::optional<Portfolio>>> shownPortfolio_ =
      std::make_shared<ShownData<std::optional<Portfolio>>>();
  std::shared_ptr<ShownData<PaperTradingSummary>> shownSummary_ =
      std::make_shared<ShownData<PaperTradingSummary>>();
  std::shared_ptr<ShownData<std::vector<PendingSettlement>>> shownPending_ =
      std::make_shared<ShownData<std::vector<PendingSettlement>>>();
  std::shared_ptr<ShownData<std::vector<PortfolioItem>>> shownHoldings_ =
      std::make_shared<ShownData<std::vector<PortfolioItem>>>();
};

}  // namespace veltaro
