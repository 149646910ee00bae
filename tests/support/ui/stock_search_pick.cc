/*
 * Retries until the search field takes the query, then waits up to 20 s for a shown text with the
 * prefix and taps it by its full text.
 */
#include "tests/support/ui/stock_search_pick.h"

namespace veltaro::test {

bool pickInStockSearch(UiTester& t, const std::string& query, const std::string& titlePrefix) {
  if (!t.pumpUntil([&] { return t.enter("Search stocks by symbol or name", query); })) return false;
  std::string tile;
  const bool found = t.pumpUntil(
      [&] {
        for (const auto& text : t.texts()) {
          if (text.rfind(titlePrefix, 0) == 0) tile = text;
        }
        return !tile.empty();
      },
      20000);
  return found && t.tap(tile);
}

}  // namespace veltaro::test
