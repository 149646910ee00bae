#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/broker_views/widgets/acc_dist_table_view.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

struct BIPillRowMemory;
class SmSlowAccumulationDesk;
struct BISegmentMemory;

// The quantity choices of the slow-accumulation page: "All" (no band), then the standard bands.
struct AccBandOption {
  std::optional<AccQtyBand> band;
  std::string label;
};
const std::vector<AccBandOption>& accBandOptions();

// The accumulators of a period narrowed by the quantity kept (asked of the backend) and by
// sub-index (on the device), as a wide sortable table.
class SlowAccumulationPage : public ui::Page {
 public:
  struct Choices {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<AccQtyBand> band;
    std::int64_t subIndexId = 0;
    bool operator==(const Choices&) const = default;
  };
  SlowAccumulationPage();
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  // What the desktop slow-accumulation view is handed: the rows, the period, band and sub-index
  // with their changes, and the paging.
  SmSlowAccumulationView deskView();
  const Choices& choices() const { return choices_.value(); }

 private:
  void fetch();
  ProviderContainer* container_ = nullptr;
  // The table's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
  ui::Observable<Choices> choices_{Choices{}};
  ui::Observable<AccDistSortChoice> sort_;
  std::shared_ptr<AccDistTableMemory> memory_ = std::make_shared<AccDistTableMemory>();
  std::shared_ptr<BIPillRowMemory> pills_;
  std::shared_ptr<BISegmentMemory> periodThumb_;
  std::shared_ptr<BISegmentMemory> bandThumb_;
  std::shared_ptr<SmSlowAccumulationDesk> desk_;
};

}  // namespace veltaro
