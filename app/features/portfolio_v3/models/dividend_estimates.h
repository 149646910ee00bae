#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// One dividend a company declared, as the portfolio reads it.
struct DividendRecord {
  std::string fiscalYearAd;
  std::string fiscalYearBs;
  double bonusPct = 0;  // bonus shares, percent of the units held
  double cashPct = 0;   // cash, percent of the Rs 100 face value
  std::optional<std::string> bookClosureDateAd;

  bool operator==(const DividendRecord&) const = default;
};

// A declared dividend matched with a holding: what the units held at the book closure earned.
struct DividendEstimate {
  static constexpr double kFaceValue = 100;
  static constexpr double kTaxRate = 0.05;

  std::string symbol;
  // Units held when the book closed (the units held now when the date is unknown).
  double units = 0;
  DividendRecord entry;
  // The portfolio already has this dividend as a transaction (same stock, same fiscal year).
  bool recorded = false;

  bool operator==(const DividendEstimate&) const = default;

  std::string fiscalYear() const;
  std::optional<DateTime> bookClosure() const;
  double grossCash() const { return units * kFaceValue * (entry.cashPct / 100); }
  double taxWithheld() const { return grossCash() * kTaxRate; }
  double netCash() const { return grossCash() - taxWithheld(); }
  double bonusUnits() const;
  bool isPast(std::int64_t nowMicros) const;
};

struct DividendSummary {
  std::vector<DividendEstimate> estimates;
  double recorded = 0;  // the portfolio's recorded dividend cash

  bool operator==(const DividendSummary&) const = default;

  double totalCash() const;
  double totalTax() const;
  double totalNetCash() const;
  double totalBonusUnits() const;
  bool hasEarnings() const { return totalCash() > 0 || totalBonusUnits() > 0; }
  // Cash, before tax, of the past dividends not yet recorded as transactions.
  double unrecorded(std::int64_t nowMicros) const;
};

class DividendMatcher {
 public:
  // Pairs each open holding with its stock's declared dividends. A dividend counts the units
  // held before its book closure (from the transactions); one the holding did not yet exist
  // for earns nothing. Dated estimates first, latest first; undated after, by symbol.
  static DividendSummary match(const std::map<std::string, std::vector<DividendRecord>>& bySymbol,
                               const std::vector<Holding>& holdings,
                               const std::vector<StockTransaction>& transactions);
  // The transaction that records an estimate in a portfolio (cash after tax, dated at the book
  // closure when known, else `now`).
  static StockTransaction recordOf(const DividendEstimate& estimate, const std::string& portfolioId,
                                   DateTime now);
  static std::string reasonOf(const DividendEstimate& estimate);
};

}  // namespace veltaro
