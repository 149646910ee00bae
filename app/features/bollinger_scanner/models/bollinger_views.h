#pragma once

// What the Bollinger scanner's screens say and colour, worked out without a display: each
// signal's title, subtitle, tone and icon, the band numbers' format, the preview's reading, the
// custom band's bounds, the count line and band summary, bar counts with their unit, where a
// price sits in its bands, the fine-tune badge, the hold chips and the empty card's one
// loosening action. Colours are named by tone.

#include <cstdint>
#include <optional>
#include <string>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"

namespace veltaro::bollinger {

enum class BollTone { brand, gain, loss, amber, info };

// The sign of a figure as it is shown with `decimals` places: 1 or -1, and 0 when it is absent
// or rounds to zero, so "0.00" never takes the gain or loss colour.
int bollShownSign(std::optional<double> value, int decimals);
// The reading panel's price. A live row shows the live quote of the stock when one is known,
// the same price as the panel's header; otherwise the reading's close when loaded, else the
// row's close.
double bollPanelPrice(bool live, std::optional<double> liveLtp, std::optional<double> readingClose,
                      double rowClose);

std::string signalTitle(const std::string& key);
std::string signalSubtitle(const std::string& key);
// The phone's colour of a signal: brand green, amber for a squeeze, loss for the lower band.
BollTone signalTone(const std::string& key);
// The desktop's: gain for breakout and bullish, loss for bearish and oversold, amber for a
// squeeze, info otherwise.
BollTone deskSignalTone(const std::string& key);
std::string signalIcon(const std::string& key);

// A band value: "—" for 0, two decimals, groups of three digits from 1000.
std::string bandNumber(double value);
// "1 stock above upper band", "12 stocks in a squeeze", ...
std::string bollResultTitle(std::int64_t count, const BollingerScanQuery& query);
// "20 · 2σ   ±1%   3+ weeks".
std::string bollResultDetail(const BollingerScanQuery& query);
// "1 day", "4 months"; live scans count days.
std::string bollCandleUnit(const BollingerScanQuery& query, std::int64_t n);
// "Daily", "Weekly", "Monthly" or the raw value.
std::string bollTimeframeLabel(const std::string& timeframe);

// Where a %B puts the price: "Above upper band", "Upper half of bands", ...
std::string bandPosition(double percentB);
// The preview's plain reading of the scanned signal with the price's place by %B ("trading
// above the upper band" from 1, the upper or lower half above 0, "trading below the lower
// band" at 0 and below).
std::string bollReading(const std::string& signalKey, double percentB);
// Why a custom band is refused ("Period must be between 5 and 200", "Multiplier must be
// between 0.5 and 4"), or none within the allowed bounds (inclusive).
std::optional<std::string> bollCustomBandRefusal(std::int64_t period, double multiplier,
                                                 const BollingerBandSettings& band);
// What the custom band sheet's fields read as: a whole period within the band's custom periods,
// a multiplier within its custom multipliers, an empty field refused too. A refused text stays
// as typed and reads as none, with the rule's line ("Enter a whole number between 5 and 200")
// for under its field; Apply waits until both are taken.
DeskNumberRead bollPeriodRead(const std::string& text, const BollingerBandSettings& band);
DeskNumberRead bollMultiplierRead(const std::string& text, const BollingerBandSettings& band);
// The fine-tune trigger's line: "Breakout · 20 · 2σ · near 1%".
std::string bollFineTuneSummary(const BollingerScanQuery& query);
// Gain from 1 up, loss at 0 and below, info between.
BollTone percentBTone(double percentB);

// The fine-tune settings in force: a band other than the standard, a proximity other than the
// default, a hold filter of a settled streak scan.
int bollFineTuneCount(const BollingerScanQuery& query, const BollingerDiscovery& discovery);
// The "Held for" chip shown selected: 0, 2 or 3.
int bollHeldChip(const BollingerScanQuery& query);

enum class BollEmptyAction { none, allStocks, allSectors, anyHold };
BollEmptyAction bollEmptyAction(const BollingerScanQuery& query);
std::string bollEmptyActionLabel(BollEmptyAction action);

// The period or multiplier a number field leads to: rounded (period) and clamped to the band
// limits; none when the field is empty or nothing changes.
std::optional<std::int64_t> bollPeriodFrom(std::optional<double> typed, std::int64_t current,
                                           const BollingerBandSettings& band);
std::optional<double> bollMultiplierFrom(std::optional<double> typed, double current,
                                         const BollingerBandSettings& band);

}  // namespace veltaro::bollinger
