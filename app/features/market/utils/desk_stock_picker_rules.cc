/*
 * Searches the picker's stocks and works out its highlight, row count and scroll offset.
 * DeskStockSearchIndex lowers the texts once so that a query only has to scan them, and it answers
 * with positions, which hold only for the list it was built from. deskStockPickerFilter builds
 * such an index on each call and copies the stocks found.
 */
#include "app/features/market/utils/desk_stock_picker_rules.h"

#include <algorithm>

#include "app/core/utils/text.h"

namespace veltaro {

std::string deskStockDisplayName(const StockModel& s) {
  if (!s.securityName.empty()) return trimmed(s.securityName);
  if (!s.companyName.empty()) return trimmed(s.companyName);
  return s.symbol;
}

DeskStockSearchIndex::DeskStockSearchIndex(const std::vector<StockModel>& stocks) {
  entries_.reserve(stocks.size());
  for (const StockModel& s : stocks) {
    entries_.push_back(
        {s.symbol, asciiLower(s.symbol), asciiLower(s.companyName), asciiLower(s.securityName)});
  }
  bySymbol_.resize(entries_.size());
  for (std::size_t i = 0; i < bySymbol_.size(); ++i) bySymbol_[i] = i;
  // Positions are sorted and entries_ stays in list order, because find returns an entry's place
  // as the stock's place in the list.
  std::stable_sort(bySymbol_.begin(), bySymbol_.end(), [this](std::size_t a, std::size_t b) {
    return entries_[a].symbol < entries_[b].symbol;
  });
}

std::vector<std::size_t> DeskStockSearchIndex::find(const std::string& query) const {
  const std::string q = asciiLower(trimmed(query));
  if (q.empty()) return bySymbol_;
  std::vector<std::size_t> prefix, other;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // A stock goes into one group only, so none is found twice. For "ab", the symbols ABCD, XAB
    // and ABZ come out as ABZ, ABCD, XAB.
    if (e.lowSymbol.starts_with(q)) {
      prefix.push_back(i);
    } else if (e.lowSymbol.find(q) != std::string::npos ||
               e.lowCompany.find(q) != std::string::npos ||
               e.lowSecurity.find(q) != std::string::npos) {
      other.push_back(i);
    }
  }
  std::stable_sort(prefix.begin(), prefix.end(), [this](std::size_t a, std::size_t b) {
    const std::string& x = entries_[a].symbol;
    const std::string& y = entries_[b].symbol;
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
  });
  prefix.insert(prefix.end(), other.begin(), other.end());
  return prefix;
}

std::vector<StockModel> deskStockPickerFilter(const std::vector<StockModel>& stocks,
                                              const std::string& query) {
  std::vector<StockModel> out;
  for (std::size_t i : DeskStockSearchIndex(stocks).find(query)) out.push_back(stocks[i]);
  return out;
}

int deskPickerRowsToBuild(int built, int highlight, int lastRowInView, int count) {
  if (count <= 0) return 0;
  // With the highlight at 0 and row 8 last in view, reach is 8 + 5 + 1 = 14, which rounds up to 2
  // steps, or 20 rows. The 0 covers negative positions.
  const int reach = std::max({highlight, lastRowInView, 0}) + kDeskPickerRowStep / 2 + 1;
  const int steps = (reach + kDeskPickerRowStep - 1) / kDeskPickerRowStep;
  return std::min(count, std::max(built, steps * kDeskPickerRowStep));
}

int deskPickerMove(int highlight, int delta, int count) {
  // Without this, the upper bound below would be -1, and std::clamp is undefined when its bounds
  // cross.
  if (count <= 0) return 0;
  return std::clamp(highlight + delta, 0, count - 1);
}

double deskRevealOffset(int index, double rowHeight, double offset, double viewport,
                        double maxOffset) {
  const double top = index * rowHeight;
  double next = offset;
  // Scrolls no further than needed. With rows 40 high, offset 100 and a viewport of 200, row 1
  // moves the offset up to 40 and row 8 moves it down to 360 - 200 = 160.
  if (top < offset) {
    next = top;
  } else if (top + rowHeight > offset + viewport) {
    next = top + rowHeight - viewport;
  }
  return std::clamp(next, 0.0, std::max(0.0, maxOffset));
}

}  // namespace veltaro
