#pragma once

// What the fundamental scanner's screens say and decide without a display: the quick-scan
// presets and which one the query matches, the fine-tune summary, the range sheet's opening
// metric, preset ranges, field texts and save rule, the preview's reading sentence and filing
// label, the results header and notices, and the desktop labels, value texts, column plan,
// range labels, count line and banner. Colours are named by tone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/fundamental_scanner/models/fundamental_models.h"

namespace veltaro::fundamental {

struct FundamentalScannerState;

enum class FundTone { brand, info, accent, amber };

struct ScannerPreset {
  std::string key;
  std::string label;
  std::string icon;
  FundTone tone = FundTone::brand;
  FundamentalScanQuery query;
  std::vector<std::string> visibleMetrics;
};
const std::vector<ScannerPreset>& scannerPresets();
const ScannerPreset* presetByKey(const std::string& key);

// Same sector, sort, direction and ranges (the limit and the ranges' order do not count).
bool sameRanges(const FundamentalRanges& a, const FundamentalRanges& b);
bool sameQuery(const FundamentalScanQuery& a, const FundamentalScanQuery& b);
// The first preset whose query is the same as `query`.
std::optional<std::string> selectedPresetKey(const FundamentalScanQuery& query);

// "Bank", "Dev Bank", ...; any other sector unchanged.
std::string shortSectorBadge(const std::string& sector);
// "Market Cap · highest first", "PE Ratio · lowest first · 1 filter".
std::string fineTuneSummary(const FundamentalScanQuery& query);

// --- Range sheet
struct RangePreset {
  std::string label;
  FundamentalRange range;
};
const std::vector<RangePreset>& presetsFor(const std::string& metric);
// None gives "", a whole number no decimals, else the shortest form that reads back the same.
std::string textFor(std::optional<double> value);
// The metric the range sheet opens on: the first ranged metric, else the first range metric
// offered, else "eps".
std::string rangeSheetOpeningMetric(const FundamentalRanges& ranges,
                                    const FundamentalDiscovery& discovery);
// "Unit: Rs" for the rupee metrics, else "Unit: value".
std::string rangeUnitNote(const std::string& metric);
struct RangeSheetResult {
  bool clear = false;
  std::string metric;
  FundamentalRange range;
  bool operator==(const RangeSheetResult&) const = default;
};
// The rule of the range sheet's Min and Max fields: any number, signed, with decimals (a loss
// makes an EPS or a net profit negative). A text it refuses stays as typed, with the rule's line
// under the field.
DeskNumberRule rangeFieldRule();
// The line under a range field holding `text`: the rule's when it refuses the text, else "".
std::string rangeFieldLine(const std::string& text);
// "Save range": the two field texts as bounds (blank: no bound), swapped when the minimum is
// above the maximum; neither bound clears the metric. None while either text is refused: the
// sheet cannot save until it is mended.
std::optional<RangeSheetResult> rangeSheetSave(const std::string& metric,
                                               const std::string& minText,
                                               const std::string& maxText);

// --- Preview
std::string readingText(const FundamentalStock& stock);
// "EPS: Q2 2081/82" + separator + "NP: Q2 2081/82"; "Latest filing data" without any.
std::string filingLabel(const FundamentalStock& stock, const std::string& separator = " · ");

// --- Phone results
// "3 of 50 shown" while searching, else "212 matching".
std::string resultsHeaderText(const FundamentalScannerState& state);
// "1 stocks hidden because no filings are available yet."; none for 0.
std::optional<std::string> hiddenNoFilingNotice(std::int64_t count);
// "fundamental-results-50-mcap-desc".
std::string resultsKey(const FundamentalScannerState& state);
// offset + position in the full results + 1; none when the symbol is not there.
std::optional<std::int64_t> rankOf(const FundamentalScanResponse& response,
                                   const std::string& symbol);
// `No match for "XYZ"`.
std::string noMatchTitle(const std::string& search);
// The sort pill: "MCap ↓", "PE ↑".
std::string sortPillText(const FundamentalScanQuery& query);
// A card's value colour: loss for a negative eps or net profit, brand for eps, net profit and
// market cap, none (primary text) otherwise.
enum class FundValueTone { primary, brand, loss };
FundValueTone cardValueTone(const std::string& metric, std::optional<double> value);

// --- Desktop
std::string fundLabel(const std::string& key);
double fundMetricWidth(const std::string& key);
// "1,234.50" for eps, bvps, pe, pb; crores from 1 Cr up ("12,345.68 Cr"), else DeskFormat.compact.
std::string fundValue(const std::string& key, std::optional<double> value);
std::string fundShort(const std::string& key);
// "Any", "Below 2", "30+", "5 L to 25 L".
std::string fundRangeLabel(const FundamentalRange& range);

// One column of the desktop table: rank, stock, sector, price or a metric (its key).
struct FundColumnPlan {
  enum class Kind { rank, stock, sector, ltp, metric };
  Kind kind = Kind::metric;
  std::string metric;
  bool sortMetric = false;
  int priority = 0;
  bool operator==(const FundColumnPlan&) const = default;
};
// Every column in order with its drop priority, before fitting.
std::vector<FundColumnPlan> fundColumnPlan(const FundamentalScannerState& state);
// The columns that fit `width` (minimum flexible width 176).
std::vector<FundColumnPlan> fundFittedColumns(const FundamentalScannerState& state, double width);

// "4 of 50" while searching, else "1 company" / "212 companies".
std::string deskCountLabel(const FundamentalScannerState& state, std::size_t shown);
// "Top 50 of 212" when fewer results came back than match and nothing is searched.
std::optional<std::string> deskFooterNote(const FundamentalScannerState& state);
// The banner's notices: offline choices, companies hidden for lack of a filing.
std::vector<std::string> deskBannerNotices(const FundamentalScannerState& state);
// "#3 of 212 by Market cap", else "Ranked by P/E".
std::string deskCalloutTitle(const FundamentalScannerState& state, const std::string& symbol);
// The panel's facts: (label, value, tone) with the sort metric in the accent.
struct FundFact {
  std::string label;
  std::string value;
  FundValueTone tone = FundValueTone::primary;
};
std::vector<FundFact> deskFacts(const FundamentalScannerState& state,
                                const FundamentalStock& stock);

}  // namespace veltaro::fundamental
