#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_intel_handovers.h"

namespace veltaro {

class SmShareTool;

// The brokers whose buying (accumulators) or selling (distribution leaders) is a large share of
// a stock's volume, for one timeframe and sector, narrowed to one tier. Each opening starts on
// 1 day and all sectors; the tier stays from the last visit. The desktop layout is the desktop
// share tool, handed `deskHandover()`.
class BrokerSharePage : public ui::Page {
 public:
  AccDistTimeframe timeframe() const { return timeframe_; }
  const std::optional<std::string>& sector() const { return sector_; }
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  virtual SmShareToolHandover deskHandover() const = 0;

 protected:
  // Replaces the timeframe when given; clears the sector or replaces it when given; then loads.
  void reload(std::optional<AccDistTimeframe> timeframe, std::optional<std::string> sector,
              bool clearSector);
  void chooseSector(std::optional<std::string> slug);
  void chooseTimeframe(AccDistTimeframe timeframe);
  virtual void load(bool force, std::function<void()> done) = 0;
  SmShareActions actions() const;
  virtual void setTier(std::optional<SmTier> tier) = 0;

  ProviderContainer* container_ = nullptr;
  AccDistTimeframe timeframe_ = AccDistTimeframe::oneDay;
  std::optional<std::string> sector_;
  std::shared_ptr<BIPillRowMemory> sectorMemory_ = std::make_shared<BIPillRowMemory>();
  std::shared_ptr<SmShareTool> desk_;
};

// One side's page: `Side` names its providers, tier labels and words (see the source file).
template <typename Side>
class BrokerShareListPage : public BrokerSharePage {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  SmShareToolHandover deskHandover() const override;

 private:
  void load(bool force, std::function<void()> done) override;
  void setTier(std::optional<SmTier> tier) override;
  std::shared_ptr<BISegmentMemory> periodThumb_ = std::make_shared<BISegmentMemory>();
  std::shared_ptr<BISegmentMemory> tierThumb_ = std::make_shared<BISegmentMemory>();
};

struct AccumulatorsSide;
struct LeadersSide;
using AggressiveAccumulatorsPage = BrokerShareListPage<AccumulatorsSide>;
using DistributionLeadersPage = BrokerShareListPage<LeadersSide>;

}  // namespace veltaro
