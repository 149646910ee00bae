#pragma once

#include <functional>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The classic portfolio at /portfolio: the selected portfolio's summary and stored holdings,
// the instructions, and the switcher at the bottom; from it the user adds stocks, removes a
// holding with its transactions, rebuilds the holdings, imports an export file and opens the
// style sheet. Every figure comes from the classic providers.
class PortfolioPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* overview(ui::BuildContext& ctx);
  Gtk::Widget* holdingCard(ui::BuildContext& ctx, const PortfolioItem& item);
  Gtk::Widget* instructionsNote();
  void showAddStock(ui::BuildContext& ctx);
  void showInfoDialog();
  void openImport(ui::BuildContext& ctx);
  void recalculate(ui::BuildContext& ctx);
  void openMenu(ui::BuildContext& ctx, Gtk::Widget* anchor);
  // `putBack` returns a swiped card to its place when the holding stays.
  void confirmDelete(ui::BuildContext& ctx, const PortfolioItem& item,
                     std::function<void()> putBack = {});

  ProviderContainer* container_ = nullptr;
  // The list's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
  ProviderSubscription importNotice_;
};

}  // namespace veltaro
