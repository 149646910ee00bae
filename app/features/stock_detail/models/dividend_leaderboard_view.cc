#include "app/features/stock_detail/models/dividend_leaderboard_view.h"

#include <ctime>

#include "app/core/utils/market_time.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

std::vector<std::string> FiscalYearOptions::recentYears(int year, int month) {
  const int newestEnd = month >= 7 ? year : year - 1;
  std::vector<std::string> labels;
  for (int end = newestEnd; end > newestEnd - 4; --end) {
    labels.push_back(std::to_string(end - 1) + "/" + std::to_string(end));
  }
  return labels;
}

std::vector<std::string> FiscalYearOptions::recentYears() {
  const std::tm tm = MarketTime::fields(MarketTime::nowSeconds());
  return recentYears(tm.tm_year + 1900, tm.tm_mon + 1);
}

double dividendPrimary(const DividendLeaderboardEntry& e, const std::string& sort) {
  return sort == kDividendSortYield ? e.dividendYield : e.totalDividendPct;
}

double dividendSecondary(const DividendLeaderboardEntry& e, const std::string& sort) {
  return sort == kDividendSortYield ? e.totalDividendPct : e.dividendYield;
}

std::vector<std::string> dividendColumnTitles(const std::string& sort) {
  const bool yield = sort == kDividendSortYield;
  return {"#", "Symbol", yield ? "Yield %" : "Total %", "LTP", yield ? "Total %" : "Yield %"};
}

std::string dividendPercentText(double value) {
  return toFixed(value, 2) + "%";
}

DividendLeaderStrip dividendLeaderStrip(const std::vector<DividendLeaderboardEntry>& entries,
                                        const std::string& answeredFiscalYear,
                                        const std::string& sort) {
  DividendLeaderStrip strip;
  strip.fiscalYear =
      "Fiscal Year " + (answeredFiscalYear.empty() ? std::string("—") : answeredFiscalYear);
  strip.caption = sort == kDividendSortYield ? "top yield" : "top total";
  if (entries.empty()) {
    strip.symbol = "—";
    strip.metric = "—";
    return strip;
  }
  const auto& leader = entries.front();
  strip.symbol = leader.symbol;
  strip.metric = dividendPercentText(dividendPrimary(leader, sort));
  strip.companyName = leader.companyName;
  return strip;
}

std::vector<std::string> dividendDetailChips(const DividendLeaderboardEntry& e) {
  std::vector<std::string> chips = {"Bonus: " + dividendPercentText(e.bonusPct),
                                    "Cash: " + dividendPercentText(e.cashPct),
                                    "FY: " + e.fiscalYearAd + " (" + e.fiscalYearBs + ")"};
  if (e.bookClosureDateAd && !e.bookClosureDateAd->empty()) {
    chips.push_back("Book closure: " + *e.bookClosureDateAd);
  }
  return chips;
}

}  // namespace veltaro
