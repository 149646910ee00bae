#include "app/features/portfolio/utils/portfolio_cards_view.h"

#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/features/portfolio/utils/add_transaction_form.h"

namespace veltaro {

namespace {

std::string rs(double value) {
  return "Rs " + classicMoney(value);
}

// "Rs " and the amount with a minus sign before it when the value is below 0.
std::string signedRs(double value) {
  return std::string("Rs ") + (value < 0 ? "-" : "") + classicMoney(std::abs(value));
}

std::string fixed2(double value) {
  return plainFixed(value, 2);
}

ClassicFigure plain(std::string label, std::string value) {
  return {std::move(label), std::move(value), std::nullopt};
}

ClassicFigure toned(std::string label, std::string value, bool gain) {
  return {std::move(label), std::move(value), gain};
}

}  // namespace

std::string shortPercent(double value) {
  std::string s = plainFixed(value, 2);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

ItemCardView itemCardView(const PortfolioItem& h) {
  ItemCardView v;
  v.gain = h.estimatedGainLoss >= 0;
  v.price = h.lastTradedPrice > 0 ? rs(h.lastTradedPrice) : "Rs 0";
  if (h.change != 0) {
    v.rising = h.change > 0;
    v.change = (h.change > 0 ? "+" : "") + fixed2(h.change);
    v.changePercent = " (" + fixed2(h.changePercentage) + "%)";
  }
  const bool todayUp = h.todaysGain >= 0;
  const bool realUp = h.realGain >= 0;
  const bool unrealUp = h.unrealGainLoss >= 0;
  const std::string ret =
      std::string(v.gain ? "+" : "-") +
      (h.investment > 0 ? fixed2(std::abs(h.estimatedGainLoss) / h.investment * 100) : "0.00") +
      "%";
  v.rows = {
      {plain("Current Units", shortestDecimal(h.currentUnits)),
       plain("Sold Units", shortestDecimal(h.soldUnits)), plain("Investment", rs(h.investment))},
      {plain("WACC", rs(h.wacc)), plain("Sold Value", rs(h.soldValue)),
       plain("Current Value", rs(h.currentValue))},
      {toned(std::string("Est. ") + (v.gain ? "Profit" : "Loss"),
             std::string("Rs ") + (v.gain ? "" : "-") + classicMoney(std::abs(h.estimatedGainLoss)),
             v.gain),
       plain("Dividend", rs(h.dividend)),
       toned(std::string("Today's ") + (todayUp ? "Gain" : "Loss"), rs(h.todaysGain), todayUp)},
      {toned("Realized P&L", signedRs(h.realGain), realUp), toned("Return", ret, v.gain),
       toned(std::string("Unreal. ") + (unrealUp ? "Gain" : "Loss"), signedRs(h.unrealGainLoss),
             unrealUp)},
      {plain("Recv. Amount", rs(h.receivableAmount)), plain("", ""), plain("", "")},
  };
  return v;
}

SummaryCardView summaryCardView(const PortfolioSummary& s) {
  SummaryCardView v;
  const bool gain = s.estimatedGainLoss >= 0;
  const std::string percent =
      std::string(gain ? "" : "-") + shortPercent(std::abs(s.gainLossPercentage)) + "%";
  const bool unrealUp = s.unrealGainLoss >= 0;
  v.rows = {
      {plain("Current Units", shortestDecimal(s.currentUnits)),
       plain("Sold Units", shortestDecimal(s.soldUnits)), plain("Investment", rs(s.investment))},
      {plain("Current Value", rs(s.currentValue)), plain("Sold Value", rs(s.soldValue)),
       plain("Dividend", rs(s.dividend))},
      {toned(std::string("Estimated ") + (gain ? "Gain" : "Loss"),
             std::string("Rs ") + (gain ? "" : "-") + classicMoney(std::abs(s.estimatedGainLoss)),
             gain),
       toned("Gain/Loss Per.", percent, gain),
       toned("Today's Gain", rs(s.todaysGain), s.todaysGain >= 0)},
  };
  v.lines = {
      plain("Current Investment:", rs(s.investment)),
      toned("Real Gain:", rs(s.realGain), s.realGain >= 0),
      toned("Gain/Loss:", percent, gain),
      toned(std::string("Unrealized ") + (unrealUp ? "Gain" : "Loss") + ":",
            signedRs(s.unrealGainLoss), unrealUp),
      toned("Total P&L:", signedRs(s.totalPnL), s.totalPnL >= 0),
      plain("Receivable Amount:", rs(s.receivableAmount)),
  };
  return v;
}

}  // namespace veltaro
