#pragma once

// What the stock screen's live parts watch: the stock record with the live row laid over it,
// and the market's status. Both are derived values, so a push tells their watchers only when
// what they give changed.

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/features/charts/models/candle.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The stock a screen shows: no `detail` gives `live`; no `live`, or a live price not above 0, gives
// `detail`; otherwise the detail with the live quote laid over it.
std::optional<StockModel> mergeLiveStock(const std::optional<StockModel>& detail,
                                         const std::optional<StockModel>& live);

// The stock the screen shows: the record loaded for the symbol with the live row of the stock
// list laid over it (its price, change and day figures), followed through every push; the live
// row alone until the record is loaded; none while neither is known. Released when nothing
// reads it.
extern const ProviderFamily<std::optional<StockModel>, std::string> stockLiveRecordProvider;

// What a price chart reads of the stock beside its bars: the previous close (the 1D reference
// line) and the direction of the day's change (the 1D line's colour: 1 up, -1 down, 0 flat).
// A push that moves the price the same way tells nothing.
struct StockChartQuote {
  double previousClose = 0;
  int direction = 0;
  bool operator==(const StockChartQuote&) const = default;
};
extern const ProviderFamily<StockChartQuote, std::string> stockChartQuoteProvider;

// What a candle chart's frame shows of the symbol's candle state: loading, failed or empty, or
// bars, and the bars' timeframe. A live tick that folds a price into the last bar leaves it as it
// was (the bars reach the chart shown in place).
struct StockCandleFrame {
  enum class Kind { loading, failed, empty, bars };
  Kind kind = Kind::loading;
  CandleTimeframe timeframe = CandleTimeframe::oneDay;
  bool isLoading = false;
  bool operator==(const StockCandleFrame&) const = default;
};
extern const ProviderFamily<StockCandleFrame, std::string> stockCandleFrameProvider;

// The market as the stock screen's panels show it: unknown until the first summary, then open
// or closed (open only when the summary's status is "open").
enum class StockMarketPhase { unknown, closed, open };
extern const Provider<StockMarketPhase> stockMarketPhaseProvider;

// The day part of a market summary's "as of" label: the label without its trailing clock.
std::string marketDayOfAsOf(const std::string& asOf);

// The day of the market summary's "as of" label (`marketDayOfAsOf`); "" until the first
// summary. It changes once a day, not with every push's clock.
extern const Provider<std::string> stockMarketDayProvider;

}  // namespace veltaro
