/*
 * Works out what declared dividends bring to a portfolio. match() walks the holdings, replays the
 * transactions to find the units held at each book closure, and collects the estimates that the
 * summary totals add up. recordOf() turns an estimate into a transaction, and its reason text is
 * what a later match() looks for to mark the same dividend as recorded.
 */
#include "app/features/portfolio_v3/models/dividend_estimates.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {

// Amounts up to this count as nothing held, which absorbs rounding left over after fractional
// sells.
constexpr double kOpenUnits = 0.0001;

// Units of `symbol` held before `before` (every transaction when there is no date).
double unitsBefore(const std::vector<StockTransaction>& transactions, const std::string& symbol,
                   std::int64_t before) {
  double units = 0;
  for (const StockTransaction& t : transactions) {
    // A transaction at the very instant of closure no longer counts.
    if (t.symbol != symbol || t.date.microsecondsSinceEpoch >= before) continue;
    if (t.type == TransactionType::buy || t.type == TransactionType::bonus) units += t.units;
    if (t.type == TransactionType::sell) units -= t.units;
  }
  return units;
}

}  // namespace

std::string DividendEstimate::fiscalYear() const {
  return entry.fiscalYearBs.empty() ? entry.fiscalYearAd : entry.fiscalYearBs;
}

std::optional<DateTime> DividendEstimate::bookClosure() const {
  if (!entry.bookClosureDateAd || entry.bookClosureDateAd->empty()) return std::nullopt;
  try {
    // A date alone is a Nepal calendar day, wherever the computer is.
    return readStoredInstant(*entry.bookClosureDateAd);
  } catch (...) {
    // An unreadable date is treated like a missing one: match() then uses the units held now, and
    // isPast() returns true.
    return std::nullopt;
  }
}

double DividendEstimate::bonusUnits() const {
  // Rounded down per dividend: 105 units at 10 % give 10.5, so 10 shares. Totals add the rounded
  // numbers.
  return std::floor(units * entry.bonusPct / 100);
}

bool DividendEstimate::isPast(std::int64_t nowMicros) const {
  auto date = bookClosure();
  // An undated dividend counts as past, so unrecorded() includes it.
  return !date || date->microsecondsSinceEpoch < nowMicros;
}

double DividendSummary::totalCash() const {
  double sum = 0;
  for (const DividendEstimate& e : estimates) sum += e.grossCash();
  return sum;
}

double DividendSummary::totalTax() const {
  double sum = 0;
  for (const DividendEstimate& e : estimates) sum += e.taxWithheld();
  return sum;
}

double DividendSummary::totalNetCash() const {
  double sum = 0;
  for (const DividendEstimate& e : estimates) sum += e.netCash();
  return sum;
}

double DividendSummary::totalBonusUnits() const {
  double sum = 0;
  for (const DividendEstimate& e : estimates) sum += e.bonusUnits();
  return sum;
}

double DividendSummary::unrecorded(std::int64_t nowMicros) const {
  double sum = 0;
  for (const DividendEstimate& e : estimates) {
    if (!e.recorded && e.isPast(nowMicros)) sum += e.grossCash();
  }
  return sum;
}

std::string DividendMatcher::reasonOf(const DividendEstimate& estimate) {
  // This text is stored in transactions and compared letter for letter in match(). With a new
  // wording, dividends already recorded would show up as unrecorded.
  return "Dividend " + estimate.fiscalYear();
}

DividendSummary DividendMatcher::match(
    const std::map<std::string, std::vector<DividendRecord>>& bySymbol,
    const std::vector<Holding>& holdings, const std::vector<StockTransaction>& transactions) {
  DividendSummary summary;
  // Sums the dividend transactions of all symbols, including stocks no longer held.
  for (const StockTransaction& t : transactions) {
    if (t.type == TransactionType::dividend) summary.recorded += t.units * t.price;
  }
  for (const Holding& h : holdings) {
    if (!(h.units > kOpenUnits)) continue;
    auto found = bySymbol.find(h.symbol);
    if (found == bySymbol.end()) continue;
    for (const DividendRecord& entry : found->second) {
      if (entry.cashPct <= 0 && entry.bonusPct <= 0) continue;
      DividendEstimate e;
      e.symbol = h.symbol;
      e.entry = entry;
      // bookClosure() reads e.entry, so the entry has to be set first.
      if (auto closure = e.bookClosure()) {
        e.units = unitsBefore(transactions, h.symbol, closure->microsecondsSinceEpoch);
        if (!(e.units > kOpenUnits)) continue;  // not held when the book closed
      } else {
        e.units = h.units;
      }
      const std::string reason = reasonOf(e);
      // Symbol and reason decide, not date or amount, so an edited amount still counts as
      // recorded.
      e.recorded = std::any_of(transactions.begin(), transactions.end(), [&](const auto& t) {
        return t.type == TransactionType::dividend && t.symbol == h.symbol && t.reason == reason;
      });
      summary.estimates.push_back(std::move(e));
    }
  }
  // Estimates that tie, such as two undated ones of one stock, keep the order in which they were
  // matched.
  std::stable_sort(summary.estimates.begin(), summary.estimates.end(),
                   [](const DividendEstimate& a, const DividendEstimate& b) {
                     auto da = a.bookClosure();
                     auto db = b.bookClosure();
                     if (da && db) return da->microsecondsSinceEpoch > db->microsecondsSinceEpoch;
                     if (da || db) return da.has_value();
                     return a.symbol < b.symbol;
                   });
  return summary;
}

StockTransaction DividendMatcher::recordOf(const DividendEstimate& estimate,
                                           const std::string& portfolioId, DateTime now) {
  StockTransaction t;
  t.symbol = estimate.symbol;
  t.portfolioId = portfolioId;
  t.type = TransactionType::dividend;
  t.units = estimate.units;
  // The price is net cash per unit, so units times price gives the cash back: 200 units at 10 %
  // earn 2000, less 100 tax is 1900, so the price is 9.5.
  t.price = estimate.units > 0 ? estimate.netCash() / estimate.units : 0;
  t.date = estimate.bookClosure().value_or(now);
  t.reason = reasonOf(estimate);
  t.cgtRate = 0.075;
  return t;
}

}  // namespace veltaro
