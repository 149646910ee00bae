#pragma once

#include "app/features/paper_trading/pages/paper_trading_pages.h"

namespace veltaro {

// The paper portfolio's settled holdings in full: a summary card, then a detailed card per
// holding, from which the user opens the stock page or sells.
class PaperPortfolioPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;

 private:
  // The holdings shown while an order or a pull reads them again.
  ShownData<std::vector<PortfolioItem>> shown_;
};

// The settled holdings with their totals, a card per holding.
class PaperHoldingsPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;

 private:
  // The holdings shown while an order or a pull reads them again.
  ShownData<std::vector<PortfolioItem>> shown_;
};

}  // namespace veltaro
