#pragma once

// The daily candles a smart-money chart draws: the last 90 daily bars of a stock, fetched once
// per symbol and kept for three minutes from the first request whether or not a screen watches
// them; after that they go once nothing watches them. A failure is kept the same way.

#include <string>

#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/swing/notifiers/swing_notifier.h"

namespace veltaro {

class SmcCandleNotifier : public Notifier<AsyncValue<OhlcSeries>> {
 public:
  static constexpr int kBars = 90;
  explicit SmcCandleNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<OhlcSeries> build() override;

 private:
  std::string symbol_;
  SwingKeepAlive keepAlive_;
};

extern const NotifierProviderFamily<SmcCandleNotifier, std::string> smcCandleProvider;

}  // namespace veltaro
