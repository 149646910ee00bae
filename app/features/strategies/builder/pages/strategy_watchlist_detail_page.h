#pragma once

// One rule strategy at /strategy-detail: what it looks for, rule by rule, and the stocks that
// pass every rule now, with the readings the scans gave. Edit opens the builder; Delete asks,
// removes the strategy and leaves. The desktop layout puts the rules in the scanner frame's
// side pane and the matches in its table.

#include <string>

#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class StrategyWatchlistDetailPage : public FramePage<StrategyMatch> {
 public:
  explicit StrategyWatchlistDetailPage(std::string strategyId) : id_(std::move(strategyId)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  void confirmDelete(const Strategy& strategy, bool desktop);
  std::string id_;
};

}  // namespace veltaro
