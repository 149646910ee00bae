/*
 * Lays the live list row over the loaded stock record and narrows the result, the candle state and
 * the market summary into small values for the stock screen. stockLiveRecordProvider joins the two
 * stock sources through mergeLiveStock, and stockChartQuoteProvider reads that merged record
 * rather than either source. The candle frame, the market phase and the market day each derive
 * from one other provider. Nothing is stored here: each value is worked out again from what its
 * provider watches, and the providers are released when unused.
 */
#include "app/features/stock_detail/repositories/live_stock_record.h"

#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"

namespace veltaro {

// The detail is the base and live fields replace it one by one, each under its own test, so a
// sparse live row cannot blank out figures the detail already has.
std::optional<StockModel> mergeLiveStock(const std::optional<StockModel>& detail,
                                         const std::optional<StockModel>& live) {
  if (!detail) return live;
  // Written as a negated "above 0" so that a NaN price is turned away too; "ltp <= 0" would let it
  // through.
  if (!live || !(live->ltp > 0)) return detail;
  StockModel out = *detail;
  // Price, change and percent move together without tests of their own, because 0 and negative
  // changes are real values. They rest on the price test above.
  out.ltp = live->ltp;
  out.change = live->change;
  out.changePercent = live->changePercent;
  // For these figures 0 counts as not given: a live high of 0 over a detail high of 512 keeps 512,
  // while a live high of 515 replaces it.
  auto positive = [](double liveValue, double own) { return liveValue > 0 ? liveValue : own; };
  out.highPrice = positive(live->highPrice, detail->highPrice);
  out.lowPrice = positive(live->lowPrice, detail->lowPrice);
  out.openPrice = positive(live->openPrice, detail->openPrice);
  out.previousClose = positive(live->previousClose, detail->previousClose);
  out.totalTradeValue = positive(live->totalTradeValue, detail->totalTradeValue);
  if (live->totalTradeQuantity >= 1) out.totalTradeQuantity = live->totalTradeQuantity;
  if (live->closePrice) out.closePrice = live->closePrice;
  if (live->totalTrades) out.totalTrades = live->totalTrades;
  if (live->fiftyTwoWeekHigh) out.fiftyTwoWeekHigh = live->fiftyTwoWeekHigh;
  if (live->fiftyTwoWeekLow) out.fiftyTwoWeekLow = live->fiftyTwoWeekLow;
  if (live->businessDate) out.businessDate = live->businessDate;
  return out;
}

const ProviderFamily<std::optional<StockModel>, std::string> stockLiveRecordProvider(
    "stockLiveRecordProvider",
    [](Ref& ref, const std::string& symbol) -> std::optional<StockModel> {
      const auto& loaded = ref.watch(stockDetailProvider(symbol));
      const std::optional<StockModel>& live = ref.watch(deskLiveStockProvider(symbol));
      // There are two levels of absence here: a null pointer while no record is held, and a held
      // value that is itself empty. Both reach the merge as no detail, which leaves the live row
      // alone.
      const std::optional<StockModel>* record = loaded.data();
      return mergeLiveStock(record != nullptr ? *record : std::nullopt, live);
    },
    {.autoDispose = true});

const ProviderFamily<StockChartQuote, std::string> stockChartQuoteProvider(
    "stockChartQuoteProvider",
    [](Ref& ref, const std::string& symbol) {
      const std::optional<StockModel>& stock = ref.watch(stockLiveRecordProvider(symbol));
      if (!stock) return StockChartQuote{};
      // Only the sign of the change is kept, so a move from 4.5 to 6 gives direction 1 both times
      // and the quotes compare equal while previousClose stands.
      return StockChartQuote{.previousClose = stock->previousClose,
                             .direction = stock->change > 0   ? 1
                                          : stock->change < 0 ? -1
                                                              : 0};
    },
    {.autoDispose = true});

const ProviderFamily<StockCandleFrame, std::string> stockCandleFrameProvider(
    "stockCandleFrameProvider",
    [](Ref& ref, const std::string& symbol) {
      const CandleChartState& state = ref.watch(candleChartProvider(symbol));
      using Kind = StockCandleFrame::Kind;
      // Bars in hand win over both flags, so a reload or a failure with bars present stays "bars".
      // Without bars, loading is tested before the error, so a retry after a failure shows as
      // loading.
      const Kind kind = state.isLoading && !state.hasData() ? Kind::loading
                        : state.error && !state.hasData()   ? Kind::failed
                        : !state.hasData()                  ? Kind::empty
                                                            : Kind::bars;
      return StockCandleFrame{
          .kind = kind, .timeframe = state.timeframe, .isLoading = state.isLoading};
    },
    {.autoDispose = true});

const Provider<StockMarketPhase> stockMarketPhaseProvider(
    "stockMarketPhaseProvider",
    [](Ref& ref) {
      const std::optional<MarketSummary>& summary = ref.watch(marketSummaryStreamProvider);
      if (!summary) return StockMarketPhase::unknown;
      return isMarketOpen(summary) ? StockMarketPhase::open : StockMarketPhase::closed;
    },
    {.autoDispose = true});

std::string marketDayOfAsOf(const std::string& asOf) {
  // "Tue, Jan 15, 2:15 PM" while open, "Tue, Jan 15" (with ", 2026" outside this year) when not.
  // A stamp written as a date and time ("2026-12-29 11:00:05", "2026-12-29T11:00:05+05:45")
  // keeps its date.
  const auto digit = [&](std::size_t i) { return asOf[i] >= '0' && asOf[i] <= '9'; };
  // The length test comes first because digit() indexes without a check. Only the shape is tested,
  // not whether the month or day exists. These stamps must be caught here, as they have no AM or
  // PM and would otherwise be returned with their time.
  if (asOf.size() >= 10 && digit(0) && digit(1) && digit(2) && digit(3) && asOf[4] == '-' &&
      digit(5) && digit(6) && asOf[7] == '-' && digit(8) && digit(9)) {
    return asOf.substr(0, 10);
  }
  // Without this test a label that has no clock would lose its date: "Tue, Jan 15" would be cut at
  // its last comma to "Tue".
  const bool clock = asOf.size() > 3 && (asOf.ends_with(" AM") || asOf.ends_with(" PM"));
  if (!clock) return asOf;
  // The last comma is the one before the clock: in "Tue, Jan 15, 2:15 PM" it is at index 11, which
  // leaves "Tue, Jan 15". A bare "2:15 PM" has no comma and comes back whole.
  const auto comma = asOf.rfind(", ");
  return comma == std::string::npos ? asOf : asOf.substr(0, comma);
}

const Provider<std::string> stockMarketDayProvider("stockMarketDayProvider",
                                                   [](Ref& ref) {
                                                     const std::optional<MarketSummary>& summary =
                                                         ref.watch(marketSummaryStreamProvider);
                                                     // A summary that carries no label gives the same
                                                     // empty day as no summary at all.
                                                     if (!summary || !summary->asOf)
                                                       return std::string();
                                                     return marketDayOfAsOf(*summary->asOf);
                                                   },
                                                   {.autoDispose = true});

}  // namespace veltaro
