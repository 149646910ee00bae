#pragma once

// The desktop layout of the four top lists worked out from the live stock list (gainers,
// losers, turnover and volume leaders): a ranked market table, a sector pane with counts and,
// on wide windows, the inspector. The sector is the phone lists' (a shared provider).

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class DeskTopListPage {
 public:
  explicit DeskTopListPage(DeskTopList list);
  ~DeskTopListPage();
  DeskTopListPage(const DeskTopListPage&) = delete;
  DeskTopListPage& operator=(const DeskTopListPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* sectors(ui::BuildContext& ctx);

  DeskTopList list_;
  ProviderContainer* container_ = nullptr;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  std::string memorySector_;
  Lifetime lifetime_;
};

}  // namespace veltaro
