#pragma once

// The six desktop views of the curated research picks (support setups, next breakouts,
// consolidating picks, tradable breakouts, investment picks, SIP picks). Each watches its
// research provider and builds the trade-lab frame with its title, filters, columns, count
// phrase and setup card; the views only read. A page keeps its view as a member (the frame
// inside keeps the selection, filters and click timer) and builds it on every build.

#include "app/core/ui/consumer.h"
#include "app/features/premium_content/widgets/desk_trade_lab_frame.h"
#include "app/features/research/models/breakable_resistance_model.h"
#include "app/features/research/models/breakout_stock_model.h"
#include "app/features/research/models/investment_stock_model.h"
#include "app/features/research/models/sip_stock_model.h"
#include "app/features/research/models/stocks_near_support_model.h"
#include "app/features/research/models/strong_consolidation_model.h"

namespace veltaro {

// A research record's date as the desktop formats take it.
DeskTime tradeLabTime(const DateTime& date);

template <typename T>
class DeskTradeLabView {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx);
  DeskTradeLabFrame<T>& frame() { return frame_; }

 private:
  DeskTradeLabFrame<T> frame_;
};

using DeskSupportSetupsView = DeskTradeLabView<StocksNearSupportModel>;
using DeskNextBreakoutsView = DeskTradeLabView<BreakableResistanceModel>;
using DeskConsolidatingPicksView = DeskTradeLabView<StrongConsolidationModel>;
using DeskBreakoutTradableView = DeskTradeLabView<BreakoutStockModel>;
using DeskInvestmentPicksView = DeskTradeLabView<InvestmentStockModel>;
using DeskSipPicksView = DeskTradeLabView<SipStockModel>;

template <>
Gtk::Widget* DeskTradeLabView<StocksNearSupportModel>::build(ui::BuildContext& ctx);
template <>
Gtk::Widget* DeskTradeLabView<BreakableResistanceModel>::build(ui::BuildContext& ctx);
template <>
Gtk::Widget* DeskTradeLabView<StrongConsolidationModel>::build(ui::BuildContext& ctx);
template <>
Gtk::Widget* DeskTradeLabView<BreakoutStockModel>::build(ui::BuildContext& ctx);
template <>
Gtk::Widget* DeskTradeLabView<InvestmentStockModel>::build(ui::BuildContext& ctx);
template <>
Gtk::Widget* DeskTradeLabView<SipStockModel>::build(ui::BuildContext& ctx);

}  // namespace veltaro
