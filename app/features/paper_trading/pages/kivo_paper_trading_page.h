#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/root/unsaved_work.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/turning_chevron.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/notifiers/shown_data.h"
#include "app/features/paper_trading/utils/order_checks.h"

namespace veltaro {

// The paper-trading terminal: the order form (TRADE), the orders (ORDER BOOK) and the paper
// portfolio (PORTFOLIO). Without a paper portfolio it offers to set the virtual capital first.
class KivoPaperTradingPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

  // The order flow of the TRADE tab's button; every outcome is a snack bar.
  void executeTrade(ui::BuildContext& ctx);
  // The capital dialog: creates the portfolio when there is none, resets it with `isReset`;
  // cancelling the first-use prompt (`isInitial`) closes the page.
  void showSetCapitalDialog(ui::BuildContext& ctx, bool isInitial, bool isReset);
  bool isMarketOpen(ProviderContainer& container) const;

 private:
  Gtk::Widget* buildSetupState(ui::BuildContext& ctx);
  void showTab(int index);
  Gtk::Widget* buildTradeTab(ui::BuildContext& ctx);
  Gtk::Widget* buildSideToggle();
  Gtk::Widget* buildOrderTypeOptions();
  Gtk::Widget* buildOrderButton(ui::BuildContext& ctx, bool marketOpen);
  // A sale: the held units and the sellable ones, then the order, or the refusal that says what
  // is held and what pending sells reserve.
  void placeSell(ui::BuildContext& ctx, const CheckedOrder& order, const StockModel& stock,
                 std::function<void(Outcome<PendingSettlement>)> finished);
  Gtk::Widget* buildOrderBookTab(ui::BuildContext& ctx);
  Gtk::Widget* buildPortfolioTab(ui::BuildContext& ctx);
  void onStockSelected(const StockModel& stock);
  PaperOrderForm form() const;

  int tab_ = 0;
  std::optional<StockModel> selectedStock_;
  bool isBuy_ = true;
  bool isLimitOrder_ = true;
  bool isPlacingOrder_ = false;
  std::shared_ptr<TextController> quantity_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> price_ = std::make_shared<TextController>();
  // Bumped by every edit of the quantity or the price: the estimated total follows the fields
  // without rebuilding them (a rebuild would take the caret out of the field being typed in).
  ui::Observable<int> edits_;
  // The portfolio tab's expanded holding cards, by symbol.
  ui::Observable<std::set<std::string>> expandedHoldings_;
  std::shared_ptr<ui::ChevronTurns> holdingChevrons_ = std::make_shared<ui::ChevronTurns>();
  // What the tabs show while an order or a pull reloads their providers.
  std::shared_ptr<ShownData<PaperTradingSummary>> shownSummary_ =
      std::make_shared<ShownData<PaperTradingSummary>>();
  std::shared_ptr<ShownData<std::vector<PortfolioItem>>> shownHoldings_ =
      std::make_shared<ShownData<std::vector<PortfolioItem>>>();
  std::shared_ptr<ShownData<std::vector<PendingSettlement>>> shownPending_ =
      std::make_shared<ShownData<std::vector<PendingSettlement>>>();
  ProviderContainer* container_ = nullptr;
  // A quantity typed and not placed yet: quitting asks first. It is never placed from the quit
  // question, only kept (the window stays) or dropped.
  UnsavedWork::Entry unsaved_;
};

}  // namespace veltaro
