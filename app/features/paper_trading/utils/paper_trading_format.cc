/*
 * Formats and parses the numbers and dates of paper trading. The money functions share one path:
 * split rounds the magnitude and sets the sign apart, the whole digits are grouped if wanted, and
 * join puts the parts together. Grouping therefore sees digits only, never a minus or a decimal
 * point. Typed amounts go the other way through parseAmount, and history orders are grouped by the
 * text formatLocalDate gives their day.
 */
#include "app/features/paper_trading/utils/paper_trading_format.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>

#include "app/core/utils/format_npr.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_number_rule.h"

namespace veltaro {

namespace {

// The digits of |value| rounded to `decimals`, split at the point; the sign apart.
struct Split {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

Split split(double value, int decimals) {
  const std::string text = plainFixed(std::fabs(value), decimals);
  Split s;
  // The minus stays only if a nonzero digit survives the rounding: -0.004 with 2 decimals gives
  // "0.00", not "-0.00".
  s.negative = value < 0 && text.find_first_not_of("0.") != std::string::npos;
  const auto dot = text.find('.');
  s.whole = text.substr(0, dot);
  if (dot != std::string::npos) s.fraction = text.substr(dot + 1);
  return s;
}

std::string groupWestern(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one before index 1 and one before index 4, giving "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return out;
}

std::string join(const Split& s, const std::string& grouped) {
  return (s.negative ? "-" : "") + grouped + (s.fraction.empty() ? "" : "." + s.fraction);
}

}  // namespace

std::string fixedDecimals(double value, int decimals) {
  const Split s = split(value, decimals);
  return join(s, s.whole);
}

std::string indianMoney(double value) {
  const Split s = split(value, 2);
  return join(s, groupIndian(s.whole));
}

std::string indianWhole(double value) {
  const Split s = split(value, 0);
  return join(s, groupIndian(s.whole));
}

std::string westernMoney(double value) {
  const Split s = split(value, 2);
  return join(s, groupWestern(s.whole));
}

std::string westernWhole(double value) {
  const Split s = split(value, 0);
  return join(s, groupWestern(s.whole));
}

std::string rupees(const std::string& digits) {
  return "Rs. " + digits;
}

std::optional<double> parseAmount(const std::string& text) {
  std::string plain;
  for (char c : text) {
    // Commas are dropped wherever they stand, so both "1,00,000" and "100,000" read as 100000.
    if (c != ',') plain += c;
  }
  // Digits and one point only: no sign, exponent ("1e5"), hexadecimal ("0x2710") or "inf".
  return deskNumberRead(plain, DeskNumberRule{.decimal = true}).value;
}

std::optional<std::string> capitalAmountError(const std::string& text) {
  const auto amount = parseAmount(text);
  if (!amount) return "Enter a valid amount";
  // Both limits are inclusive: exactly 10,000 and exactly 10,00,000 pass.
  if (*amount < 10000) return "Minimum capital is Rs. 10,000";
  if (*amount > 1000000) return "Maximum capital is Rs. 10,00,000";
  return std::nullopt;
}

std::string formatLakhs(double amount) {
  if (amount >= 100000) {
    const double lakhs = amount / 100000;
    // Only an exact multiple of 100,000 loses its decimal: 200000 gives "2L", while 199999 is
    // 1.99999 lakhs and rounds to "2.0L".
    return (lakhs == std::floor(lakhs) ? fixedDecimals(lakhs, 0) : fixedDecimals(lakhs, 1)) + "L";
  }
  return indianWhole(amount);
}

std::string settlementCountText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " settlement" : " settlements");
}

std::string ordersAwaitingText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " order" : " orders") + " awaiting settlement";
}

std::string formatLocalDate(const DateTime& date, const char* pattern) {
  std::int64_t seconds = date.microsecondsSinceEpoch / 1000000;
  // Division truncates toward zero, so times before 1970 need a step down: -1 microsecond divides
  // to second 0 but belongs to second -1.
  if (date.microsecondsSinceEpoch % 1000000 < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm parts = MarketTime::fields(t);
  char buf[128];
  const std::size_t n = std::strftime(buf, sizeof buf, pattern, &parts);
  // strftime returns 0 when the text does not fit the buffer, which makes this an empty string.
  return std::string(buf, n);
}

std::vector<PaperHistoryDay> paperHistoryDays(const std::vector<StockTransaction>& orders) {
  std::vector<PaperHistoryDay> days;
  // Maps a day's text to its index in `days`; an index stays valid when the vector grows, where a
  // pointer or reference might not. emplace leaves a known day's entry alone, so an order joins
  // its day's group even if other days came in between.
  std::map<std::string, std::size_t> at;
  for (const StockTransaction& t : orders) {
    const std::string day = formatLocalDate(t.date, "%d %b %Y");
    auto [it, added] = at.emplace(day, days.size());
    if (added) days.push_back({day, {}});
    days[it->second].orders.push_back(t);
  }
  return days;
}

}  // namespace veltaro
