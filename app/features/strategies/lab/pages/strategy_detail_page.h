#pragma once

// One pick-list plan at /strategies/detail: a header card naming the plan, then its picks as
// cards (the action, a few figures, a small picture, how to trade it, the deadline of a book
// closure), or the card that stands in for them (resting, in cash this month, nothing today),
// the stocks next in line and the disclaimer. A pick opens its stock sheet. One layout on every
// window (the desktop shows it framed); the lab's hub shows the same content, without the header
// card, as the plan's tab.

#include <memory>

#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/strategies/lab/models/strategies_models.h"
#include "app/features/strategies/lab/widgets/strategy_lab_kit.h"

namespace veltaro {

// A plan's content as one region; `withHeader` adds the header card (the page, not the hub).
Gtk::Widget* strategyDetailBody(ui::BuildContext& ctx, StrategyKind kind, StrategyLabOpen open,
                                bool withHeader);

class StrategyDetailPage : public ui::Page {
 public:
  explicit StrategyDetailPage(StrategyKind kind) : kind_(kind) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  StrategyKind kind_;
  ProviderContainer* container_ = nullptr;
  StrategyLabOpen open_ = std::make_shared<std::set<std::string>>();
  std::shared_ptr<ui::ScrollPlace> scroll_ = std::make_shared<ui::ScrollPlace>();
};

}  // namespace veltaro
