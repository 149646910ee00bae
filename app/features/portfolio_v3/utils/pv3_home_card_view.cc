/*
 * Decides which form the home card takes and prepares its title, day change and badge texts. These
 * are free functions without shared state, so each result depends on the arguments alone.
 */
#include "app/features/portfolio_v3/utils/pv3_home_card_view.h"

#include <algorithm>
#include <cctype>

#include "app/core/utils/text.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

Pv3HomeCardShape pv3HomeCardShape(const LiveList<Portfolio>& portfolios, bool isPortfolioEmpty,
                                  const LiveList<StockTransaction>& transactions) {
  // A list in hand wins over an error: the error counts only while there is no list at all.
  if (!portfolios.current) {
    return portfolios.error ? Pv3HomeCardShape::firstRun : Pv3HomeCardShape::skeleton;
  }
  if (portfolios.current->empty() || isPortfolioEmpty) return Pv3HomeCardShape::firstRun;
  // Without a list but no longer waiting, the summary is shown, so the skeleton cannot stay up
  // after loading has ended.
  if (!transactions.current && transactions.waiting) return Pv3HomeCardShape::skeleton;
  return Pv3HomeCardShape::summary;
}

std::string pv3HomeCardTitle(const std::string& name) {
  const std::string title = Pv3Format::titleCase(name);
  if (title.empty()) return "Your Portfolio";
  std::string lower = title;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The search runs on a lower-cased copy, so "my PORTFOLIO" is found too and is returned as "My
  // PORTFOLIO", with no owner form added.
  if (lower.find("portfolio") != std::string::npos) return title;
  return portfolioOwnerText(title) + " Portfolio";
}

int pv3DayTone(double value) {
  return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double pv3DayChangePercent(const PortfolioTotals& totals) {
  // A value of 1100 after a change of 100 was 1000 before, which gives 10 percent.
  const double before = totals.marketValue - totals.dayChange;
  return before > 0 ? totals.dayChange / before * 100 : 0;
}

std::string pv3SymbolBadge(const std::string& symbol) {
  if (symbol.empty()) return "?";
  // Whole UTF-8 sequences only.
  std::size_t end = 0;
  // Each step moves at least one byte, and the cut is held to the symbol's size in case the last
  // sequence is incomplete.
  for (int chars = 0; chars < 2 && end < symbol.size(); ++chars) {
    end += std::max<std::size_t>(1, utf8SequenceLength(static_cast<unsigned char>(symbol[end])));
  }
  return symbol.substr(0, std::min(end, symbol.size()));
}

}  // namespace veltaro
