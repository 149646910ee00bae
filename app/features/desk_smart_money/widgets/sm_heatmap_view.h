#pragma once

// The desktop broker heatmap: where brokers' money went during a period, sector by sector. With
// no sector open it shows the overview (totals, the sector map, net flow bars, the ranking);
// with one open, the sector's detail (pressure, top brokers, its stocks) and an inspector of the
// chosen stock or broker, in the detail pane from 1040 px or a dialog narrower.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/brokers/models/desk_handovers.h"
#include "app/features/desk_smart_money/kit/sm_heatmap_rules.h"
#include "app/features/desk_smart_money/widgets/sm_tool_page.h"

namespace veltaro {

// What the inspector shows: a stock or a broker of the open sector.
struct SmHeatPick {
  bool broker = false;
  std::string key;  // the symbol, or the broker id
  bool operator==(const SmHeatPick&) const = default;
};

class SmHeatmapDesk {
 public:
  using SteadyNow = std::function<SmTapMemory::Clock::time_point()>;
  explicit SmHeatmapDesk(SteadyNow now = [] { return TimerSource::app()->now(); })
      : now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}
  ~SmHeatmapDesk() { *alive_ = false; }

  Gtk::Widget* build(ui::BuildContext& ctx, const SmHeatmapView& view);
  // A click on a stock or broker row of the open sector (tests call it directly too).
  void onPick(const SmHeatPick& pick);
  const std::optional<SmHeatPick>& pick() const { return pick_; }
  // The pick the inspector shows: the user's, else the sector's most net-bought stock.
  static SmHeatPick effectivePick(const std::optional<SmHeatPick>& pick,
                                  const SectorBrokerAggregation& sector);

 private:
  Gtk::Widget* body(ui::BuildContext& ctx, const SmHeatmapView& view);
  Gtk::Widget* overview(ui::BuildContext& ctx,
                        const std::shared_ptr<const std::vector<SectorBrokerAggregation>>& sectors,
                        const SmHeatmapView& view);
  Gtk::Widget* detail(ui::BuildContext& ctx, const SectorBrokerAggregation& sector,
                      const SmHeatmapView& view);
  Gtk::Widget* inspector(ui::BuildContext& ctx, const SectorBrokerAggregation& sector,
                         const SmHeatPick& pick, std::function<void(const SmHeatPick&)> onPick,
                         std::function<void()> onClose);
  void openDialog(const SmHeatPick& pick);
  void rebuild();

  SteadyNow now_;
  std::shared_ptr<bool> alive_;
  std::optional<SmHeatPick> pick_;
  std::optional<SmHeatPick> lastTapPick_;
  std::optional<SmTapMemory::Clock::time_point> lastTapAt_;
  std::int64_t shownSubIndex_ = 0;
  std::optional<SectorBrokerAggregation> selected_;
  std::shared_ptr<const std::vector<SectorBrokerAggregation>> ordered_;
  std::function<std::string(const std::string&)> shortName_;
  bool wide_ = true;
  double bodyWidth_ = 1000;
  ui::Page* page_ = nullptr;
  ProviderContainer* container_ = nullptr;
  ui::Region* region_ = nullptr;
  LifetimeToken regionAlive_;
  Gtk::Widget* anchor_ = nullptr;
  DeskTablePlace rankingPlace_, stocksPlace_;
  std::shared_ptr<ui::ScrollPlace> overviewScroll_ = std::make_shared<ui::ScrollPlace>();
  std::shared_ptr<ui::ScrollPlace> sectorScroll_ = std::make_shared<ui::ScrollPlace>();
};

}  // namespace veltaro
