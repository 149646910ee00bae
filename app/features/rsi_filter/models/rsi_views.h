#pragma once

// What the RSI filter's screens say and colour, worked out without a display: the colour and
// word of an RSI value, the zone marks, the count line, the crossing and sort labels, the empty
// card's wording (which names the filter the relax action drops), the custom range's From/To
// rule, the controls' words, the settled gauge's reading and the facts that decide the desktop
// table's columns. Colours are named by tone; the screens map tones to the theme.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/ma_scanners/models/rsi_filter_models.h"

namespace veltaro::rsi_filter {

enum class RsiTone { gain, loss, info, amber, brand, tertiary };

// Above 70 loss, from 50 amber, from 30 info, else (also no number) gain.
RsiTone rsiTone(double rsi);
// "Overbought", "Strong", "Weak" or "Oversold", on the same bounds.
std::string rsiZoneWord(double rsi);
RsiTone zoneTone(const std::string& zoneKey);
std::string zoneIcon(const std::string& zoneKey);
// The icon of a zone in the inspector (no zone: "activity").
std::string zoneReadingIcon(const RsiZone* zone);
RsiTone divergenceTone(const std::optional<std::string>& key);
std::string divergenceIcon(const std::optional<std::string>& key);
// "bullish_divergence" reads "Bullish Divergence"; none "No divergence preference".
std::string prettyKey(const std::optional<std::string>& key);
// The first offered zone whose bounds hold the value.
const RsiZone* zoneHolding(const RsiDiscovery* discovery, double rsi);

// "3 stocks crossed back above 30", "1 oversold stock", "5 stocks, RSI 20 to 40", ...
std::string rsiResultTitle(std::int64_t count, const RsiScanQuery& query,
                           const RsiDiscovery* discovery);
// "Below 30", "Back above 30", "Above 70", "Back below 70", else the crossing's short label.
std::string rsiCrossLabel(const RsiCrossing& crossing);
// "Lowest RSI", "Highest RSI", ...
std::string rsiSortLabel(RsiSort sort);
// A timeframe pill's label: the key with its first character upper-cased ("daily" reads
// "Daily"; "1W" and the empty key stay as they are).
std::string rsiTimeframeLabel(const std::string& key);
// A zone tile's headline: "RSI > 70", "RSI 50-70", "RSI 30-50", "RSI < 30", else "RSI " and the
// zone's range label.
std::string rsiZoneHeadline(const RsiZone& zone);
// Under a period choice: "Short-term" (9), "Standard default" (14), "Medium-term" (21),
// "Long-term" (50), else "RSI lookback".
std::string rsiPeriodSubtitle(std::int64_t period);
// The advanced trigger's line: "RSI 14 · daily · range 30–70 · divergence · min volume", the
// parts that are set.
std::string rsiAdvancedSummary(const RsiScanQuery& query);
// The zone gauge of a settled scan: where its needle points, what it reads under the number and
// the needle's tone (a custom range: its middle, "RSI 30-70", brand; a zone: its middle, its
// name, its tone; no zone: 50 and "Select zone").
struct RsiGaugeReading {
  double value = 50;
  std::string label;
  RsiTone tone = RsiTone::brand;
};
RsiGaugeReading rsiGauge(const RsiDiscovery* discovery, const RsiScanQuery& query);
// A move of RSI rounded to one decimal: "flat" at 0.0, else its size with one decimal; `up`
// tells the direction.
struct RsiChangeMark {
  std::string text;
  bool flat = false;
  bool up = false;
};
RsiChangeMark rsiChangeMark(double change);

struct RsiEmptyCopy {
  std::string icon;
  std::string title;
  std::string message;
  std::string action;
  std::optional<std::string> hint;
};
// The empty card for the query; its action names the step relaxNarrowestFilter takes.
RsiEmptyCopy rsiEmptyCopy(const RsiScanQuery& query, const RsiDiscovery* discovery);
// The desktop's shorter action label ("All stocks" for "Show all stocks", ...).
std::string rsiDeskEmptyAction(const std::string& phoneAction);

// The custom range after a new From (empty counts as 0) or To (empty counts as 100); the other
// bound stays as it is. The fields refuse a bound outside 0..100 or past the other one, so neither
// bound is ever clamped or moved by the other.
std::pair<double, double> rsiRangeWithFrom(std::optional<double> from, double max);
std::pair<double, double> rsiRangeWithTo(double min, std::optional<double> to);

// What the rows hold that decides the desktop columns.
struct RsiRowFacts {
  bool live = false;        // a row has a previous RSI or a price
  bool manyZones = false;   // the rows' zone words take more than one value
  bool divergence = false;  // a row has a divergence
};
RsiRowFacts rsiRowFacts(const std::vector<RsiStockResult>& rows);

// The desktop table's columns, in order, with their drop priority, for the facts of the rows.
struct RsiColumnSpec {
  std::string label;
  double width = 0;  // 0: flexible
  int priority = 0;
};
std::vector<RsiColumnSpec> rsiColumnSpecs(const RsiRowFacts& facts, std::int64_t period);

}  // namespace veltaro::rsi_filter
