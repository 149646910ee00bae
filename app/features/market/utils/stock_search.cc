/*
 * Filters stocks by a typed query and writes the texts and colour tone of the result rows. The
 * query is lower-cased once and compared with each stock's lower-cased names. Prices and changes
 * are first fixed to two decimals and then grouped as text, so grouping cannot alter the rounding.
 */
#include "app/features/market/utils/stock_search.h"

#include <cctype>
#include <cmath>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

std::string lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lower-cases only the haystack; a needle with capitals would miss its matches.
bool contains(const std::string& haystack, const std::string& lowerNeedle) {
  return lower(haystack).find(lowerNeedle) != std::string::npos;
}

// "1234.50" -> "1,234.50" (groups of three).
std::string groupThousands(const std::string& fixed) {
  // A leading minus is set aside so that it does not count as a digit.
  std::size_t start = fixed.empty() || fixed[0] != '-' ? 0 : 1;
  std::size_t point = fixed.find('.');
  if (point == std::string::npos) point = fixed.size();
  std::string digits = fixed.substr(start, point - start);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "1234567" gets one with six
    // left and one with three left, giving "1,234,567". The test on i keeps "123" from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return fixed.substr(0, start) + grouped + fixed.substr(point);
}

std::string signedFixed(double value) {
  return (value >= 0 ? "+" : "") + groupThousands(toFixed(value, 2));
}

}  // namespace

// Spaces in the query are matched literally, and the result holds copies of the stocks.
std::vector<StockModel> filterStocks(const std::vector<StockModel>& stocks,
                                     const std::string& query) {
  if (query.empty()) return stocks;
  const std::string q = lower(query);
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (contains(s.symbol, q) || contains(s.companyName, q) || contains(s.securityName, q)) {
      out.push_back(s);
    }
  }
  return out;
}

std::string stockTitle(const StockModel& stock) {
  const std::string& name = stock.securityName.empty() ? stock.companyName : stock.securityName;
  return name.empty() ? stock.symbol : stock.symbol + " - " + name;
}

std::string stockCountLine(std::size_t count) {
  return std::to_string(count) + " stock" + (count == 1 ? "" : "s") + " found";
}

std::string searchHint(bool fromHome) {
  return fromHome ? "Search stocks or services" : "Search stocks by symbol or name";
}

std::string searchPriceText(double ltp) {
  // Text for NaN or infinity has no digits to group, so it skips groupThousands, which would treat
  // its letters as digits.
  if (!std::isfinite(ltp)) return toFixed(ltp, 2);
  return groupThousands(toFixed(ltp, 2));
}

std::string searchChangeText(double change) {
  if (!std::isfinite(change)) return toFixed(change, 2);
  return signedFixed(change);
}

// Percentages are not grouped: 1234.5 gives "+1234.50%".
std::string searchChangePercentText(double changePercent) {
  return (changePercent >= 0 ? "+" : "") + toFixed(changePercent, 2) + "%";
}

// Zero is neutral although its text carries a plus. NaN fails both comparisons and is neutral too.
ChangeTone changeTone(double value) {
  if (value > 0) return ChangeTone::gain;
  if (value < 0) return ChangeTone::loss;
  return ChangeTone::neutral;
}

}  // namespace veltaro
