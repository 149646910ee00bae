#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/core/utils/market_time.h"
#include "app/features/broker_views/widgets/acc_dist_table_view.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class DeskAccDistView;

// The brokers that bought more of a stock than they sold over a period (Accumulation) or sold
// more (Distribution), narrowed to a stock, a trading day picked in Bikram Sambat and a sector.
// Only the shown tab queries the shared list; any change of the choices starts both tabs
// afresh.
class AccumulationDistributionScreen : public ui::Page {
 public:
  // What the tabs query; any change gives both tabs a fresh sort.
  struct Query {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<std::string> symbol;
    std::optional<BsDate> date;
    std::optional<BrokerSector> sector;
    bool operator==(const Query&) const = default;
  };

  AccumulationDistributionScreen();
  ~AccumulationDistributionScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

  // What the desktop accumulation/distribution tool is handed: the query, its control panel
  // and the broker opener.
  DeskAccDistTool deskTool();
  const Query& query() const { return query_.value(); }
  int tab() const { return tab_.value(); }
  // The moment today is read from (the picker's last day); tests fix it.
  std::function<std::time_t()> now = [] { return MarketTime::nowSeconds(); };

 private:
  struct TabState {
    ui::Observable<AccDistSortChoice> sort;
    std::shared_ptr<AccDistTableMemory> memory = std::make_shared<AccDistTableMemory>();
  };
  Gtk::Widget* tabView(ui::BuildContext& ctx, int tab);
  void setQuery(Query q);
  // Runs the shown tab's query after the current frame.
  void scheduleFetch();
  void fetchForCurrentContext(int tab);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Query> query_{Query{}};
  ui::Observable<int> tab_{0};
  TabState tabs_[2];
  std::unique_ptr<DeskAccDistView> desk_;
};

}  // namespace veltaro
