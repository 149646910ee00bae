#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/portfolio_v3/models/holding.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"
#include "app/features/portfolio_v3/widgets/pv3_performance_chart.h"

namespace veltaro {

// The new-style portfolio at /portfolio-v3: the active portfolio's header, its "Portfolio" and
// "Analysis" tabs, the add-transaction button, and every sheet of the portfolio. The phone
// layout also shows in the desktop column.
class PortfolioV3Page : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* body(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* header(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* emptyState(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* portfolioTab(ui::BuildContext& ctx, const Portfolio& portfolio);
  void openAddTransaction(ui::BuildContext& ctx, const std::string& portfolioId,
                          std::optional<std::string> symbol = std::nullopt);
  void openEditTransaction(ui::BuildContext& ctx, const StockTransaction& transaction);
  void openHoldingDetail(ui::BuildContext& ctx, const std::string& symbol,
                         const std::string& portfolioId);
  // The detail of `symbol` in the active portfolio; nothing without one.
  void openHolding(ui::BuildContext& ctx, const std::string& symbol);
  void openHoldingActions(ui::BuildContext& ctx, const Holding& holding,
                          const std::string& portfolioId);
  void openPriceAlert(ui::BuildContext& ctx, const Holding& holding);
  // Asks, then deletes every transaction of `symbol` in the active portfolio.
  void confirmRemoveHolding(ui::BuildContext& ctx, const std::string& symbol);
  void openTransactionLog(ui::BuildContext& ctx);
  void openOverflowMenu(ui::BuildContext& ctx, const Portfolio& portfolio);
  void openSortSheet(ui::BuildContext& ctx);
  void openFilterSheet(ui::BuildContext& ctx);
  // Writes the estimate as a dividend transaction of the portfolio.
  void recordDividend(ui::BuildContext& ctx, const DividendEstimate& estimate,
                      const std::string& portfolioId);

  int tab_ = 0;
  bool heroOpen_ = false;
  bool dividendsOpen_ = false;
  bool chartOpen_ = false;
  std::shared_ptr<Pv3ChartTouch> chartTouch_ = std::make_shared<Pv3ChartTouch>();
  ProviderContainer* container_ = nullptr;
  // The amounts last on screen, so a rebuilt figure counts from them.
  std::shared_ptr<Pv3AmountMemory> amounts_ = std::make_shared<Pv3AmountMemory>();
};

}  // namespace veltaro
