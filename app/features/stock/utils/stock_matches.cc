/*
 * Finds stocks for a typed query in two passes, ignoring ASCII case. Symbols starting with the
 * query come first, then stocks containing it in the symbol, company name or security name, in
 * list order. Both passes stop at `limit`, and a blank query yields nothing.
 */
#include "app/features/stock/utils/stock_matches.h"

#include <algorithm>
#include <set>

#include "app/core/utils/text.h"

namespace veltaro {

std::vector<StockModel> deskMatchStocks(const std::vector<StockModel>& stocks,
                                        const std::string& query, int limit) {
  const std::string q = asciiLower(trimmed(query));
  std::vector<StockModel> out;
  if (q.empty() || limit <= 0) return out;
  std::vector<const StockModel*> prefix;
  for (const auto& s : stocks) {
    if (asciiLower(s.symbol).rfind(q, 0) == 0) prefix.push_back(&s);
  }
  // Shorter symbols first puts an exact match on top: for "nab", NAB precedes NABIL.
  std::stable_sort(prefix.begin(), prefix.end(), [](const StockModel* a, const StockModel* b) {
    if (a->symbol.size() != b->symbol.size()) return a->symbol.size() < b->symbol.size();
    return a->symbol < b->symbol;
  });
  // Identity is the record's address, so two stocks with the same symbol remain separate results.
  std::set<const StockModel*> taken(prefix.begin(), prefix.end());
  for (const StockModel* s : prefix) {
    if (static_cast<int>(out.size()) >= limit) return out;
    out.push_back(*s);
  }
  for (const auto& s : stocks) {
    if (static_cast<int>(out.size()) >= limit) break;
    if (taken.count(&s)) continue;
    if (asciiLower(s.symbol).find(q) != std::string::npos ||
        asciiLower(s.companyName).find(q) != std::string::npos ||
        asciiLower(s.securityName).find(q) != std::string::npos) {
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace veltaro
