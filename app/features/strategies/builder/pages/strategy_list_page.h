#pragma once

// The user's rule strategies at /strategy-watchlist. The phone layout lists each strategy as a
// card with its rule chips, its match count and the first matched symbols, opening its matches;
// the desktop layout lays the same list out on the scanner frame: the strategies and the chosen
// one's rules in the side pane, its matches in the table.

#include <map>
#include <memory>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The live stocks by symbol (empty while the list has none), for the price columns; watched.
std::map<std::string, StockModel> strategyLiveStocks(ui::BuildContext& c);

class StrategyListPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  // Opens the builder: on the strategy with `id`, or empty for a new one.
  static void openBuilder(const std::string& id);

 private:
  void deskDelete(const Strategy& strategy);
  ProviderContainer* container_ = nullptr;
  ui::Observable<std::string> selected_;  // the chosen strategy's id; empty: the first
  DeskScannerFrame<StrategyMatch> frame_;
};

}  // namespace veltaro
