#pragma once

// The flagship plan at /strategies: what to do today with the market health gauge, where the
// money sits, how market health has moved, and the plan's stocks in three groups (sell now,
// dividend picks, steady picks) or a card saying it is all in cash. One layout on every window
// (the desktop shows it framed). The lab's hub shows the same content as its first tab.

#include <memory>

#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/strategies/lab/widgets/strategy_lab_kit.h"

namespace veltaro {

// The flagship plan's content as one region, for a host that brings its own scroller and
// pull-to-refresh; `open` keeps which toggles the user opened.
Gtk::Widget* strategyAlphaBody(ui::BuildContext& ctx, StrategyLabOpen open);

class StrategiesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  StrategyLabOpen open_ = std::make_shared<std::set<std::string>>();
  std::shared_ptr<ui::ScrollPlace> scroll_ = std::make_shared<ui::ScrollPlace>();
};

}  // namespace veltaro
