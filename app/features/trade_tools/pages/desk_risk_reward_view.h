#pragma once

// The desktop layout of the risk/reward tool: an optional stock, the capital, entry, stop loss
// and target, and at once the position, the loss at the stop and the gain at the target after
// fees and tax, the ratio with its grade, the warnings and a drawing of the trade. The form lives
// in the view (the page keeps it); nothing is stored or sent.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class DeskRiskRewardView {
 public:
  DeskRiskRewardView();
  ~DeskRiskRewardView();
  DeskRiskRewardView(const DeskRiskRewardView&) = delete;
  DeskRiskRewardView& operator=(const DeskRiskRewardView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // A picked stock: its last price becomes the entry.
  void pick(const StockModel& stock);
  void reset();

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace veltaro
