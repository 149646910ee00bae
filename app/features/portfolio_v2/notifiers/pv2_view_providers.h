#pragma once

#include "app/core/state/provider.h"
#include "app/features/portfolio_v2/models/portfolio_v2_models.h"

namespace veltaro {

// The segment view's choices: the segment shown (the summary at first), the holdings' layout
// (a list at first, toggled with the grid) and their filter (all at first).
template <typename T, T Initial>
class Pv2Choice : public Notifier<T> {
 public:
  T build() override { return Initial; }
  void set(T value) { this->setState(value); }
};

using ActiveSegmentNotifier = Pv2Choice<PortfolioSegment, PortfolioSegment::summary>;
using HoldingsLayoutNotifier = Pv2Choice<HoldingsLayout, HoldingsLayout::list>;
using HoldingsFilterNotifier = Pv2Choice<HoldingsFilter, HoldingsFilter::all>;

extern const NotifierProvider<ActiveSegmentNotifier> activeSegmentProvider;
extern const NotifierProvider<HoldingsLayoutNotifier> holdingsLayoutProvider;
extern const NotifierProvider<HoldingsFilterNotifier> holdingsFilterProvider;

}  // namespace veltaro
