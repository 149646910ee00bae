/*
 * Turns market figures into display text and maps sector names to sub-index ids. The unit
 * formatters differ only in the unit array they hand to formatWithUnits, which picks a unit and
 * leaves the division and suffix to scaled. Digits come from toFixed, so its treatment of negative
 * zero carries over here. The sector lookup goes from an exact match to looser ones and stops at
 * the first hit.
 */
#include "app/features/stock/utils/market_index_utils.h"
#include "app/core/utils/text.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <utility>

#include "app/core/utils/market_time.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

struct Unit {
  double size;
  const char* text;
};

constexpr Unit kArab{1e9, " Arab"};
constexpr Unit kCrore{1e7, " Cr"};
constexpr Unit kLakh{1e5, " L"};
constexpr Unit kThousand{1e3, "K"};

std::string scaled(double value, const Unit& unit) {
  const double quotient = value / unit.size;
  return toFixed(quotient, quotient >= 100 ? 0 : 2) + unit.text;
}

// Units must run from largest to smallest, because the first one the value reaches is taken. With
// the turnover units, 250000 falls short of Arab and Cr and gives "2.50 L", while 45000 reaches
// none and is written whole as "45000".
template <std::size_t N>
std::string formatWithUnits(double value, const std::array<Unit, N>& units) {
  if (value == 0) return "N/A";
  for (const auto& unit : units) {
    if (value >= unit.size) return scaled(value, unit);
  }
  return toFixed(value, 0);
}

constexpr std::array<std::pair<std::string_view, std::int64_t>, 18> kSectors{{
    {"Commercial Banks", 51},
    {"Development Banks", 55},
    {"Development Bank", 55},
    {"Finance", 60},
    {"Hotels And Tourism", 52},
    {"Hotels", 52},
    {"Hydro Power", 54},
    {"HydroPower", 54},
    {"Investment", 67},
    {"Life Insurance", 65},
    {"Manufacturing And Processing", 56},
    {"Manufacturing", 56},
    {"Microfinance", 64},
    {"Mutual Fund", 66},
    {"Non Life Insurance", 59},
    {"Others", 53},
    {"Tradings", 61},
    {"Trading", 61},
}};

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string MarketIndexUtils::formatTurnover(double value) {
  return formatWithUnits(value, std::array{kArab, kCrore, kLakh});
}

std::string MarketIndexUtils::formatVolume(double value) {
  return formatWithUnits(value, std::array{kArab, kCrore, kLakh, kThousand});
}

std::string MarketIndexUtils::formatTransactions(double value) {
  return formatWithUnits(value, std::array{kCrore, kLakh, kThousand});
}

std::string MarketIndexUtils::getDisplayValue(double value) {
  if (value == 0 || std::isnan(value) || std::isinf(value)) return "N/A";
  return toFixed(value, 2);
}

// Zero counts as a gain and gives "+0.00"; a negative value brings its own minus from toFixed.
std::string MarketIndexUtils::formatChange(double value) {
  if (std::isnan(value)) return "NaN";
  return value >= 0 ? "+" + toFixed(value, 2) : toFixed(value, 2);
}

std::string MarketIndexUtils::getMarketStatus() {
  const std::tm tm = MarketTime::fields(MarketTime::nowSeconds());
  return getMarketStatusAt(tm.tm_hour, tm.tm_min);
}

std::string MarketIndexUtils::getMarketStatusAt(int hour, int minute) {
  // Minutes since midnight: 660 is 11:00 and 900 is 15:00, so 14:59 (899) is still open and 15:00
  // is closed.
  const int minutes = hour * 60 + minute;
  return minutes >= 660 && minutes < 900 ? "Market Open" : "Market Closed";
}

std::int64_t subIndexIdFromSector(std::string_view sectorName) {
  if (sectorName.empty()) return 0;
  for (const auto& [name, id] : kSectors) {
    if (name == sectorName) return id;
  }
  const std::string wanted = trimmed(lower(sectorName));
  // An empty string is found inside every name, so blank input would otherwise get the first
  // entry's id from the substring pass.
  if (wanted.empty()) return 0;
  for (const auto& [name, id] : kSectors) {
    if (lower(name) == wanted) return id;
  }
  // Either name may contain the other, and table order decides between several hits: "hydro" is
  // found in "hydro power" and gives 54.
  for (const auto& [name, id] : kSectors) {
    const std::string candidate = lower(name);
    if (candidate.find(wanted) != std::string::npos ||
        wanted.find(candidate) != std::string::npos) {
      return id;
    }
  }
  return 0;
}

SymbolChangeItem TopStockUtils::toSymbolChangeItem(const StockModel& stock) {
  return {stock.symbol, toFixed(stock.change, 2), toFixed(stock.changePercent, 2) + "%",
          toFixed(stock.ltp, 2), stock.change >= 0};
}

std::vector<SymbolChangeItem> TopStockUtils::toSymbolChangeItems(
    const std::vector<StockModel>& stocks) {
  std::vector<SymbolChangeItem> items;
  items.reserve(stocks.size());
  for (const auto& s : stocks) items.push_back(toSymbolChangeItem(s));
  return items;
}

}  // namespace veltaro
