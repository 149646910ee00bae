#pragma once

// The dividend leaderboard's texts without a display: the fiscal-year choices, each sort's
// primary and secondary figure and column titles, the leader strip and a card's detail chips.

#include <optional>
#include <string>
#include <vector>

#include "app/features/stock_detail/models/dividend.h"

namespace veltaro {

// The fiscal years a list offers: four labels "YYYY/YYYY", newest first; the newest ends with
// this calendar year from July on and with the year before until then (`month` 1..12).
struct FiscalYearOptions {
  static std::vector<std::string> recentYears(int year, int month);
  // The same for today's local date.
  static std::vector<std::string> recentYears();
};

inline constexpr const char* kDividendSortTotal = "total";
inline constexpr const char* kDividendSortYield = "yield";

// Under "yield" the yield leads and the total follows; under any other sort the reverse.
double dividendPrimary(const DividendLeaderboardEntry& e, const std::string& sort);
double dividendSecondary(const DividendLeaderboardEntry& e, const std::string& sort);
// "#", "Symbol", primary title, "LTP", secondary title.
std::vector<std::string> dividendColumnTitles(const std::string& sort);
// "12.50%".
std::string dividendPercentText(double value);

struct DividendLeaderStrip {
  std::string fiscalYear;  // "Fiscal Year 2081/82", or "Fiscal Year —"
  std::string symbol;      // or "—"
  std::string metric;      // or "—"
  std::string caption;     // "top total" or "top yield"
  std::optional<std::string> companyName;
};
DividendLeaderStrip dividendLeaderStrip(const std::vector<DividendLeaderboardEntry>& entries,
                                        const std::string& answeredFiscalYear,
                                        const std::string& sort);

// "Bonus: 10.00%", "Cash: 5.00%", "FY: 2024/2025 (2081/2082)" and, with a date, "Book closure: ".
std::vector<std::string> dividendDetailChips(const DividendLeaderboardEntry& e);

}  // namespace veltaro
