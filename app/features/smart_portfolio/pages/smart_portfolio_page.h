#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"

namespace veltaro {

// The Smart Portfolio dashboard at /smart-portfolio: the selected classic portfolio's figures
// over four tabs (holdings, performance, transactions, reports), each keeping its filter, sort
// or period while the page is open, and the portfolio switcher.
class SmartPortfolioPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  // Pull to refresh: the refresh, `done` once the holdings have loaded again.
  void pullRefresh(std::function<void()> done);

 private:
  Gtk::Widget* content(ui::BuildContext& ctx);
  Gtk::Widget* holdingsTab(ui::BuildContext& ctx);
  Gtk::Widget* performanceTab(ui::BuildContext& ctx);
  Gtk::Widget* transactionsTab(ui::BuildContext& ctx);
  Gtk::Widget* reportsTab(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  int tab_ = 0;
  SmartHoldingsFilter filter_ = SmartHoldingsFilter::all;
  SmartSort sort_;
  int txFilter_ = 0;  // all, buy, sell, dividend, bonus
  std::string period_ = "All";
  // The last holdings and totals read, which the analytics show while the next read runs.
  std::optional<PortfolioItems> lastHoldings_;
  std::optional<PortfolioSummary> lastSummary_;
  // Where the holdings table was left, up and down and sideways, across its rebuilds.
  std::shared_ptr<ui::ScrollPlace> tableTop_ = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<double> tableLeft_ = std::make_shared<double>(0);
};

}  // namespace veltaro
