#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/utils/curves.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class SmSectorwiseDesk;

// The rows of one side (accumulating or distributing brokers) of a period, narrowed to a sector
// (asked of the backend) and a stock (on the device), one card per broker and stock, revealed 50
// at a time.
class SectorwiseBrokerDataPage : public ui::Page {
 public:
  // Period and sector slug: what one load is kept under.
  using CacheKey = std::pair<AccDistTimeframe, std::optional<std::string>>;
  struct View {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<BrokerSector> sector;
    std::optional<std::string> symbol;
    bool showAccumulators = true;
    bool isLoading = true;
    std::optional<std::string> error;
    std::map<CacheKey, std::vector<AccDistEntry>> cache;
    std::size_t visibleCount = 50;
    bool operator==(const View&) const = default;
  };

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  // What the desktop sector-wise view is handed: the side, period and sector with their changes,
  // and the rows.
  SmSectorwiseView deskView();
  const View& view() const { return view_.value(); }

 private:
  void fetchData(bool force = false);
  ProviderContainer* container_ = nullptr;
  ui::Observable<View> view_{View{}};
  int requests_ = 0;
  std::shared_ptr<double> scrollTop_ = std::make_shared<double>(0);
  // The side halves' move between their looks, carried over the page's rebuilds.
  std::shared_ptr<ui::CarriedTween> accLook_ =
      std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
  std::shared_ptr<ui::CarriedTween> distLook_ =
      std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
  std::shared_ptr<SmSectorwiseDesk> desk_;
};

// The rows of one side, then of one stock (ignoring case), in the backend's order.
std::vector<AccDistEntry> sectorwiseRows(const std::vector<AccDistEntry>& all, bool accumulators,
                                         const std::optional<std::string>& symbol);

}  // namespace veltaro
