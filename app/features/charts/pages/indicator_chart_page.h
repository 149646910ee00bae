#pragma once

// A stock's candles with the indicator a scanner matched on (RSI, EMA/SMA or MACD): the price
// bars and the indicator history load separately, are lined up by day, marked and explained.

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/charts/widgets/indicator_candle_chart_view.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

namespace veltaro {

class ProviderContainer;

class IndicatorChartPage : public ui::Page {
 public:
  IndicatorChartPage(std::string symbol, std::shared_ptr<const IndicatorChartConfig> config);

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

  void selectTimeframe(const std::string& timeframe);
  void selectRange(const std::string& range);
  // Loads the indicator history for the current key unless that load runs or has landed.
  void ensureIndicatorSeries();
  void openGlossary();

  const std::string& timeframe() const { return timeframe_; }
  const std::string& range() const { return range_; }
  bool loadingIndicator() const { return loadingIndicator_; }
  const std::optional<std::string>& indicatorError() const { return indicatorError_; }
  const std::string& lastRequestKey() const { return lastRequestKey_; }
  // The chart's viewport and crosshair, kept across rebuilds.
  const CandleChartViewMemory& chartMemory() const { return *chartMemory_; }
  const std::optional<rsi_filter::RsiSeriesResponse>& rsiSeries() const { return rsiSeries_; }
  const std::optional<ma_scanners::EmaSeriesResponse>& emaSeries() const { return emaSeries_; }
  const std::optional<macd_signal::MacdSeriesResponse>& macdSeries() const { return macdSeries_; }

 private:
  Gtk::Widget* body(ui::BuildContext& ctx, const std::vector<OhlcPoint>& candles);
  std::string requestKey() const;
  template <typename T>
  void landed(const std::string& key, Outcome<T> result,
              std::optional<T> IndicatorChartPage::*slot);

  std::string symbol_;
  std::shared_ptr<const IndicatorChartConfig> config_;
  std::string timeframe_ = "1D";
  std::string range_ = "3M";
  bool loadingIndicator_ = false;
  std::optional<std::string> indicatorError_;
  std::optional<ma_scanners::EmaSeriesResponse> emaSeries_;
  std::optional<macd_signal::MacdSeriesResponse> macdSeries_;
  std::optional<rsi_filter::RsiSeriesResponse> rsiSeries_;
  std::string lastRequestKey_;
  // The price request that failed and its message.
  std::optional<std::pair<PriceChartRequest, std::string>> priceError_;
  ProviderContainer* container_ = nullptr;
  ui::OverlayLayer* overlay_ = nullptr;
  // The slots the timeframe and range rows showed last (their highlights slide from there).
  std::shared_ptr<int> shownTimeframe_ = std::make_shared<int>(-1);
  std::shared_ptr<int> shownRange_ = std::make_shared<int>(-1);
  std::shared_ptr<CandleChartViewMemory> chartMemory_ = std::make_shared<CandleChartViewMemory>();
};

}  // namespace veltaro
