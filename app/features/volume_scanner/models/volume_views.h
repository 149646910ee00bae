#pragma once

// What the volume scanner's screens show, worked out without a display: the direction words and
// tones, the view-mode segments, the texts of the cards, sheets, titles and inspector, the
// custom value fields of both layouts, the trend grid's shading, the desktop columns with their
// drop order, and where the volume bar and the history chart put their marks. Colours are named
// by tone; each layout maps tones to its own palette.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/volume_scanner/models/volume_models.h"
#include "app/features/volume_scanner/models/volume_query.h"
#include "app/features/volume_scanner/models/volume_spike_alert.h"

namespace veltaro {

struct VolumeScannerState;

// The tone of a price direction: "bullish" up, "bearish" down, anything else neutral.
enum class VolumeTone { up, down, neutral };
VolumeTone volumeDirectionTone(const std::string& direction);
// "price up", "price down" or "any direction".
std::string volumeDirectionPhrase(const std::string& direction);
// The first character upper-cased.
std::string volumeCapitalise(const std::string& text);

// The "Live", "1D", "1W", "1M" segment of a mode and query timeframe, and the mode of a segment.
int volumeSegmentOf(VolumeViewMode mode, const std::string& timeframe);
VolumeViewMode volumeModeOfSegment(int index);

// "At least 2× the 20-day average · any direction".
std::string volumeAdvancedSummary(const VolumeScanQuery& query);
// Two decimals; grouped from 1000 up (in size): 999.50, 1,234.50, -1,500.00.
std::string volumeFormatPrice(double price);
// (close − prevClose) / prevClose × 100, 0 without a previous close above 0.
double volumeChangePct(double close, double prevClose);
// "+3.25%", "-1.10%", "+0.00%".
std::string volumeChangeText(double pct);
// "3×" style text of a ratio or threshold.
std::string volumeTimes(double x);
// A ratio of 5 or more is marked hot.
bool volumeIsHot(double ratio);

// The trend grid's shading: 0.18 at a ratio of 1.5 or less up to 0.8 at 10 or more.
double volumeTrendIntensity(double ratio);
double volumeTrendAlpha(double ratio);
// The desktop heat cell's tooltip: "3× normal, price down".
std::string volumeTrendCellTooltip(const VolumeTrendCell& cell);
// The row a trend row opens when no scan result carries its symbol.
VolumeStockResult volumeStockFromTrendRow(const VolumeTrendRow& row);
// The result a tap on a trend row opens: the last listed result of its symbol, else one made
// from the row.
VolumeStockResult volumeTrendTapResult(const VolumeTrendRow& row,
                                       const std::vector<VolumeStockResult>& listed);
// The list a trend tap looks symbols up in: the period scan's results, else today's.
std::vector<VolumeStockResult> volumeTrendLookupList(const VolumeScannerState& state);

// The preview sheet's figures: the snapshot's where it has them, else the result's.
struct VolumePreviewFigures {
  double price = 0;
  double volume = 0;
  double avgVolume = 0;
  double ratio = 0;
  bool spiking = false;
};
VolumePreviewFigures volumePreviewFigures(const VolumeStockResult& result,
                                          const VolumeScanQuery& query,
                                          const VolumeSymbolSnapshot* snapshot);
// The sentence at the top of the preview.
std::string volumeReadingLine(double ratio, int period, const std::string& direction);
// "2.5× ABOVE NORMAL" or "2.5× NORMAL".
std::string volumeSpikeBadgeText(double ratio, bool spiking);

// The custom value field of the phone's advanced sheet.
struct VolumeCustomField {
  double lower = 0;
  double upper = 0;
  bool decimal = false;
  // "1.5 to 20" or "5 to 100".
  std::string rangeHint() const;
  // The text the field opens with.
  std::string seedText(double current) const;
  struct Submit {
    std::optional<double> value;  // whole for a period field
    std::optional<std::string> error;
  };
  // The value, or why it is refused: "Enter a number" for a text that is no plain decimal
  // number (an empty one, "1e1", "1,000", letters), "Must be " + the range hint outside the
  // bounds (both allowed). A period takes the nearest whole number, halves away from zero.
  Submit submit(const std::string& text) const;
};
VolumeCustomField volumeThresholdField(const VolumeBounds& bounds);
VolumeCustomField volumePeriodField(const VolumeBounds& bounds);
// Whether the query's threshold is no preset (within 1e-4) / its period is no preset.
bool volumeCustomThreshold(const VolumeDiscovery& discovery, double threshold);
bool volumeCustomPeriod(const VolumeDiscovery& discovery, int period);
// The sheets' presets, with the built-in ones when the options list none.
std::vector<double> volumeThresholdPresets(const VolumeDiscovery& discovery);
std::vector<int> volumePeriodPresets(const VolumeDiscovery& discovery);

// The desktop custom fields: a number clamped to the bounds (a period rounded first, halves
// away from zero); none for an entry that is empty or no number.
std::optional<double> volumeDeskThreshold(std::optional<double> entered, const VolumeBounds& b);
std::optional<int> volumeDeskPeriod(std::optional<double> entered, const VolumeBounds& b);
// How many of threshold, period and direction differ from the defaults.
int volumeFineTuneCount(const VolumeScanQuery& query, const VolumeBounds& bounds);
// "2×+, price up".
std::string volumeQuickScanTooltip(VolumeQuickScan scan);
// The desktop direction chip: "Up", "Down" or "Any".
std::string volumeDeskDirectionLabel(const std::string& key);

// Desktop titles: "12 stocks spiking", "1 stock spiked", "7 stocks spiked in 5 sessions",
// "0 stocks spiked lately", and the subtitle "3× · 10-day avg · price up".
std::string volumeSpikeTitle(std::size_t count, bool live);
std::string volumeTrendTitle(std::size_t count, std::size_t sessions);
std::string volumeSpikeDetail(const VolumeScanQuery& query);

// What the desktop results of a view show, by the frame's precedence.
enum class VolumeRetry { discovery, today, scan, trend };
struct VolumeDeskResults {
  std::optional<std::vector<VolumeStockResult>> rows;
  std::optional<std::vector<VolumeTrendRow>> trendRows;
  bool loading = false;
  bool refreshing = false;
  // With rows, an error is a failed reload of them: they stay, stamped `asOf`.
  std::optional<std::string> error;
  std::optional<std::chrono::system_clock::time_point> asOf;
  VolumeRetry retry = VolumeRetry::today;
};
VolumeDeskResults volumeDeskSpikeResults(const VolumeScannerState& state);
VolumeDeskResults volumeDeskTrendResults(const VolumeScannerState& state);
// The empty card's one action.
enum class VolumeEmptyAction { none, allSectors, allSpikes };
VolumeEmptyAction volumeSpikeEmptyAction(const VolumeScannerState& state);

// The desktop spike and trend columns kept at a width, in their order. Days are 0-based
// positions in the trend's days.
enum class VolumeSpikeColumn { stock, sector, close, change, ratio, volume, avgVolume };
std::vector<std::pair<VolumeSpikeColumn, int>> volumeSpikeColumnPriorities();
enum class VolumeTrendColumnKind { stock, sector, days, day };
struct VolumeTrendColumnSpec {
  VolumeTrendColumnKind kind;
  std::size_t day = 0;
};
std::vector<std::pair<VolumeTrendColumnSpec, int>> volumeTrendColumnPriorities(std::size_t days);
// The "Days" sort key: days seen first, then the combined ratio.
double volumeTrendSortKey(const VolumeTrendRow& row);
// "Mar 5", or "Mar 5, 2025" outside the current year.
std::string volumeDayLabel(Day day, Day today);

// The desktop inspector's texts.
struct VolumeFact {
  std::string label;
  std::string value;
  std::optional<VolumeTone> tone;  // none: default
  bool muted = false;
  // A change figure, coloured by its sign: neutral at 0, gain above, loss below.
  std::optional<double> change;
};
struct VolumeSpikeWhy {
  std::string title;
  std::optional<std::string> body;
  bool spiking = false;
  std::optional<VolumeTone> tone;  // none: muted
  std::vector<VolumeFact> facts;
};
VolumeSpikeWhy volumeDeskSpikeWhy(const VolumeStockResult& row, const VolumeScannerState& state);
struct VolumeTrendWhy {
  std::string title;
  std::vector<VolumeFact> facts;
};
VolumeTrendWhy volumeDeskTrendWhy(const VolumeTrendRow& row, const std::vector<Day>& days);

// The alert sheet's choices and texts.
std::string volumeAlertFmt(double value);
std::vector<double> volumeAlertMultiplierChoices(const VolumeSpikeOptions& options, double current);
std::vector<int> volumeAlertPeriodChoices(const VolumeSpikeOptions& options, int current);
std::vector<std::string> volumeAlertDirectionKeys(const VolumeSpikeOptions& options);
// "Going up", "Going down" or "Any".
std::string volumeAlertDirectionLabel(const std::string& key);
// The symbols after adding a picked one (trimmed, upper-cased; blank or listed: unchanged).
std::vector<std::string> volumeAlertAddSymbol(std::vector<std::string> symbols,
                                              const std::string& picked);
// A failure's message without a leading "Exception: ".
std::string volumeCleanError(const std::string& text);

// Where the volume bar puts its marks on a w × h track.
struct VolumeBarMarks {
  double scaleTop = 1;
  std::optional<double> barWidth;  // none: no bar (1 px or less)
  std::optional<double> markerX;   // none: no average marker
};
VolumeBarMarks volumeBarMarks(double volume, double average, double w);

// Where the history chart puts its columns and average line on a w × h canvas.
struct VolumeChartColumn {
  double x = 0;
  double top = 0;
  double width = 0;
  VolumeTone tone = VolumeTone::neutral;
  bool last = false;
};
struct VolumeChartMarks {
  bool drawn = false;  // false: nothing at all, not even the axis
  double scaleTop = 0;
  double axisY = 0;
  double radius = 0;
  std::vector<VolumeChartColumn> columns;
  std::vector<std::pair<double, double>> average;  // the line's points, in order
};
VolumeChartMarks volumeChartMarks(const std::vector<VolumeSeriesPoint>& points, double threshold,
                                  double w, double h);

}  // namespace veltaro
