/*
 * Picks one stock out of the live stock list and prepares what the desktop inspector shows for it.
 * The provider runs again on each change of the market summary or the stock list and searches the
 * list afresh through deskFindLiveStock; the other functions are pure and work on the record or
 * price they are given.
 */
#include "app/features/market/notifiers/desk_live_stock.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::optional<StockModel> deskFindLiveStock(const std::vector<StockModel>& stocks,
                                            const std::string& symbol) {
  // Both sides are upper-cased, so "abc" finds "ABC"; blanks are not removed, so "ABC " does not.
  const std::string key = upper(symbol);
  for (const auto& s : stocks) {
    if (upper(s.symbol) == key) return s;
  }
  return std::nullopt;
}

const ProviderFamily<std::optional<StockModel>, std::string> deskLiveStockProvider(
    "deskLiveStockProvider",
    [](Ref& ref, const std::string& symbol) -> std::optional<StockModel> {
      ref.watch(marketSummaryStreamProvider);  // re-read on every market update
      const auto& state = ref.watch(stockProvider);
      const StockListPtr* list = state.data();
      // Two separate cases give no stock: the state holds no data, or it holds a null list
      // pointer.
      if (list == nullptr || !*list) return std::nullopt;
      return deskFindLiveStock(**list, symbol);
    },
    {.autoDispose = true});

std::string deskStockDisplayName(const std::optional<StockModel>& stock) {
  if (!stock) return "";
  return stock->companyName.empty() ? stock->securityName : stock->companyName;
}

std::vector<std::pair<std::string, std::string>> deskStockKeyValues(const StockModel& s) {
  std::vector<std::pair<std::string, std::string>> out = {
      {"Open", DeskFormat::price(s.openPrice)},
      {"High", DeskFormat::price(s.highPrice)},
      {"Low", DeskFormat::price(s.lowPrice)},
      {"Prev close", DeskFormat::price(s.previousClose)},
      {"Vol", DeskFormat::whole(static_cast<double>(s.totalTradeQuantity))},
      {"Turnover", DeskFormat::rupees(s.totalTradeValue)},
  };
  // Left out when unknown, so the result has six or seven rows and callers cannot count on a
  // seventh.
  if (s.totalTrades) out.emplace_back("Trades", DeskFormat::whole(double(*s.totalTrades)));
  return out;
}

bool deskShowsYearRange(const StockModel& s) {
  // Strictly above: with both ends at 500 the range has no width to place a price in.
  return s.fiftyTwoWeekHigh && s.fiftyTwoWeekLow && *s.fiftyTwoWeekHigh > *s.fiftyTwoWeekLow;
}

std::vector<double> deskPriceAlertSuggestions(double price) {
  // Written as !(price > 0) so that NaN is refused as well, which price <= 0 would let through;
  // infinity is caught by the second test.
  if (!(price > 0) || !std::isfinite(price)) return {};
  // Going through the two-decimal text makes the number match what a user would read, without the
  // extra digits of the multiplication.
  return {plainParse(plainFixed(price * 1.05, 2)).value_or(0)};
}

StockModel deskPriceAlertStock(const std::string& name, const std::string& symbol, double price) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = price;
  // Falls back to the symbol so that deskStockDisplayName, which finds no company name on this
  // record, still has something to return.
  s.securityName = name.empty() ? symbol : name;
  return s;
}

}  // namespace veltaro
