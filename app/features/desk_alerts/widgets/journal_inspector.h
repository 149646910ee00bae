#pragma once

// One trade plan in full, for the desktop journal's detail pane and dialog: the stock, a status
// switch with the plan's actions, where the price stands now against stop loss, cost and top
// target, the position, each entry and target with its distance from the price, the risk figures,
// the strategy and reason, and when the plan was made and changed. It only shows and forwards.

#include <functional>
#include <optional>

#include "app/features/stock/models/stock_model.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct JournalInspector {
  TradingJournalModel journal;
  std::optional<StockModel> stock;
  std::function<void()> onEdit;
  std::function<void()> onDelete;
  std::function<void()> onOpenStock;
  std::function<void(JournalStatus)> onStatusChange;
  std::function<void()> onClose;  // only in a dialog
  Gtk::Widget* build() const;
};

// Where a value sits on the plan bar `width` wide: the least and greatest of stop, cost, target
// (and the price when above 0) padded by 4 % of their span.
double journalPlanBarX(double value, double stop, double cost, double target, double ltp,
                       double width);
// The left edge of the price's 96 px label over the bar: centred on the price's place, kept
// inside the bar.
double journalPlanBarLabelLeft(double ltpX, double width);

}  // namespace veltaro
