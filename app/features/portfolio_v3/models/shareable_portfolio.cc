/*
 * Turns portfolio figures into the content of share cards, limited by the chosen privacy level.
 * Each builder picks the holdings that count, makes one row per holding, and passes the rows
 * through a shared last step that merges and cuts them. Labels go through one helper that swaps a
 * symbol for its sector where symbols must stay hidden. Builders that return an optional give none
 * before filling in a card when the analysis offers nothing to show.
 */
#include "app/features/portfolio_v3/models/shareable_portfolio.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/text.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

std::string wholeNumber(double value) {
  // Halves round away from zero, so 36.5 reads as 37.
  return std::to_string(static_cast<long long>(std::round(value)));
}

ShareablePortfolio start(const ShareableBuilder::Common& common, ShareWidget kind,
                         const char* period) {
  ShareablePortfolio out;
  out.kind = kind;
  out.privacy = common.privacy;
  out.portfolioName = common.portfolioName;
  out.asOf = common.asOf;
  out.periodLabel = period;
  return out;
}

bool full(const ShareableBuilder::Common& c) {
  return c.privacy == SharePrivacy::full;
}
bool sectorsOnly(const ShareableBuilder::Common& c) {
  return c.privacy == SharePrivacy::sectorsOnly;
}

std::string labelOf(const ShareableBuilder::Common& c, const std::string& symbol) {
  // Any new text that names a holding has to go through here, headlines included, or a symbol
  // would show under sectorsOnly.
  return sectorsOnly(c) ? ShareableBuilder::sectorName(c.sectorOf, symbol) : symbol;
}

std::vector<ShareRow> finish(const ShareableBuilder::Common& c, std::vector<ShareRow> rows) {
  // Merging comes before the cut so that smaller holdings still count towards their sector.
  // Cutting first would drop the fifth holding even when its sector is already on the card.
  if (sectorsOnly(c)) rows = ShareableBuilder::mergeByLabel(rows);
  if (rows.size() > ShareableBuilder::kMaxRows) rows.resize(ShareableBuilder::kMaxRows);
  return rows;
}

}  // namespace

std::string ShareableBuilder::sectorName(const SectorLookup& lookup, const std::string& symbol) {
  // An empty std::function throws when called, so a missing lookup is tested first and leads to
  // "Other".
  std::string name = lookup ? trimmed(lookup(symbol)) : std::string();
  return name.empty() ? "Other" : name;
}

std::vector<ShareRow> ShareableBuilder::mergeByLabel(const std::vector<ShareRow>& rows) {
  std::vector<ShareRow> merged;
  for (const ShareRow& row : rows) {
    auto it = std::find_if(merged.begin(), merged.end(),
                           [&](const ShareRow& m) { return m.label == row.label; });
    if (it == merged.end()) {
      ShareRow group;
      group.label = row.label;
      // The group has an amount only if its rows do, so a merge without amounts doesn't show a
      // zero. returnPct is not carried over, since percentages of different holdings can't simply
      // be added.
      if (row.amount) group.amount = 0.0;
      it = merged.insert(merged.end(), group);
    }
    it->pct += row.pct;
    if (row.amount) it->amount = it->amount.value_or(0) + *row.amount;
  }
  std::stable_sort(merged.begin(), merged.end(),
                   [](const ShareRow& a, const ShareRow& b) { return a.pct > b.pct; });
  return merged;
}

ShareablePortfolio ShareableBuilder::overview(const Common& common,
                                              const std::vector<Holding>& holdings,
                                              const PortfolioTotals& totals,
                                              std::int64_t nowMicros) {
  ShareablePortfolio out = start(common, ShareWidget::overview, "All");
  std::vector<const Holding*> open;
  double total = 0;
  for (const Holding& h : holdings) {
    if (!h.isOpen()) continue;
    open.push_back(&h);
    total += h.currentValue();
  }
  // Largest first, because the shared last step keeps only the leading rows.
  std::stable_sort(open.begin(), open.end(), [](const Holding* a, const Holding* b) {
    return a->currentValue() > b->currentValue();
  });
  // The unrealised return alone; totalProfit below also counts realised profit and dividends.
  out.returnPct = totals.invested > 0 ? totals.unrealisedPnl / totals.invested * 100 : 0;
  std::vector<ShareRow> rows;
  for (const Holding* h : open) {
    ShareRow row;
    row.label = labelOf(common, h->symbol);
    row.pct = total > 0 ? h->currentValue() / total * 100 : 0;
    if (!sectorsOnly(common)) row.returnPct = h->unrealisedPnlPercent(nowMicros);
    if (full(common)) row.amount = h->currentValue();
    rows.push_back(std::move(row));
  }
  out.rows = finish(common, std::move(rows));
  // Counts every open holding, not the rows left after merging and cutting.
  out.holdingsCount = static_cast<int>(open.size());
  if (full(common)) {
    out.totalValue = totals.marketValue;
    out.totalProfit = totals.realisedPnl + totals.unrealisedPnl + totals.dividends;
  }
  return out;
}

std::optional<ShareablePortfolio> ShareableBuilder::concentration(
    const Common& common, const PortfolioAnalysis& analysis) {
  auto top = analysis.topRisk();
  if (!top) return std::nullopt;
  ShareablePortfolio out = start(common, ShareWidget::concentration, "Now");
  std::vector<ShareRow> rows;
  for (const ConcentrationRisk& c : analysis.concentrations) {
    if (c.isSector) continue;
    ShareRow row;
    row.label = labelOf(common, c.label);
    row.pct = c.percent;
    if (full(common)) row.amount = c.value;
    rows.push_back(std::move(row));
  }
  out.rows = finish(common, std::move(rows));
  // A sector's label is already a sector name; looking it up as if it were a symbol would be
  // wrong, so only a stock's label is translated.
  const std::string name = top->isSector ? top->label : labelOf(common, top->label);
  out.headline = name + " is " + wholeNumber(top->percent) + "% of the portfolio";
  if (full(common)) {
    // A tenth of the holding's value: 50000 held gives a cost of 5000.
    const std::string cost = Pv3Format::rupees(top->value / 10, 0);
    out.subline = "A 10% fall here costs " + cost;
    out.highlight = cost;
  } else {
    out.subline = "One holding drives most of the outcome";
  }
  return out;
}

std::optional<ShareablePortfolio> ShareableBuilder::contribution(
    const Common& common, const PortfolioAnalysis& analysis) {
  std::vector<const ProfitContribution*> kept;
  for (const ProfitContribution& c : analysis.contributions) {
    // Holdings with a loss or no profit take no part in the rows or the headline.
    if (c.pnl > 0) kept.push_back(&c);
  }
  if (kept.empty()) return std::nullopt;
  ShareablePortfolio out = start(common, ShareWidget::contribution, "All");
  std::vector<ShareRow> rows;
  for (const ProfitContribution* c : kept) {
    ShareRow row;
    row.label = labelOf(common, c->symbol);
    row.pct = c->sharePct;
    if (full(common)) row.amount = c->pnl;
    rows.push_back(std::move(row));
  }
  out.rows = finish(common, std::move(rows));
  if (kept.size() == 1) {
    out.headline = labelOf(common, kept[0]->symbol) + " made " + wholeNumber(kept[0]->sharePct) +
                   "% of the gains";
  } else {
    // The shares are added before rounding: 41.4 and 22.3 give 63.7, shown as 64, where rounding
    // each first would give 63. The two are the first profitable entries in the analysis's own
    // order.
    out.headline = "Two holdings made " + wholeNumber(kept[0]->sharePct + kept[1]->sharePct) +
                   "% of the gains";
  }
  out.subline = "Share of total profit";
  return out;
}

std::optional<ShareablePortfolio> ShareableBuilder::risk(const Common& common,
                                                         const RiskAnalysis& risk) {
  std::vector<const HoldingRisk*> kept;
  double total = 0;
  for (const HoldingRisk& h : risk.holdings) {
    // Holdings with too few returns are left out of the total as well, so the shares below are
    // worked out among the kept ones and add up to 100 before the cut.
    if (h.returnCount < RiskAnalyser::kReliableReturns) continue;
    kept.push_back(&h);
    total += h.weightPct / 100 * h.volatilityPct;
  }
  if (kept.size() < 2 || !(total > 0)) return std::nullopt;
  ShareablePortfolio out = start(common, ShareWidget::risk, "Now");
  std::vector<ShareRow> rows;
  for (const HoldingRisk* h : kept) {
    ShareRow row;
    row.label = labelOf(common, h->symbol);
    // Products of 18 and 20 give rows of about 47.4 and 52.6 percent. The order comes from the
    // analysis, which already puts the largest product first.
    row.pct = (h->weightPct / 100 * h->volatilityPct) / total * 100;
    rows.push_back(std::move(row));
  }
  out.rows = finish(common, std::move(rows));
  out.headline = "The biggest holding is not the biggest risk";
  out.subline = "Weight x volatility. The ranking is the insight.";
  return out;
}

}  // namespace veltaro
