#pragma once

#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"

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
  void openHolding(ui::BuildContext& ctx, const std::string& symbol);
  // Writes the estimate as a dividend transaction of the portfolio.
  void recordDividend(ui::BuildContext& ctx, const DividendEstimate& estimate,
                      const std::string& portfolioId);

  int tab_ = 0;
  bool heroOpen_ = false;
  bool dividendsOpen_ = false;
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
