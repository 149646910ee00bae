/*
 * Matches stocks against typed text in two passes over the same list, symbol prefixes first and
 * then matches anywhere, and picks a display name by falling through the empty ones.
 */
#include "app/features/stock/utils/stock_search.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace veltaro {

namespace {

std::string searchLower(std::string s) {
  // The cast matters because std::tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string searchTrim(const std::string& s) {
  const char* blanks = " \t\n\r\f\v";
  const auto a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

}  // namespace

std::vector<StockModel> deskMatchStocks(const std::vector<StockModel>& stocks,
                                        const std::string& query, int limit) {
  const std::string q = searchLower(searchTrim(query));
  std::vector<StockModel> out;
  if (q.empty() || limit <= 0) return out;
  std::vector<const StockModel*> prefix;
  for (const auto& s : stocks) {
    // With position 0, rfind can match only at the start and does not scan the rest of the symbol.
    if (searchLower(s.symbol).rfind(q, 0) == 0) prefix.push_back(&s);
  }
  std::stable_sort(prefix.begin(), prefix.end(), [](const StockModel* a, const StockModel* b) {
    if (a->symbol.size() != b->symbol.size()) return a->symbol.size() < b->symbol.size();
    return a->symbol < b->symbol;
  });
  // Entries are told apart by address, so a prefix match is not added twice, while two equal
  // records in the input can both appear.
  std::set<const StockModel*> taken(prefix.begin(), prefix.end());
  for (const StockModel* s : prefix) {
    if (static_cast<int>(out.size()) >= limit) return out;
    out.push_back(*s);
  }
  for (const auto& s : stocks) {
    if (static_cast<int>(out.size()) >= limit) break;
    if (taken.count(&s)) continue;
    if (searchLower(s.symbol).find(q) != std::string::npos ||
        searchLower(s.companyName).find(q) != std::string::npos ||
        searchLower(s.securityName).find(q) != std::string::npos) {
      out.push_back(s);
    }
  }
  return out;
}

std::string deskStockName(const StockModel& stock) {
  if (!stock.securityName.empty()) return stock.securityName;
  if (!stock.companyName.empty()) return stock.companyName;
  return stock.symbol;
}

}  // namespace veltaro
