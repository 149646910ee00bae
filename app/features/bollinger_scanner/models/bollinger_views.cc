/*
 * Turns a scan query, a signal key or a band figure into the words, tones and small choices the
 * scanner shows. The functions hold no state and depend only on their arguments. Signal keys are
 * matched by exact text, and an unknown key gets a general answer and never an error. The count
 * line, the band summary and the fine-tune badge all read the same BollingerScanQuery, so each
 * first asks whether the scan is live, because hold lengths count for settled scans and crossings
 * for live ones.
 */
#include "app/features/bollinger_scanner/models/bollinger_views.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltaro::bollinger {

// Scales and rounds as the display does, then takes the sign of the result. With two decimals,
// -0.004 becomes -0.4 and rounds to zero, so the answer is 0, while -0.006 becomes -0.6, rounds to
// -1 and gives -1. NaN and infinity count as absent.
int bollShownSign(std::optional<double> value, int decimals) {
  if (!value || !std::isfinite(*value)) return 0;
  const double scale = std::pow(10.0, decimals);
  const double shown = std::round(*value * scale);
  return shown > 0 ? 1 : shown < 0 ? -1 : 0;
}

double bollPanelPrice(bool live, std::optional<double> liveLtp, std::optional<double> readingClose,
                      double rowClose) {
  // A quote of zero or less counts as no quote, and the price falls through to the reading's
  // close.
  if (live && liveLtp && *liveLtp > 0) return *liveLtp;
  return readingClose.value_or(rowClose);
}

std::string signalTitle(const std::string& key) {
  if (key == "breakout") return "Breakout";
  if (key == "bullish") return "Bullish";
  if (key == "squeeze") return "Squeeze";
  if (key == "cross") return "Mid cross";
  if (key == "bearish") return "Bearish";
  if (key == "oversold") return "Oversold";
  std::string t = key;
  // The cast to unsigned char is needed because toupper is undefined for a negative char, which a
  // key outside ASCII can hold. An unknown key "gap" comes out as "Gap".
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

std::string signalSubtitle(const std::string& key) {
  if (key == "breakout") return "Closed above the upper band";
  if (key == "bullish") return "Pressing near the upper band";
  if (key == "squeeze") return "Bands pinched tight";
  if (key == "cross") return "Crossing the middle band";
  if (key == "bearish") return "Pressing near the lower band";
  if (key == "oversold") return "Closed below the lower band";
  // An unknown key has no subtitle, so a caller has to cope with an empty string.
  return {};
}

BollTone signalTone(const std::string& key) {
  if (key == "squeeze") return BollTone::amber;
  if (key == "bearish" || key == "oversold") return BollTone::loss;
  return BollTone::brand;
}

BollTone deskSignalTone(const std::string& key) {
  if (key == "breakout" || key == "bullish") return BollTone::gain;
  if (key == "bearish" || key == "oversold") return BollTone::loss;
  if (key == "squeeze") return BollTone::amber;
  return BollTone::info;
}

std::string signalIcon(const std::string& key) {
  if (key == "breakout") return "arrow-up-right";
  if (key == "bullish") return "trending-up";
  if (key == "squeeze") return "minimize-2";
  if (key == "cross") return "arrow-up-down";
  if (key == "bearish") return "trending-down";
  if (key == "oversold") return "arrow-down-right";
  return "activity";
}

// Works on the absolute value and puts the minus sign back at the end, so the grouping never
// counts the sign as a digit.
std::string bandNumber(double value) {
  if (value == 0) return "\u2014";
  std::string digits = plainFixed(std::fabs(value), 2);
  if (std::fabs(value) >= 1000) {
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // A comma goes in wherever the digits still to come are a multiple of three. For "1234567"
      // that is before index 1 (six left) and index 4 (three left), giving "1,234,567". The test
      // on i keeps a comma from leading a number such as "123456".
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
      grouped += whole[i];
    }
    digits = grouped + digits.substr(dot);
  }
  return (value < 0 ? "-" : "") + digits;
}

std::string bollCandleUnit(const BollingerScanQuery& q, std::int64_t n) {
  std::string unit = "day";
  // The timeframe sets the unit for settled scans alone, so a live scan left on "1W" still counts
  // days.
  if (!q.isLive && q.timeframe == "1W") unit = "week";
  if (!q.isLive && q.timeframe == "1M") unit = "month";
  if (n == 1) return "1 " + unit;
  return std::to_string(n) + " " + unit + "s";
}

std::string bollResultTitle(std::int64_t count, const BollingerScanQuery& q) {
  const std::string n = count == 1 ? "1 stock" : std::to_string(count) + " stocks";
  // A live crossing is worded ahead of the signal, as it says more exactly what the rows have in
  // common. A settled scan skips this block even if a crossing key is still set.
  if (q.isLive && q.crossingKey && !q.crossingKey->empty()) {
    if (*q.crossingKey == "into_breakout") return n + " broke above upper band";
    if (*q.crossingKey == "into_oversold") return n + " fell below lower band";
    return n + " crossed a band";
  }
  const std::string& s = q.signalKey;
  if (s == "breakout") return n + (q.isLive ? " above upper band" : " closed above upper band");
  if (s == "bullish") return n + " near upper band";
  if (s == "squeeze") return n + " in a squeeze";
  if (s == "cross") return n + " crossing middle band";
  if (s == "bearish") return n + " near lower band";
  if (s == "oversold") return n + (q.isLive ? " below lower band" : " closed below lower band");
  return n;
}

std::string bollResultDetail(const BollingerScanQuery& q) {
  std::string out = std::to_string(q.period) + " \u00b7 " + trimDecimal(q.multiplier) + "\u03c3";
  // Proximity is shown just for the two signals that are about being near a band.
  if (q.signalKey == "bullish" || q.signalKey == "bearish") {
    out += "   \u00b1" + trimDecimal(q.proximity) + "%";
  }
  if (!q.isLive && q.supportsStreak() && q.minHoldDays && *q.minHoldDays > 1) {
    // Asking for two units gets the plural, "2 weeks", and the text after the space is the bare
    // "weeks". A minimum of 3 then reads "3+ weeks". The count is above 1 here, so the plural is
    // right.
    const std::string unit = bollCandleUnit(q, 2);
    out += "   " + std::to_string(*q.minHoldDays) + "+ " + unit.substr(unit.find(' ') + 1);
  }
  return out;
}

std::string bollTimeframeLabel(const std::string& t) {
  if (t == "1D") return "Daily";
  if (t == "1W") return "Weekly";
  if (t == "1M") return "Monthly";
  return t;
}

// A price exactly on a band counts as inside: 1 gives the upper half and 0 the lower half. The
// middle band, 0.5, belongs to the upper half.
std::string bandPosition(double b) {
  if (b > 1) return "Above upper band";
  if (b >= 0.5) return "Upper half of bands";
  if (b >= 0) return "Lower half of bands";
  return "Below lower band";
}

std::string bollReading(const std::string& key, double b) {
  // Unlike bandPosition, exactly 1 reads as above the upper band and exactly 0 as below the lower,
  // the same cut-offs as percentBTone, so the sentence and its colour agree.
  const std::string place = b >= 1     ? "trading above the upper band"
                            : b >= 0.5 ? "in the upper half of its bands"
                            : b > 0    ? "in the lower half of its bands"
                                       : "trading below the lower band";
  const std::string pb = plainFixed(b, 2);
  if (key == "breakout") {
    return "This stock closed above the upper band. That is a strong upside push. %B of " + pb +
           " confirms it's " + place + ".";
  }
  if (key == "bullish") {
    return "Price is pressing near the upper band (" + place +
           "). Momentum is leaning up, but one touch alone is not a buy signal.";
  }
  if (key == "squeeze") {
    return "The bands are pinched tight here. This is a quiet stretch that often comes before a "
           "bigger move. Watch which way it breaks.";
  }
  if (key == "cross") {
    return "Price is crossing the middle band (the average). That can hint at a trend shift. "
           "Check the chart before you act.";
  }
  if (key == "bearish") {
    return "Price is pressing near the lower band (" + place +
           "). Momentum is leaning down. One touch alone is not a sell signal.";
  }
  if (key == "oversold") {
    return "This stock closed below the lower band. That is a sharp drop. %B of " + pb +
           " shows it's " + place + ".";
  }
  return "%B of " + pb + " tells you where price sits: 0 is the lower band, 1 is the upper band.";
}

// The period is checked first, so when both values are out of bounds only the period's message is
// given.
std::optional<std::string> bollCustomBandRefusal(std::int64_t period, double multiplier,
                                                 const BollingerBandSettings& band) {
  if (period < band.minPeriod || period > band.maxPeriod) {
    return "Period must be between " + std::to_string(band.minPeriod) + " and " +
           std::to_string(band.maxPeriod);
  }
  if (multiplier < band.minMultiplier || multiplier > band.maxMultiplier) {
    return "Multiplier must be between " + trimDecimal(band.minMultiplier) + " and " +
           trimDecimal(band.maxMultiplier);
  }
  return std::nullopt;
}

// The rule leaves the decimal option unset, unlike the multiplier's, so a period has to be a whole
// number.
DeskNumberRead bollPeriodRead(const std::string& text, const BollingerBandSettings& band) {
  return deskNumberRead(text, {.min = static_cast<double>(band.minPeriod),
                               .max = static_cast<double>(band.maxPeriod),
                               .required = true});
}

DeskNumberRead bollMultiplierRead(const std::string& text, const BollingerBandSettings& band) {
  return deskNumberRead(
      text,
      {.decimal = true, .min = band.minMultiplier, .max = band.maxMultiplier, .required = true});
}

std::string bollFineTuneSummary(const BollingerScanQuery& q) {
  return signalTitle(q.signalKey) + " \u00b7 " + std::to_string(q.period) + " \u00b7 " +
         trimDecimal(q.multiplier) + "\u03c3 \u00b7 near " + trimDecimal(q.proximity) + "%";
}

BollTone percentBTone(double b) {
  if (b >= 1) return BollTone::gain;
  if (b <= 0) return BollTone::loss;
  return BollTone::info;
}

// Adds one for each kind of setting in force, so the result runs from 0 to 3. Period and
// multiplier count together: a settled breakout scan with a 50-bar band, the default proximity and
// a hold of 3 gives 2.
int bollFineTuneCount(const BollingerScanQuery& q, const BollingerDiscovery& d) {
  int n = 0;
  if (!d.bandSettings.isStandard(q.period, q.multiplier)) ++n;
  if (q.proximity != d.proximity.defaultValue) ++n;
  // A hold of 1 filters nothing out, so it isn't counted. The live and streak tests keep a hold
  // length that doesn't apply to the scan out of the badge.
  if (!q.isLive && q.supportsStreak() && q.minHoldDays && *q.minHoldDays > 1) ++n;
  return n;
}

int bollHeldChip(const BollingerScanQuery& q) {
  if (!q.minHoldDays || *q.minHoldDays <= 1) return 0;
  // Any hold longer than 2 selects the last chip, so a minimum of 5 shows as 3.
  return *q.minHoldDays == 2 ? 2 : 3;
}

// Offers one action at a time in a fixed order: crossing, sector, then hold. A live scan with both
// a crossing and a sector gets "All stocks" first, and the sector is offered once the crossing has
// been cleared.
BollEmptyAction bollEmptyAction(const BollingerScanQuery& q) {
  if (q.isLive && q.crossingKey) return BollEmptyAction::allStocks;
  if (q.sector) return BollEmptyAction::allSectors;
  if (!q.isLive && q.minHoldDays && *q.minHoldDays >= 2) return BollEmptyAction::anyHold;
  return BollEmptyAction::none;
}

std::string bollEmptyActionLabel(BollEmptyAction a) {
  switch (a) {
    case BollEmptyAction::allStocks:
      return "All stocks";
    case BollEmptyAction::allSectors:
      return "All sectors";
    case BollEmptyAction::anyHold:
      return "Any hold";
    case BollEmptyAction::none:
      break;
  }
  return {};
}

std::optional<std::int64_t> bollPeriodFrom(std::optional<double> typed, std::int64_t current,
                                           const BollingerBandSettings& band) {
  // NaN and infinity have to be turned away before llround, whose result for them is unspecified.
  if (!typed || !std::isfinite(*typed)) return std::nullopt;
  // Rounds before clamping. With limits of 5 to 200, 20.5 gives 21 and 250 gives 200. The
  // comparison with the current period comes last, so typing 250 while already at 200 counts as no
  // change. std::clamp needs the minimum to be no greater than the maximum.
  const auto p =
      std::clamp(static_cast<std::int64_t>(std::llround(*typed)), band.minPeriod, band.maxPeriod);
  if (p == current) return std::nullopt;
  return p;
}

std::optional<double> bollMultiplierFrom(std::optional<double> typed, double current,
                                         const BollingerBandSettings& band) {
  if (!typed || !std::isfinite(*typed)) return std::nullopt;
  const double m = std::clamp(*typed, band.minMultiplier, band.maxMultiplier);
  // Multipliers are compared with a tolerance, so a tiny floating-point difference doesn't count
  // as a new setting. A typed 2.00005 against a current 2 gives none.
  if (std::fabs(m - current) < 0.0001) return std::nullopt;
  return m;
}

}  // namespace veltaro::bollinger
