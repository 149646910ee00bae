#pragma once

// The plain-language reading of the indicator chart (the status banner and the why-matched
// card) and the glossary of its marks, worked out from the aligned indicator records.

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/indicator_series.h"

namespace veltaro {

struct BeginnerCopy {
  std::string tone;  // "bullish", "bearish" or "neutral"
  std::string headline;
  std::string whyTitle;
  std::string whyBody;
  bool operator==(const BeginnerCopy&) const = default;
};

BeginnerCopy rsiCopyFor(const IndicatorChartConfigRsi& config,
                        const std::vector<RsiSeriesPoint>& points);
BeginnerCopy macdCopyFor(const std::vector<MacdCrossEvent>& crosses,
                         const std::vector<MacdSeriesPoint>& points);
BeginnerCopy emaCopyFor(const IndicatorChartConfigEma& config,
                        const std::vector<EmaCrossEvent>& crosses, std::optional<double> lastPrice,
                        const std::vector<EmaSeriesPoint>& points);

// "EMA 9", "EMA 21", and the configuration's short label ("EMA 9/21 crossover").
std::string emaFastLabel(const IndicatorChartConfigEma& config);
std::string emaSlowLabel(const IndicatorChartConfigEma& config);
std::string emaShortLabel(const IndicatorChartConfigEma& config);

struct GlossaryEntry {
  std::string title;
  Color color;
  std::string icon;  // a line-icon name
  std::string body;
};

// The candle entry, then the entries of the configuration's indicator.
std::vector<GlossaryEntry> entriesFor(const IndicatorChartConfig& config);

}  // namespace veltaro
