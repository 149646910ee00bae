/*
 * Derives the portfolio's insights from its holdings and transactions: concentration risks, profit
 * shares, suggested actions and the drag of costs. analyse() first gathers the open holdings and
 * their total value, because the concentration step divides by that total. The other steps also
 * look at closed holdings, which still carry profit, tax and missing prices. Each list leaves its
 * helper sorted with the most pressing or largest entry first, and topRisk() depends on that.
 */
#include "app/features/portfolio_v3/models/portfolio_analysis.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace veltaro {

namespace {

constexpr double kConcentrationPct = PortfolioAnalyser::kConcentrationPct;

std::vector<ConcentrationRisk> concentrations(const std::vector<const Holding*>& open,
                                              const PortfolioAnalyser::SectorOf& sectorOf,
                                              double totalValue) {
  std::vector<ConcentrationRisk> out;
  // Guards the divisions below; an empty or worthless portfolio has no risks.
  if (!(totalValue > 0)) return out;
  struct Sector {
    std::string name;
    double value = 0;
    int count = 0;
  };
  std::vector<Sector> sectors;
  for (const Holding* h : open) {
    const double v = h->currentValue();
    if (!(v > 0)) continue;
    const double pct = v / totalValue * 100;
    if (pct >= kConcentrationPct) out.push_back({h->symbol, pct, v, false});
    const std::string sector = sectorOf(h->symbol);
    // A stock without a known sector can still be a risk by itself, but joins no sector sum.
    if (sector.empty()) continue;
    auto it = std::find_if(sectors.begin(), sectors.end(),
                           [&](const Sector& s) { return s.name == sector; });
    // insert() may move the vector's storage, so the iterator it returns replaces the old one.
    if (it == sectors.end()) it = sectors.insert(sectors.end(), Sector{sector});
    it->value += v;
    it->count += 1;
  }
  for (const Sector& s : sectors) {
    const double pct = s.value / totalValue * 100;
    // A sector with one holding would only repeat that stock's own entry.
    if (pct >= kConcentrationPct && s.count >= 2) out.push_back({s.name, pct, s.value, true});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.percent > b.percent; });
  return out;
}

std::vector<ProfitContribution> contributions(const std::vector<Holding>& holdings,
                                              std::int64_t now) {
  std::vector<ProfitContribution> out;
  double profit = 0;
  std::vector<double> pnls;
  pnls.reserve(holdings.size());
  for (const Holding& h : holdings) {
    pnls.push_back(h.totalPnl(now));
    // Only gains form the base of the percentages. With results of 300, 100 and -200 the base is
    // 400, and the shares are 75, 25 and 0.
    if (!h.hasMissingPrice && pnls.back() > 0) profit += pnls.back();
  }
  for (std::size_t i = 0; i < holdings.size(); ++i) {
    const Holding& h = holdings[i];
    const double pnl = pnls[i];
    if (h.hasMissingPrice || !(std::abs(pnl) > 0.01)) continue;
    // A sold-out holding may have no investment left, so its cost is rebuilt from the units sold
    // and their average cost.
    out.push_back({h.symbol, pnl, profit > 0 && pnl > 0 ? pnl / profit * 100 : 0,
                   h.investment > 0 ? h.investment : h.soldUnits * h.wacc});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.pnl > b.pnl; });
  return out;
}

std::vector<PortfolioAction> actions(const std::vector<Holding>& holdings,
                                     const CalculationSettings& settings, std::int64_t now) {
  const bool institution = settings.taxpayerType == TaxpayerType::institution;
  std::vector<PortfolioAction> out;
  for (const Holding& h : holdings) {
    // An unpriced holding gets this one action and no other, since the amounts below are worked
    // out from its gain.
    if (h.hasMissingPrice) {
      PortfolioAction a;
      a.kind = ActionKind::missingCostBasis;
      a.symbol = h.symbol;
      a.title = h.symbol + " is missing a price";
      a.detail = h.isOpen()
                     ? "Your profit on " + h.symbol + " is not right until you add what you paid."
                     : "You sold " + h.symbol +
                           " but there is no sale price, so it looks like a total loss. "
                           "Add the price to fix it.";
      out.push_back(std::move(a));
    }
    if (h.isClosed()) continue;
    const std::optional<long long> days = h.holdingDays(now);
    const double gain = h.unrealisedPnl(now);
    // Matches holding days 320 to 365, so daysLeft runs from 45 down to 0. Institutions are left
    // out because their rate below does not depend on time.
    if (!institution && days && *days <= 365 && 365 - *days <= 45 && gain > 0) {
      // The saving is the gap between the two rates: a gain of 10000 saves 250, while 3000 saves
      // 75 and falls under the minimum.
      const double saving = gain * (0.075 - 0.05);
      if (saving >= 100) {
        const int left = static_cast<int>(365 - *days);
        PortfolioAction a;
        a.kind = ActionKind::longTermSoon;
        a.symbol = h.symbol;
        a.title = h.symbol + " reaches one year in " + std::to_string(left) +
                  (left == 1 ? " day" : " days");
        a.detail =
            "Selling after that pays 5% tax instead of 7.5%. On your profit so far, waiting "
            "saves about ";
        a.amount = saving;
        a.daysLeft = left;
        out.push_back(std::move(a));
      }
    }
    if (gain < -500) {
      PortfolioAction a;
      a.kind = ActionKind::harvestableLoss;
      a.symbol = h.symbol;
      a.title = h.symbol + " is down";
      a.detail =
          "If you sell it in the same year you book a gain, this loss reduces the gain you pay "
          "tax on. Worth about ";
      // A loss of 2000 is worth 150 to a person and 200 to an institution.
      a.amount = std::abs(gain) * (institution ? 0.10 : 0.075);
      out.push_back(std::move(a));
    }
    // This check stands apart from the one-year one: a person's gain of 10000 after 330 days
    // yields both actions.
    if (gain > 5000) {
      double rate = 0.10;
      // With unknown holding days the higher rate applies, unless the settings assume long term.
      if (!institution) rate = (days && *days > 365) || settings.assumeLongTerm ? 0.05 : 0.075;
      PortfolioAction a;
      a.kind = ActionKind::taxOnExit;
      a.symbol = h.symbol;
      a.title = "Selling " + h.symbol + " today costs tax";
      // Exact comparison works here because rate was set from these same literals; a new rate
      // needs its own text.
      const std::string rateText = rate == 0.075 ? "7.5" : (rate == 0.05 ? "5" : "10");
      a.detail = "Your gain is not all yours. At " + rateText + "% you would pay about ";
      a.amount = gain * rate;
      out.push_back(std::move(a));
    }
  }
  // Missing prices come first, then actions with a deadline, then the rest.
  auto tier = [](const PortfolioAction& a) {
    if (a.kind == ActionKind::missingCostBasis) return 0;
    return a.daysLeft ? 1 : 2;
  };
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    if (tier(a) != tier(b)) return tier(a) < tier(b);
    // Fewer days left goes first; equal deadlines and actions without one fall through to the
    // larger amount.
    if (a.daysLeft && b.daysLeft && *a.daysLeft != *b.daysLeft) return *a.daysLeft < *b.daysLeft;
    return a.amount > b.amount;
  });
  return out;
}

}  // namespace

std::optional<double> CostDrag::percentOfProfit() const {
  // Without a profit the share has no meaning, so there is no value rather than 0 or a negative
  // percentage.
  if (!(grossProfit > 0)) return std::nullopt;
  return (charges + taxPaid) / grossProfit * 100;
}

std::optional<ConcentrationRisk> PortfolioAnalysis::topRisk() const {
  if (concentrations.empty()) return std::nullopt;
  return concentrations.front();
}

PortfolioAnalysis PortfolioAnalyser::analyse(const std::vector<Holding>& holdings,
                                             const SectorOf& sectorOf,
                                             const CalculationSettings& settings,
                                             const std::vector<StockTransaction>& transactions,
                                             std::int64_t nowMicros) {
  PortfolioAnalysis out;
  std::vector<const Holding*> open;
  std::set<std::string> sectors;
  for (const Holding& h : holdings) {
    if (!h.isOpen()) continue;
    // The pointers refer to the caller's vector and are used only during this call.
    open.push_back(&h);
    out.totalValue += h.currentValue();
    const std::string sector = sectorOf(h.symbol);
    if (!sector.empty()) sectors.insert(sector);
  }
  out.holdingCount = static_cast<int>(open.size());
  out.sectorCount = static_cast<int>(sectors.size());
  out.concentrations = concentrations(open, sectorOf, out.totalValue);
  out.contributions = contributions(holdings, nowMicros);
  out.actions = actions(holdings, settings, nowMicros);
  for (const StockTransaction& t : transactions) out.costDrag.charges += t.commission;
  for (const Holding& h : holdings) {
    out.costDrag.taxPaid += h.cgtPaid;
    // Tax and, after the loop, commissions are added back to get profit before costs. A result of
    // 900 with 50 tax and 50 commission gives 1000, so percentOfProfit() is 10.
    out.costDrag.grossProfit += h.totalPnl(nowMicros) + h.cgtPaid;
  }
  out.costDrag.grossProfit += out.costDrag.charges;
  return out;
}

}  // namespace veltaro
