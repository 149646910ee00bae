#pragma once

// The desktop layout of the backend's top-traders rankings: one ranking at a time for the chosen
// range and sector (shared with the phone screen) in a ranked market table, with the inspector
// from 1180 px.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_market/kit/desk_top_traders_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class DeskTopTradersPage {
 public:
  // `tab` (clamped to 0..4) is the ranking shown first.
  explicit DeskTopTradersPage(int tab);
  ~DeskTopTradersPage();
  DeskTopTradersPage(const DeskTopTradersPage&) = delete;
  DeskTopTradersPage& operator=(const DeskTopTradersPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Renews the stock list and loads every ranking again.
  void refresh();

 private:
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<RankingType> type_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  std::string memoryKey_;
  Lifetime lifetime_;
};

}  // namespace veltaro
