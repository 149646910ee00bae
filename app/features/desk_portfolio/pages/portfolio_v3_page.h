#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/desk_portfolio/widgets/pv3_health_tab.h"
#include "app/features/desk_portfolio/widgets/pv3_performance_chart.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/services/portfolio_style_check_in.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

class DeskPortfolioV3Page;

// The new-style portfolio at /portfolio-v3: the active portfolio's header, its "Portfolio" and
// "Analysis" tabs, the add-transaction button, and every sheet of the portfolio. The phone
// layout also shows in the desktop column.
class PortfolioV3Page : public ui::Page {
 public:
  PortfolioV3Page();
  ~PortfolioV3Page() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop portfolio, which records dividends through this page.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // Reads the portfolios, their closes and the stock list again; `done` once the stock list
  // has been renewed.
  void reload(std::function<void(bool ok)> done);

 private:
  Gtk::Widget* body(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* header(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* emptyState(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* portfolioTab(ui::BuildContext& ctx, const Portfolio& portfolio);
  // The holdings list (its cards and closed rows), or its empty message.
  Gtk::Widget* holdingsList(ui::BuildContext& ctx, const std::string& portfolioId);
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
  // The depository sync into the portfolio; a sync that added transactions says how many.
  void openSync(ui::BuildContext& ctx, const std::string& portfolioId);
  void openImportChooser(ui::BuildContext& ctx, const Portfolio& portfolio);
  void openFileImport(ui::BuildContext& ctx, const Portfolio& portfolio);
  // The style sheet; after a switch the page gives way to the other style's page.
  void openStyleSheet(PortfolioStyleSheetReason reason);
  void openSortSheet(ui::BuildContext& ctx);
  void openFilterSheet(ui::BuildContext& ctx);
  // Writes the estimate as a dividend transaction of the portfolio.
  void recordDividend(ui::BuildContext& ctx, const DividendEstimate& estimate,
                      const std::string& portfolioId);

  // The tab switch's choice: a move of the pager to `index`, which the page follows.
  void goToTab(int index, Gtk::Widget& tabSwitch);
  // The pager stands at `position`: the switch follows it, and the page gives a selection
  // haptic each time the page it reports (the nearest) changes.
  void onPagerMoved(double position);
  // The two tab pages side by side; a sideways drag moves them with it and, let go, they settle
  // on the nearest tab or, after a fling, the next one.
  Gtk::Widget* tabPages(ui::BuildContext& ctx, const Portfolio& portfolio);
  // Runs the pager to `page` (280 ms, ease-out-cubic) from wherever it stands.
  void settle(int page);

  int tab_ = 0;
  // Where the pager stands between the two tabs, and the run that moves it.
  std::shared_ptr<Pv3PagePosition> pagePosition_ = std::make_shared<Pv3PagePosition>();
  ui::Tween pagerMove_;
  // A drag holds the pager (so pages built again meanwhile settle it).
  bool dragging_ = false;
  bool heroOpen_ = false;
  bool dividendsOpen_ = false;
  bool chartOpen_ = false;
  std::shared_ptr<Pv3ChartTouch> chartTouch_ = std::make_shared<Pv3ChartTouch>();
  ProviderContainer* container_ = nullptr;
  std::unique_ptr<PortfolioStyleCheckIn> checkIn_;
  ProviderSubscription importNotice_;
  std::unique_ptr<DeskPortfolioV3Page> desktop_;
  // The amounts last on screen, so a rebuilt figure counts from them.
  std::shared_ptr<Pv3AmountMemory> amounts_ = std::make_shared<Pv3AmountMemory>();
  // The entrances already played and the last forms of the expandable cards.
  std::shared_ptr<Pv3FadeMemory> fades_ = std::make_shared<Pv3FadeMemory>();
  std::shared_ptr<Pv3SwitchMemory> heroMotion_ = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3SwitchMemory> chartMotion_ = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3SwitchMemory> dividendsMotion_ = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3HealthTabState> health_ = std::make_shared<Pv3HealthTabState>();
};

}  // namespace veltaro
