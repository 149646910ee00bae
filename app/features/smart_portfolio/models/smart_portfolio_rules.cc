/*
 * Calculates what the dashboard shows from holdings, transactions and a summary, without touching
 * the display or keeping state. Holdings are filtered and sorted as copies, so the caller's list
 * stays as it was. A period name becomes a start time, which then decides which transactions enter
 * the performance line. The analytics mix two sources: the rankings come from the single holdings,
 * the average and the dividends from the summary.
 */
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "app/core/utils/plain_number.h"
#include "app/features/stock/utils/number_text.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

double smartHoldingReturn(const PortfolioItem& item) {
  return item.investment > 0 ? item.estimatedGainLoss / item.investment * 100 : 0;
}

std::vector<PortfolioItem> smartFilterHoldings(const std::vector<PortfolioItem>& holdings,
                                               SmartHoldingsFilter filter) {
  std::vector<PortfolioItem> out;
  for (const PortfolioItem& h : holdings) {
    // Written as a negated comparison so that NaN units are dropped too, along with 0 and negative
    // ones.
    if (!(h.currentUnits > 0)) continue;
    if (filter == SmartHoldingsFilter::gainers && !(h.estimatedGainLoss > 0)) continue;
    if (filter == SmartHoldingsFilter::losers && !(h.estimatedGainLoss < 0)) continue;
    out.push_back(h);
  }
  return out;
}

SmartSort SmartSort::tapped(int index) const {
  // Repeated taps on one column alternate descending and ascending; they never lead back to the
  // unsorted list.
  if (column && *column == index) return SmartSort{column, !ascending};
  return SmartSort{index, false};
}

std::vector<PortfolioItem> smartSortHoldings(const std::vector<PortfolioItem>& holdings,
                                             const SmartSort& sort) {
  if (!sort.column) return holdings;
  auto key = [c = *sort.column](const PortfolioItem& h) {
    switch (c) {
      case 0:
        return h.currentUnits;
      case 1:
        return h.wacc;
      case 2:
        return h.lastTradedPrice;
      case 3:
        return h.investment;
      case 4:
        return h.currentValue;
      case 5:
        return h.estimatedGainLoss;
      default:
        return smartHoldingReturn(h);
    }
  };
  std::vector<PortfolioItem> out = holdings;
  // Stable, so holdings with equal keys keep their incoming order in both directions.
  std::stable_sort(out.begin(), out.end(), [&](const PortfolioItem& a, const PortfolioItem& b) {
    return sort.ascending ? key(a) < key(b) : key(a) > key(b);
  });
  return out;
}

DateTime smartPeriodStart(const std::string& period, const DateTime& now) {
  constexpr std::int64_t kMicros = 1000000;
  // Exactly seven times 24 hours back, time of day included, while the other periods start at a
  // midnight in market time.
  if (period == "1W") return DateTime{now.microsecondsSinceEpoch - 7 * 86400 * kMicros, false};
  const std::time_t t = static_cast<std::time_t>(now.microsecondsSinceEpoch / kMicros);
  std::tm tm = MarketTime::fields(t);
  int months = 0;
  if (period == "1M") months = 1;
  if (period == "3M") months = 3;
  if (period == "6M") months = 6;
  if (period == "1Y") months = 12;
  if (months == 0) {
    // tm_year counts from 1900, so "all" starts on 1 January 2000.
    tm = std::tm{};
    tm.tm_year = 100;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
  } else {
    // A month below January carries into the year before and a day past the month's end into
    // the next month.
    tm.tm_mon -= months;
  }
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // For "1M" on 31 March the fields say 31 February, which becomes 3 March, or 2 March in a leap
  // year.
  const std::time_t start = MarketTime::fromFields(tm);
  return DateTime{static_cast<std::int64_t>(start) * kMicros, false};
}

std::string smartAmount(double value) {
  if (std::isnan(value)) return "NaN";
  // Infinity has no digits to group, and a text without a point would make the last substr throw.
  if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
  // The cents rounded with halves away from zero (250.125 reads 250.13).
  const std::string digits = toFixed(std::fabs(value), 2);
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in when the digits still to come are a multiple of three: "1234567" gets them
    // at 1 and 4, giving "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  const bool negative = value < 0 && digits != "0.00";
  return (negative ? "-" : "") + grouped + digits.substr(point);
}

std::string smartUnits(double units) {
  // Rounding -0.4 gives negative zero, which is swapped for plain 0 so that no minus shows.
  const double whole = std::round(units);
  return plainFixed(whole == 0 ? 0.0 : whole, 0);
}

namespace {

std::string percent(double v, bool plusSign) {
  return (plusSign && v >= 0 ? "+" : "") + plainFixed(v, 2);
}

}  // namespace

std::string smartSignedPercent(double v) {
  return percent(v, true) + "%";
}

std::string SmartAnalytics::gainerText() const {
  if (!topGainer) return "-";
  return topGainer->symbol + " (" + percent(topGainer->returnPercent, true) + "%)";
}

std::string SmartAnalytics::loserText() const {
  if (!topLoser) return "-";
  return topLoser->symbol + " (" + percent(topLoser->returnPercent, false) + "%)";
}

std::string SmartAnalytics::averageText() const {
  return smartSignedPercent(averageReturn);
}

std::string SmartAnalytics::dividendText() const {
  return "Rs. " + smartAmount(dividends);
}

std::optional<SmartAnalytics> smartAnalytics(const std::vector<PortfolioItem>& holdings,
                                             const std::optional<PortfolioSummary>& summary) {
  if (!summary || holdings.empty()) return std::nullopt;
  SmartAnalytics a;
  // Starting from the infinities, the first ranked holding takes both places, so a single one is
  // gainer and loser at once. The strict comparisons leave ties with the earlier holding.
  double best = -std::numeric_limits<double>::infinity();
  double worst = std::numeric_limits<double>::infinity();
  for (const PortfolioItem& h : holdings) {
    if (!(h.currentUnits > 0)) continue;
    // Counted before the investment test: an open holding without an investment is a stock, but
    // has no return to rank.
    ++a.totalStocks;
    if (!(h.investment > 0)) continue;
    const double r = h.estimatedGainLoss / h.investment * 100;
    if (r > best) {
      best = r;
      a.topGainer = SmartPerformer{h.symbol, r};
    }
    if (r < worst) {
      worst = r;
      a.topLoser = SmartPerformer{h.symbol, r};
    }
  }
  // Weighted by money: 1,000 at +10 % and 9,000 at 0 % give 1 %, not 5 %.
  a.averageReturn =
      summary->investment > 0 ? summary->estimatedGainLoss / summary->investment * 100 : 0;
  a.dividends = summary->dividend;
  return a;
}

std::vector<ChartPoint> smartPerformanceLine(const std::vector<StockTransaction>& transactions,
                                             const DateTime& start, double currentValue) {
  std::vector<const StockTransaction*> inPeriod;
  for (const StockTransaction& t : transactions) {
    if (t.date.microsecondsSinceEpoch > start.microsecondsSinceEpoch) inPeriod.push_back(&t);
  }
  std::vector<ChartPoint> line;
  if (inPeriod.empty()) return line;
  // Transactions of the same moment keep their list order.
  std::stable_sort(inPeriod.begin(), inPeriod.end(), [](const auto* a, const auto* b) {
    return a->date.microsecondsSinceEpoch < b->date.microsecondsSinceEpoch;
  });
  double net = 0;
  for (const StockTransaction* t : inPeriod) {
    // Buying 10 at 100 and then selling 4 at 150 gives the points 1000 and 400. Other types add a
    // point at the unchanged net.
    if (t->type == TransactionType::buy) net += t->units * t->price;
    if (t->type == TransactionType::sell) net -= t->units * t->price;
    line.push_back({static_cast<double>(line.size()), net});
  }
  line.push_back({static_cast<double>(line.size()), currentValue});
  return line;
}

}  // namespace veltaro
