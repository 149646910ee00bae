/*
 * Measures how much each open holding's price swings and how much of the portfolio's risk it
 * carries. The analyser turns daily closes into annualised volatilities, weights them by market
 * value and sorts the holdings by weight times volatility. The result's own methods then answer
 * questions from that sorted list, and topRisk depends on the order.
 */
#include "app/features/portfolio_v3/models/risk_analysis.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

VolatilityBand volatilityBandOf(double v) {
  if (v < 20) return VolatilityBand::calm;
  if (v >= 20 && v < 35) return VolatilityBand::moderate;
  if (v >= 35 && v < 55) return VolatilityBand::high;
  // Each lower bound belongs to its band: 20 is moderate, 35 high and 55 veryHigh. NaN fails every
  // comparison and also ends here.
  return VolatilityBand::veryHigh;
}

VolatilityBand RiskAnalysis::band() const {
  return volatilityBandOf(portfolioVolatilityPct);
}

std::optional<HoldingRisk> RiskAnalysis::topRisk() const {
  if (holdings.empty()) return std::nullopt;
  return holdings.front();
}

std::optional<HoldingRisk> RiskAnalysis::topByValue() const {
  if (holdings.empty()) return std::nullopt;
  const HoldingRisk* best = &holdings.front();
  for (const HoldingRisk& h : holdings) {
    // The strict comparison lets the earlier holding win a tie, which in a sorted analysis is the
    // one with more risk.
    if (h.value > best->value) best = &h;
  }
  return *best;
}

double RiskAnalysis::totalRiskWeight() const {
  double total = 0;
  for (const HoldingRisk& h : holdings) total += h.weightPct / 100 * h.volatilityPct;
  return total;
}

double RiskAnalysis::riskPercentFor(const HoldingRisk& h) const {
  const double total = totalRiskWeight();
  if (!(total > 0)) return 0;
  // With weights of 60 and 40 percent and volatilities of 30 and 50, the products are 18 and 20,
  // so the second holding carries 20 / 38, or about 52.6 percent, of the risk.
  return (h.weightPct / 100 * h.volatilityPct) / total * 100;
}

bool RiskAnalysis::hasUnreliable() const {
  return std::any_of(holdings.begin(), holdings.end(), [](const HoldingRisk& h) {
    return h.returnCount < RiskAnalyser::kReliableReturns;
  });
}

bool RiskAnalysis::riskDivergesFromValue() const {
  auto risk = topRisk();
  auto value = topByValue();
  if (!risk || !value || risk->symbol == value->symbol) return false;
  // Both sides are percentages, so the limit is 8 percentage points: a 40 percent weight carrying
  // 52.6 percent of the risk differs by 12.6 and counts.
  return std::abs(riskPercentFor(*risk) - risk->weightPct) >= 8;
}

std::optional<std::pair<double, int>> RiskAnalyser::annualVolatility(const DailyCloses* series) {
  if (series == nullptr || series->size() < static_cast<std::size_t>(kMinReturns)) {
    return std::nullopt;
  }
  // The days are kept in date order already.
  std::vector<double> returns;
  returns.reserve(series->size());
  for (std::size_t i = 1; i < series->size(); ++i) {
    const double p = series->closes[i - 1];
    const double q = series->closes[i];
    // One close of zero or less drops both returns that touch it, as the logarithm needs two
    // positive prices.
    if (p <= 0 || q <= 0) continue;
    returns.push_back(std::log(q / p));
  }
  // Checked again because 60 closes give at most 59 returns; at least 61 closes are needed to
  // pass.
  if (returns.size() < static_cast<std::size_t>(kMinReturns)) return std::nullopt;
  const double n = static_cast<double>(returns.size());
  double sum = 0;
  for (double r : returns) sum += r;
  const double mean = sum / n;
  double squares = 0;
  for (double r : returns) squares += (r - mean) * (r - mean);
  // Sample deviation, hence n - 1. A daily deviation of 0.01 becomes about 15.9 percent.
  const double pct = std::sqrt(squares / (n - 1)) * std::sqrt(252.0) * 100;
  if (!std::isfinite(pct) || !(pct > 0)) return std::nullopt;
  return std::make_pair(pct, static_cast<int>(returns.size()));
}

RiskAnalysis RiskAnalyser::analyse(const ClosesMap& closes, const std::vector<Holding>& holdings) {
  std::vector<const Holding*> valued;
  double total = 0;
  for (const Holding& h : holdings) {
    if (h.isOpen() && h.currentValue() > 0) {
      valued.push_back(&h);
      total += h.currentValue();
    }
  }
  RiskAnalysis out;
  if (valued.empty()) return out;
  double measured = 0;
  for (const Holding* h : valued) {
    auto found = closes.find(h->symbol);
    auto volatility = annualVolatility(found == closes.end() ? nullptr : &found->second);
    if (!volatility) {
      out.excludedSymbols.push_back(h->symbol);
      continue;
    }
    const double value = h->currentValue();
    out.holdings.push_back(
        {h->symbol, value, value / total * 100, volatility->first, volatility->second});
    measured += value;
  }
  // The excluded symbols are still returned here, so a result can be both empty and partial.
  if (out.holdings.empty()) return out;
  for (const HoldingRisk& r : out.holdings) {
    // Weighted over the measured value only. With 600 and 200 measured and 200 not, the factors
    // are 0.75 and 0.25 while the stored weights stay 60 and 20, and the coverage is 80 percent.
    out.portfolioVolatilityPct += r.value / measured * r.volatilityPct;
  }
  std::stable_sort(out.holdings.begin(), out.holdings.end(),
                   [](const HoldingRisk& a, const HoldingRisk& b) {
                     return a.weightPct * a.volatilityPct > b.weightPct * b.volatilityPct;
                   });
  out.coveragePct = measured / total * 100;
  return out;
}

}  // namespace veltaro
