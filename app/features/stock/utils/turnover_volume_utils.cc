/*
 * Turns stocks into rows of ready text for the three leader lists. One shared template builds each
 * row, and the public list methods differ in the figure they format as its value. The order and
 * length of the input are kept, since nothing here sorts or cuts.
 */
#include "app/features/stock/utils/turnover_volume_utils.h"

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

template <typename ValueText>
std::vector<TurnoverListItem> toItems(const std::vector<StockModel>& stocks, ValueText value) {
  std::vector<TurnoverListItem> items;
  items.reserve(stocks.size());
  for (const auto& s : stocks) {
    // A change of 0 counts as positive, in step with the "+" that formatPercent gives it.
    items.push_back({s.symbol, value(s), TurnoverVolumeUtils::formatPercent(s.changePercent),
                     TurnoverVolumeUtils::formatPrice(s.ltp), s.changePercent >= 0});
  }
  return items;
}

}  // namespace

std::string TurnoverVolumeUtils::formatVolume(std::int64_t volume) {
  const auto v = static_cast<double>(volume);
  // Tested from the largest unit down, so the first hit decides: 250000 misses the first limit,
  // passes the second and gives "2.50L".
  if (volume >= 10000000) return toFixed(v / 1e7, 2) + "Cr";
  if (volume >= 100000) return toFixed(v / 1e5, 2) + "L";
  if (volume >= 1000) return toFixed(v / 1e3, 2) + "K";
  return groupIndian(volume);
}

std::string TurnoverVolumeUtils::formatTurnover(double t) {
  if (t >= 1e7) return toFixed(t / 1e7, 2) + "Cr";
  if (t >= 1e5) return toFixed(t / 1e5, 2) + "L";
  if (t >= 1e3) return toFixed(t / 1e3, 2) + "K";
  return toFixed(t, 0);
}

std::string TurnoverVolumeUtils::formatPercent(double p) {
  return (p >= 0 ? "+" : "") + toFixed(p, 2) + "%";
}

std::string TurnoverVolumeUtils::formatPrice(double price) {
  return toFixed(price, 2);
}

std::vector<TradedItem> TurnoverVolumeUtils::toTradedItems(const std::vector<StockModel>& stocks) {
  // A stock without a trade count is listed with a count of 0 and not left out.
  return toItems(stocks,
                 [](const StockModel& s) { return formatVolume(s.totalTrades.value_or(0)); });
}

std::vector<VolumeItem> TurnoverVolumeUtils::toVolumeItems(const std::vector<StockModel>& stocks) {
  return toItems(stocks, [](const StockModel& s) { return formatVolume(s.totalTradeQuantity); });
}

std::vector<TurnoverItem> TurnoverVolumeUtils::toTurnoverItems(
    const std::vector<StockModel>& stocks) {
  return toItems(stocks, [](const StockModel& s) { return formatTurnover(s.totalTradeValue); });
}

}  // namespace veltaro
