#pragma once

// The desktop layout of the stock comparison: two stocks side by side, metric by metric in
// seven sections, the better side of a metric marked where it has a better direction. Each
// side's figures come from its live stock-list row and, for what the row lacks, its detail.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class DeskCompareView {
 public:
  DeskCompareView();
  ~DeskCompareView();
  DeskCompareView(const DeskCompareView&) = delete;
  DeskCompareView& operator=(const DeskCompareView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Fills the left side when it is empty, else the right.
  void fill(const StockModel& stock);

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace veltaro
