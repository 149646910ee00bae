/*
 * Works out the summary tiles and list share of one broker's trades from its bought and sold
 * totals. `DeskTradeSummary::of` copies the four totals, after which `bought`, `sold` and `left`
 * derive their tiles on each call and store nothing.
 */
#include "app/features/broker_views/kit/desk_broker_rules.h"

#include <cmath>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/broker_flow/models/broker_flow_kit.h"

namespace veltaro {

namespace {

std::vector<DeskSummaryFigure> side(std::int64_t qty, double amount, DeskSummaryFigure::Tone tone) {
  using Tone = DeskSummaryFigure::Tone;
  // This return also keeps the average below from dividing by zero.
  if (qty < 1) return {{"Shares", "None", Tone::muted}, {"Amount", "-"}, {"Avg price", "-"}};
  return {{"Shares", DeskFormat::whole(static_cast<double>(qty)), tone},
          {"Amount", DeskFormat::rupees(amount)},
          {"Avg price", "Rs " + DeskFormat::price(amount / static_cast<double>(qty))}};
}

}  // namespace

std::optional<int> deskShareOfList(const BrokerStockEntry& entry, BrokerFlow flow,
                                   const std::vector<BrokerStockEntry>& entries) {
  // The same share the phone card's hint words.
  const std::optional<long long> share = brokerSharePercent(entry, flow, entries);
  if (!share) return std::nullopt;
  return static_cast<int>(*share);
}

DeskTradeSummary DeskTradeSummary::of(const BrokerStockEntry& entry) {
  return {entry.buyQty, entry.buyAmt, entry.sellQty, entry.sellAmt};
}

std::vector<DeskSummaryFigure> DeskTradeSummary::bought() const {
  return side(buyQty, buyAmt, DeskSummaryFigure::Tone::gain);
}

std::vector<DeskSummaryFigure> DeskTradeSummary::sold() const {
  return side(sellQty, sellAmt, DeskSummaryFigure::Tone::loss);
}

std::vector<DeskSummaryFigure> DeskTradeSummary::left() const {
  using Tone = DeskSummaryFigure::Tone;
  std::vector<DeskSummaryFigure> out;
  // 500 bought and 800 sold give -300, shown as 300 sold beyond buys, since the label carries the
  // sign.
  const std::int64_t kept = buyQty - sellQty;
  if (kept < 0) {
    out.push_back({"Sold beyond buys", DeskFormat::whole(static_cast<double>(-kept)), Tone::loss});
  } else {
    out.push_back({"Shares kept", DeskFormat::whole(static_cast<double>(kept)), Tone::gain});
  }
  // Money is judged apart from shares: a broker can keep shares and still have taken money out. A
  // net of exactly 0 reads as put in.
  const double net = buyAmt - sellAmt;
  out.push_back({net >= 0 ? "Money put in" : "Money taken out", DeskFormat::rupees(std::fabs(net)),
                 net >= 0 ? Tone::gain : Tone::loss});
  return out;
}

}  // namespace veltaro
