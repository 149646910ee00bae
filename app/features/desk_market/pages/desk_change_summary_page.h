#pragma once

// The desktop layout of the change summary: the day's breadth and the five groups (advanced,
// declined, unchanged, upper and lower circuit) worked out from the live stock list, the chosen
// group's stocks in a market table and, on wide windows, the inspector.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class DeskChangeSummaryPage {
 public:
  // `tab` (clamped to 0..4) is the group shown first.
  explicit DeskChangeSummaryPage(int tab);
  ~DeskChangeSummaryPage();
  DeskChangeSummaryPage(const DeskChangeSummaryPage&) = delete;
  DeskChangeSummaryPage& operator=(const DeskChangeSummaryPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();
  DeskChangeGroup group() const { return group_.value(); }

 private:
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<DeskChangeGroup> group_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  DeskChangeGroup memoryGroup_;
  Lifetime lifetime_;
};

}  // namespace veltaro
