#pragma once

// The desktop views of the broker-intelligence tools: big buys and big sells (the share tool),
// aggressive holdings and matching buy/sell, each on the smart-money frame.

#include "app/features/brokers/models/desk_intel_handovers.h"
#include "app/features/desk_smart_money/widgets/sm_tool_page.h"

namespace veltaro {

class SmShareTool {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const SmShareToolHandover& handover);
  static std::vector<DeskColumn<SmShareRow>> columns(SmSide side, double width,
                                                     const SmStocksPtr& stocks);

 private:
  SmToolPage<SmShareRow> frame_;
};

class SmHoldingsView {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const SmHoldingsHandover& handover);
  static std::vector<DeskColumn<AggressiveHolding>> columns(double width,
                                                            const SmStocksPtr& stocks);

 private:
  SmToolPage<AggressiveHolding> frame_;
};

class SmMatchingView {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const SmMatchingHandover& handover);
  static std::vector<DeskColumn<MatchingPair>> columns(double width, const SmStocksPtr& stocks);

 private:
  SmToolPage<MatchingPair> frame_;
};

// A holding's kept units over its float, in percent; none without a float above 0.
std::optional<double> smOfFloat(const AggressiveHolding& h);
// A matched pair's identity: symbol, buyer, seller and the date's ISO text joined by "|".
std::string smPairKey(const MatchingPair& p);

}  // namespace veltaro
