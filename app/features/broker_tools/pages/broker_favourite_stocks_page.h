#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class DeskBrokerFlowView;

// The stocks one broker bought, held and sold most over a period. It opens on the broker whose
// number the route carries, else on the lowest-numbered broker.
class BrokerFavouriteStocksPage : public ui::Page {
 public:
  explicit BrokerFavouriteStocksPage(std::optional<std::string> initialBrokerId = std::nullopt);
  ~BrokerFavouriteStocksPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

  struct View {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    int tabIndex = 0;     // 0 buy, 1 holding, 2 sell
    bool chosen = false;  // the first broker has been chosen
    bool operator==(const View&) const = default;
  };

  // What the desktop broker flow tool is handed: the broker, list and period, and their changes.
  DeskBrokerFlowTool deskTool();
  const View& view() const { return view_.value(); }

 private:
  void deskPickBroker(const BrokerModel& broker);
  void deskPickTimeframe(AccDistTimeframe timeframe);
  // Once the brokers have loaded, and only once: the route's broker, else the lowest number.
  void chooseFirstBroker(ui::BuildContext& c, const std::vector<BrokerHouse>* houses);
  ProviderContainer* container_ = nullptr;
  std::optional<std::string> initialBrokerId_;
  ui::Observable<View> view_{View{}};
  std::shared_ptr<BISegmentMemory> tabThumb_ = std::make_shared<BISegmentMemory>();
  std::unique_ptr<DeskBrokerFlowView> desk_;
};

}  // namespace veltaro
