#include "app/features/market/utils/desk_stock_picker_rules.h"

#include <algorithm>

#include "app/core/utils/text.h"

namespace veltaro {

std::string deskStockDisplayName(const StockModel& s) {
  if (!s.securityName.empty()) return trimmed(s.securityName);
  if (!s.companyName.empty()) return trimmed(s.companyName);
  return s.symbol;
}

std::vector<StockModel> deskStockPickerFilter(const std::vector<StockModel>& stocks,
                                              const std::string& query) {
  const std::string q = asciiLower(trimmed(query));
  if (q.empty()) {
    std::vector<StockModel> all = stocks;
    std::stable_sort(all.begin(), all.end(),
                     [](const StockModel& a, const StockModel& b) { return a.symbol < b.symbol; });
    return all;
  }
  std::vector<StockModel> prefix, other;
  for (const StockModel& s : stocks) {
    const std::string sym = asciiLower(s.symbol);
    if (sym.rfind(q, 0) == 0) {
      prefix.push_back(s);
    } else if (sym.find(q) != std::string::npos ||
               asciiLower(s.companyName).find(q) != std::string::npos ||
               asciiLower(s.securityName).find(q) != std::string::npos) {
      other.push_back(s);
    }
  }
  std::stable_sort(prefix.begin(), prefix.end(), [](const StockModel& a, const StockModel& b) {
    if (a.symbol.size() != b.symbol.size()) return a.symbol.size() < b.symbol.size();
    return a.symbol < b.symbol;
  });
  prefix.insert(prefix.end(), other.begin(), other.end());
  return prefix;
}

int deskPickerMove(int highlight, int delta, int count) {
  if (count <= 0) return 0;
  return std::clamp(highlight + delta, 0, count - 1);
}

double deskRevealOffset(int index, double rowHeight, double offset, double viewport,
                        double maxOffset) {
  const double top = index * rowHeight;
  double next = offset;
  if (top < offset) {
    next = top;
  } else if (top + rowHeight > offset + viewport) {
    next = top + rowHeight - viewport;
  }
  return std::clamp(next, 0.0, std::max(0.0, maxOffset));
}

}  // namespace veltaro
