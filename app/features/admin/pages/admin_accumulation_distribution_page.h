#pragma once

// The operator's recalculation of the broker accumulation/distribution data: for one timeframe,
// or for all seven in turn, the page asks the backend's `calculate_accumulation_distribution`
// to recompute it, waits (up to 600 s a call) and shows each run's outcome under its card and
// in a snack bar. A timeframe recalculates once at a time: its "Run" does nothing while it
// runs, and "Run All Timeframes" waits for a run already going instead of starting a second.
// A reply after the page closed changes nothing. One layout on every window.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/admin/models/acc_dist_recalculation.h"

namespace veltaro {

class CloudFunctions;
class ProviderContainer;

class AdminAccumulationDistributionPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

  bool running(AccDistTimeframe timeframe) const;

 private:
  // Runs one timeframe; `then` runs once that run (or the one already going) has ended.
  void run(AccDistTimeframe timeframe, std::function<void()> then = {});
  void runAll(std::size_t from = 0);
  Gtk::Widget* timeframeCard(ui::BuildContext& ctx, AccDistTimeframe timeframe);

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<CloudFunctions> functions_;
  ui::Observable<std::map<AccDistTimeframe, bool>> running_;
  ui::Observable<std::map<AccDistTimeframe, AccDistRunOutcome>> outcomes_;
  std::map<AccDistTimeframe, std::vector<std::function<void()>>> waiting_;
};

}  // namespace veltaro
