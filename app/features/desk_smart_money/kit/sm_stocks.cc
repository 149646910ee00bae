/*
 * Indexes the live stock list by upper-cased symbol and answers lookups in any case. The provider
 * watches the stock list and builds the whole map anew when that changes; views then pass the map
 * to smStockOf or smCompanyName. Both sides use the same upper-casing, which the second lookup
 * relies on.
 */
#include "app/features/desk_smart_money/kit/sm_stocks.h"

#include <cctype>

#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

SmStocksBySymbol smStocksBySymbol(const std::vector<StockModel>& stocks) {
  SmStocksBySymbol out;
  out.reserve(stocks.size());
  for (const auto& s : stocks) out.insert_or_assign(upper(s.symbol), s);
  return out;
}

const StockModel* smStockOf(const SmStocksBySymbol& stocks, const std::string& symbol) {
  // Symbols mostly come upper-cased already: no copy for those.
  auto it = stocks.find(symbol);
  if (it != stocks.end()) return &it->second;
  it = stocks.find(upper(symbol));
  // The pointer leads into the map passed in, so it must not be used after that map is replaced or
  // destroyed. Asking for "nabil" misses at first and is found here as "NABIL".
  return it == stocks.end() ? nullptr : &it->second;
}

std::optional<std::string> smCompanyName(const SmStocksBySymbol& stocks,
                                         const std::string& symbol) {
  if (const StockModel* s = smStockOf(stocks, symbol)) return s->companyName;
  return std::nullopt;
}

const Provider<SmStocksBySymbol> smStocksBySymbolProvider("smStocksBySymbolProvider",
                                                          [](Ref& ref) -> SmStocksBySymbol {
                                                            const auto& state =
                                                                ref.watch(stockProvider);
                                                            const StockListPtr* list = state.data();
                                                            // Two cases give an empty map: the state has no data
                                                            // yet, or its list pointer is null. Lookups then
                                                            // simply find nothing.
                                                            if (list == nullptr || !*list)
                                                              return {};
                                                            return smStocksBySymbol(**list);
                                                          },
                                                          {.autoDispose = true});

}  // namespace veltaro
