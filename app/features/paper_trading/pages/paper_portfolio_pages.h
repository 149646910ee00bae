#pragma once

#include <string>
#include <utility>
#include <vector>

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

// What the holdings page shows: the state's kind and, with holdings, them, the balance handed
// to the ticket and the market-open answer of the build.
struct HoldingsPageView {
  enum class Kind { loading, failed, empty, list } kind = Kind::loading;
  std::vector<PortfolioItem> holdings;
  double balance = 0;
  bool open = false;
  bool operator==(const HoldingsPageView&) const = default;
  // What fixes the widgets and their taps: the kind and the symbols, in order.
  std::pair<Kind, std::vector<std::string>> shape() const;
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
