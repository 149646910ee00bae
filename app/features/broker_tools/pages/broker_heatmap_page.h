#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/models/desk_handovers.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"

namespace veltaro {

class SmHeatmapDesk;

// Where brokers bought and sold across the sub-indices over a period: an overview of every
// sector and, for one sector, its sides, pressure and leading brokers. Each period's rows are
// read once per page (the top 100 of each side) and condensed on the device.
class BrokerHeatmapPage : public ui::Page {
 public:
  struct Loaded {
    std::vector<AccDistEntry> entries;  // accumulators, then distributors
    std::optional<std::string> dateRange;
    std::chrono::system_clock::time_point at;  // when it was read
    bool operator==(const Loaded&) const = default;
  };
  struct View {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::int64_t selectedSubIndexId = 0;
    bool isLoading = true;
    // Of the last request of this period; with the period in `cache`, its refresh failed and
    // the rows read before stay shown.
    std::optional<std::string> error;
    std::map<AccDistTimeframe, Loaded> cache;
    std::set<std::string> expanded;  // "a:58" / "d:58": open broker rows
    bool operator==(const View&) const = default;
  };

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  // What the desktop heatmap view is handed: the period, the condensed sectors, the choice of
  // sector and the operations that change them.
  SmHeatmapView deskView();
  const View& view() const { return view_.value(); }

 private:
  void fetchData(bool forceRefresh = false);
  ProviderContainer* container_ = nullptr;
  ui::Observable<View> view_{View{}};
  int requests_ = 0;  // stamps the newest request of each period
  std::shared_ptr<ChoiceChipMemory> chipMemory_ = std::make_shared<ChoiceChipMemory>();
  // Where the user scrolled the overview and the chosen sector, kept across the rebuilds a new
  // load or an opened broker row makes; another sector starts at its top.
  std::shared_ptr<ui::ScrollPlace> overviewScroll_ = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<ui::ScrollPlace> sectorScroll_ = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<SmHeatmapDesk> desk_;
};

}  // namespace veltaro
