/*
 * Turns scan results, trend rows, alert options and the notifier's state into the texts, tones,
 * figures and mark positions that the volume screens draw. No function keeps data between calls,
 * so there is no order of calls to respect. Small wording helpers such as volumeDirectionPhrase
 * and volumeTimes feed the longer titles, tooltips and inspector facts, so a change to one of them
 * shows in several places. The two desktop result functions read the loading flags, errors and
 * data of the state and settle whether a view gets rows, a loading mark or an error.
 */
#include "app/features/volume_scanner/models/volume_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/utils/volume_format.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

namespace {

std::string fixed2(double v) {
  return plainFixed(v, 2);
}

std::string stocks(std::size_t n) {
  return n == 1 ? std::string("1 stock") : std::to_string(n) + " stocks";
}

// The tolerance is absolute, so a threshold that picked up a small floating-point error still
// matches its preset: 3.00005 counts as 3, 3.0002 does not.
bool near(double a, double b) {
  return std::fabs(a - b) < 1e-4;
}

// Cuts toward zero before formatting, so 20.9 reads "20"; submit rounds to the nearest instead.
std::string wholeText(double v) {
  return plainFixed(std::trunc(v), 0);
}

}  // namespace

VolumeTone volumeDirectionTone(const std::string& direction) {
  if (direction == "bullish") return VolumeTone::up;
  if (direction == "bearish") return VolumeTone::down;
  return VolumeTone::neutral;
}

std::string volumeDirectionPhrase(const std::string& direction) {
  if (direction == "bullish") return "price up";
  if (direction == "bearish") return "price down";
  return "any direction";
}

std::string volumeCapitalise(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast.
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

int volumeSegmentOf(VolumeViewMode mode, const std::string& timeframe) {
  // Live wins before the timeframe is looked at, so a query that still says "1W" shows segment 0
  // in live mode. An unknown timeframe falls to segment 1.
  if (mode == VolumeViewMode::live) return 0;
  if (timeframe == "1W") return 2;
  if (timeframe == "1M") return 3;
  return 1;
}

VolumeViewMode volumeModeOfSegment(int index) {
  switch (index) {
    case 0:
      return VolumeViewMode::live;
    case 2:
      return VolumeViewMode::timeframe1W;
    case 3:
      return VolumeViewMode::timeframe1M;
    // Covers segment 1 as well as an index outside 0 to 3.
    default:
      return VolumeViewMode::timeframe1D;
  }
}

std::string volumeAdvancedSummary(const VolumeScanQuery& query) {
  return "At least " + formatVolumeThreshold(query.threshold) + "× the " +
         std::to_string(query.period) + "-day average · " + volumeDirectionPhrase(query.direction);
}

std::string volumeFormatPrice(double price) {
  // The grouping test is on the unrounded value: 999.999 stays ungrouped as "1000.00".
  if (std::fabs(price) < 1000) return plainFixed(price, 2);
  return groupedFixed(price, 2);
}

double volumeChangePct(double close, double prevClose) {
  return prevClose > 0 ? (close - prevClose) / prevClose * 100 : 0;
}

std::string volumeChangeText(double pct) {
  // A negative number brings its own minus sign, so just the plus has to be added.
  return (pct >= 0 ? "+" : "") + fixed2(pct) + "%";
}

std::string volumeTimes(double x) {
  return formatVolumeThreshold(x) + "×";
}

bool volumeIsHot(double ratio) {
  return ratio >= 5;
}

double volumeTrendIntensity(double ratio) {
  // The scale runs over 8.5 from 1.5 to 10, and the clamp holds ratios outside it at the ends. A
  // ratio of 5.75 gives 4.25 / 8.5 = 0.5, which volumeTrendAlpha turns into 0.18 + 0.31 = 0.49.
  return std::clamp((ratio - 1.5) / 8.5, 0.0, 1.0);
}

double volumeTrendAlpha(double ratio) {
  return 0.18 + 0.62 * volumeTrendIntensity(ratio);
}

std::string volumeTrendCellTooltip(const VolumeTrendCell& cell) {
  // A missing ratio reads as 0, and a missing direction becomes "flat", which is worded "any
  // direction".
  return formatVolumeThreshold(cell.ratio.value_or(0)) + "× normal, " +
         volumeDirectionPhrase(cell.direction.value_or("flat"));
}

VolumeStockResult volumeStockFromTrendRow(const VolumeTrendRow& row) {
  VolumeStockResult r;
  r.symbol = row.symbol;
  r.companyName = row.companyName;
  r.sector = row.sector;
  for (const VolumeTrendCell& c : row.cells) {
    // The first cell that has a ratio supplies both the ratio and the direction, and later ones
    // are ignored. Close, volume and average are not set here, so the preview has to get real
    // values for them from a snapshot.
    if (!c.ratio) continue;
    r.ratio = *c.ratio;
    r.direction = c.direction.value_or("flat");
    break;
  }
  return r;
}

VolumeStockResult volumeTrendTapResult(const VolumeTrendRow& row,
                                       const std::vector<VolumeStockResult>& listed) {
  // Walks from the back so that the later entry wins when a symbol is listed twice.
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
    if (it->symbol == row.symbol) return *it;
  }
  return volumeStockFromTrendRow(row);
}

std::vector<VolumeStockResult> volumeTrendLookupList(const VolumeScannerState& state) {
  // A scan response is used even when its results are empty; today's list is the fallback for
  // having no response at all.
  if (state.response) return state.response->results;
  if (state.today) return state.today->results;
  return {};
}

VolumePreviewFigures volumePreviewFigures(const VolumeStockResult& result,
                                          const VolumeScanQuery& query,
                                          const VolumeSymbolSnapshot* snapshot) {
  // Starts from the scan result and judges spiking against the query, a ratio equal to the
  // threshold included.
  VolumePreviewFigures f{.price = result.close,
                         .volume = result.volume,
                         .avgVolume = result.avgVolume,
                         .ratio = result.ratio,
                         .spiking = result.ratio >= query.threshold};
  if (snapshot != nullptr) {
    // The four figures fall back one by one, but the spiking flag is taken from the snapshot as it
    // is and is not worked out again from the query's threshold.
    f.price = snapshot->close.value_or(f.price);
    f.volume = snapshot->volume.value_or(f.volume);
    f.avgVolume = snapshot->avgVolume.value_or(f.avgVolume);
    f.ratio = snapshot->ratio.value_or(f.ratio);
    f.spiking = snapshot->isSpiking;
  }
  return f;
}

std::string volumeReadingLine(double ratio, int period, const std::string& direction) {
  const std::string move = direction == "bullish"   ? "and the price went up"
                           : direction == "bearish" ? "and the price went down"
                                                    : "today";
  // Tested from the top down: 5 and more is very big, 3 to just under 5 is big, the rest is clear.
  // The upper limit is the same 5 that volumeIsHot uses, so the two should change together.
  const std::string size = ratio >= 5 ? "a very big" : ratio >= 3 ? "a big" : "a clear";
  return "Traded about " + formatVolumeThreshold(ratio) + "× its usual " + std::to_string(period) +
         "-day volume " + move + ". That is " + size +
         " jump in interest. High volume does not tell you the direction, so check the chart "
         "before you act.";
}

std::string volumeSpikeBadgeText(double ratio, bool spiking) {
  return formatVolumeThreshold(ratio) + "× " + (spiking ? "ABOVE NORMAL" : "NORMAL");
}

std::string VolumeCustomField::rangeHint() const {
  if (decimal) return formatVolumeThreshold(lower) + " to " + formatVolumeThreshold(upper);
  return wholeText(lower) + " to " + wholeText(upper);
}

std::string VolumeCustomField::seedText(double current) const {
  return decimal ? formatVolumeThreshold(current) : wholeText(current);
}

VolumeCustomField::Submit VolumeCustomField::submit(const std::string& text) const {
  // Digits with an optional sign and one point: "1e1", "0x10", "Infinity" and "1,000" are no
  // number here, whatever a C parser would make of them.
  const DeskNumberRead read =
      deskNumberRead(text, {.decimal = true, .negative = true, .required = true});
  // Both checks come before the dereference below, which needs a value to be there.
  if (!read.valid || !read.value) return {.error = "Enter a number"};
  const double v = *read.value;
  // The bounds are tested on the number as typed, before rounding. With a period range of 5 to
  // 100, 4.6 is refused although it would round to 5, and 5.4 is accepted as 5.
  if (v < lower || v > upper) return {.error = "Must be " + rangeHint()};
  // A period is a whole number of days: the nearest one, halves away from zero.
  return {.value = decimal ? v : std::round(v)};
}

VolumeCustomField volumeThresholdField(const VolumeBounds& bounds) {
  return {.lower = bounds.thresholdMin, .upper = bounds.thresholdMax, .decimal = true};
}

VolumeCustomField volumePeriodField(const VolumeBounds& bounds) {
  // The bounds are whole numbers, so rounding an accepted period cannot carry it outside them.
  return {.lower = static_cast<double>(bounds.periodMin),
          .upper = static_cast<double>(bounds.periodMax),
          .decimal = false};
}

std::vector<double> volumeThresholdPresets(const VolumeDiscovery& discovery) {
  if (discovery.thresholdPresets.empty()) return {2.0, 3.0, 5.0};
  return discovery.thresholdPresets;
}

std::vector<int> volumePeriodPresets(const VolumeDiscovery& discovery) {
  if (discovery.periodPresets.empty()) return {7, 10, 20};
  return discovery.periodPresets;
}

bool volumeCustomThreshold(const VolumeDiscovery& discovery, double threshold) {
  // Goes through the preset function, so the built-in list counts too: with no presets in the
  // options, 3 is a preset and 4 is custom.
  for (double p : volumeThresholdPresets(discovery)) {
    if (near(p, threshold)) return false;
  }
  return true;
}

bool volumeCustomPeriod(const VolumeDiscovery& discovery, int period) {
  const auto presets = volumePeriodPresets(discovery);
  return std::find(presets.begin(), presets.end(), period) == presets.end();
}

std::optional<double> volumeDeskThreshold(std::optional<double> entered, const VolumeBounds& b) {
  // NaN has to be dropped here because clamp would let it through.
  if (!entered || std::isnan(*entered)) return std::nullopt;
  return std::clamp(*entered, b.thresholdMin, b.thresholdMax);
}

std::optional<int> volumeDeskPeriod(std::optional<double> entered, const VolumeBounds& b) {
  if (!entered || std::isnan(*entered)) return std::nullopt;
  // The clamp is done on doubles before the cast, since converting a number too large for an int
  // is undefined. With bounds of 5 to 100, 4.6 becomes 5 and 1e12 becomes 100.
  const double r = std::clamp(std::round(*entered), static_cast<double>(b.periodMin),
                              static_cast<double>(b.periodMax));
  return static_cast<int>(r);
}

int volumeFineTuneCount(const VolumeScanQuery& query, const VolumeBounds& bounds) {
  int n = 0;
  // Thresholds are compared with a tolerance, as in near, so a rounding error does not count as a
  // change.
  if (std::fabs(query.threshold - bounds.thresholdDefault) > 0.0001) ++n;
  if (query.period != bounds.periodDefault) ++n;
  if (query.direction != "all") ++n;
  return n;
}

std::string volumeQuickScanTooltip(VolumeQuickScan scan) {
  return formatVolumeThreshold(volumeQuickScanThreshold(scan)) + "×+, " +
         volumeDirectionPhrase(volumeQuickScanDirection(scan));
}

std::string volumeDeskDirectionLabel(const std::string& key) {
  if (key == "bullish") return "Up";
  if (key == "bearish") return "Down";
  return "Any";
}

std::string volumeSpikeTitle(std::size_t count, bool live) {
  return stocks(count) + (live ? " spiking" : " spiked");
}

std::string volumeTrendTitle(std::size_t count, std::size_t sessions) {
  if (sessions > 0) return stocks(count) + " spiked in " + std::to_string(sessions) + " sessions";
  return stocks(count) + " spiked lately";
}

std::string volumeSpikeDetail(const VolumeScanQuery& query) {
  std::string out =
      volumeTimes(query.threshold) + " · " + std::to_string(query.period) + "-day avg";
  // The direction is left out for exactly "all"; another unknown word would be shown as "any
  // direction".
  if (query.direction != "all") out += " · " + volumeDirectionPhrase(query.direction);
  return out;
}

VolumeDeskResults volumeDeskSpikeResults(const VolumeScannerState& s) {
  const bool live = s.mode == VolumeViewMode::live;
  // Discovery flags matter just while there is no discovery yet. A reload, or a failed one, over
  // existing options does not disturb the results.
  const bool discoveryLoading = s.isLoadingDiscovery && !s.discovery;
  const bool discoveryFailed = s.discoveryError && !s.discovery;
  const bool busy = live ? s.isLoadingToday : s.isScanning;
  const auto& error = live ? s.todayError : s.scanError;
  const bool loaded = live ? s.hasLoadedToday : s.hasApplied;
  // Points into the state, so the results are copied once, and just when they are to be shown.
  const std::vector<VolumeStockResult>* list = nullptr;
  if (live && s.today) list = &s.today->results;
  if (!live && s.response) list = &s.response->results;
  const bool hasRows = list != nullptr && !list->empty();
  const bool loadingWithNothing = busy && !hasRows;
  // Loading outranks an old error, so a retry with no rows shows as loading and not as the
  // previous failure.
  const bool failedWithNothing = !loadingWithNothing && error && !hasRows;
  // Ruling out a null list here is what makes the dereference below valid.
  const bool notLoaded = !loaded || list == nullptr;
  VolumeDeskResults r;
  // A finished load with no matches still sets rows, to an empty list. That differs from no rows
  // at all, and lets the view tell "nothing found" from "nothing known yet".
  if (!discoveryFailed && !loadingWithNothing && !failedWithNothing && !notLoaded) r.rows = *list;
  // A view that has neither loaded nor failed counts as loading, so the time before the first
  // request does not look like an empty result.
  r.loading = discoveryLoading || loadingWithNothing ||
              (notLoaded && !failedWithNothing && !discoveryFailed);
  r.refreshing = busy && hasRows;
  if (discoveryFailed) {
    r.error = *s.discoveryError;
    r.retry = VolumeRetry::discovery;
  } else {
    // Two cases pass the error on: a failure with nothing to show, and a failed reload whose
    // earlier rows stay visible. The time stamp belongs to the second, where the user needs to
    // know the age of the rows.
    if (failedWithNothing || (error && hasRows && r.rows)) r.error = *error;
    if (r.error && hasRows) r.asOf = live ? s.todayFetchedAt : s.scanUpdatedAt;
    r.retry = live ? VolumeRetry::today : VolumeRetry::scan;
  }
  return r;
}

VolumeDeskResults volumeDeskTrendResults(const VolumeScannerState& s) {
  const bool discoveryLoading = s.isLoadingDiscovery && !s.discovery;
  const bool discoveryFailed = s.discoveryError && !s.discovery;
  VolumeDeskResults r;
  if (!discoveryFailed) {
    if (!s.trend) {
      // With no trend, no load running and no error, the result is an empty list, where the spike
      // view would report loading.
      if (!s.isLoadingTrend && !s.trendError) r.trendRows = std::vector<VolumeTrendRow>{};
    } else {
      // A trend without days has no day columns to fill, so its rows are dropped and it counts as
      // empty.
      r.trendRows = s.trend->days.empty() ? std::vector<VolumeTrendRow>{} : s.trend->results;
    }
  }
  r.loading = discoveryLoading || (s.isLoadingTrend && !s.trend);
  r.refreshing = s.isLoadingTrend && s.trend;
  if (discoveryFailed) {
    r.error = *s.discoveryError;
    r.retry = VolumeRetry::discovery;
  } else {
    // The trend error is passed on while there is no trend; once one is held, its rows stay and
    // the error is left out.
    if (!s.trend && s.trendError) r.error = *s.trendError;
    r.retry = VolumeRetry::trend;
  }
  return r;
}

VolumeEmptyAction volumeSpikeEmptyAction(const VolumeScannerState& state) {
  // A sector filter is checked first, so when both a sector and another quick scan narrow the
  // list, the sector is the one to be lifted.
  if (state.query.sector) return VolumeEmptyAction::allSectors;
  if (state.activeQuickScan != VolumeQuickScan::active) return VolumeEmptyAction::allSpikes;
  return VolumeEmptyAction::none;
}

std::vector<std::pair<VolumeSpikeColumn, int>> volumeSpikeColumnPriorities() {
  // The order of the entries is the column order, and the number ranks them separately: sector
  // comes second but has the highest number, 5.
  return {{VolumeSpikeColumn::stock, 0},    {VolumeSpikeColumn::sector, 5},
          {VolumeSpikeColumn::close, 1},    {VolumeSpikeColumn::change, 1},
          {VolumeSpikeColumn::ratio, 0},    {VolumeSpikeColumn::volume, 2},
          {VolumeSpikeColumn::avgVolume, 3}};
}

std::vector<std::pair<VolumeTrendColumnSpec, int>> volumeTrendColumnPriorities(std::size_t days) {
  std::vector<std::pair<VolumeTrendColumnSpec, int>> out = {{{VolumeTrendColumnKind::stock}, 0},
                                                            {{VolumeTrendColumnKind::sector}, 9},
                                                            {{VolumeTrendColumnKind::days}, 0}};
  for (std::size_t i = 0; i < days; ++i) {
    // Numbers run from 1 for position 0, so position 8 ties with the sector column's 9 and later
    // days go past it.
    out.push_back({{VolumeTrendColumnKind::day, i}, static_cast<int>(i + 1)});
  }
  return out;
}

double volumeTrendSortKey(const VolumeTrendRow& row) {
  // The factor of 1000 keeps the day count in front while combined ratios stay below 1000: 3 days
  // with 12.5 give 3012.5, ahead of 2 days with 40 at 2040.
  return row.daysSeen * 1000.0 + row.totalRatio;
}

std::string volumeDayLabel(Day day, Day today) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd(day);
  const std::chrono::year_month_day now(today);
  // A date made from a day count is a valid one, so the month is 1 to 12 and the index stays
  // inside the table.
  std::string out = std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
                    std::to_string(static_cast<unsigned>(ymd.day()));
  if (ymd.year() != now.year()) out += ", " + std::to_string(static_cast<int>(ymd.year()));
  return out;
}

VolumeSpikeWhy volumeDeskSpikeWhy(const VolumeStockResult& row, const VolumeScannerState& state) {
  const VolumeScanQuery& q = state.query;
  const bool live = state.mode == VolumeViewMode::live;
  const VolumeSymbolSnapshot* snap = nullptr;
  if (auto it = state.snapshotBySymbol.find(row.symbol); it != state.snapshotBySymbol.end())
    snap = &it->second;
  // Ratio, volumes and price may come from the snapshot, while the tone and the percentage change
  // below are taken from the row.
  const VolumePreviewFigures f = volumePreviewFigures(row, q, snap);
  const VolumeTone tone = volumeDirectionTone(row.direction);
  VolumeSpikeWhy w;
  w.title = formatVolumeThreshold(f.ratio) + "× normal volume";
  w.spiking = f.spiking;
  if (f.spiking) {
    w.tone = tone;
    // A spike without a clear direction gets no body, because its phrase would be "any direction".
    if (tone != VolumeTone::neutral)
      w.body = volumeCapitalise(volumeDirectionPhrase(row.direction));
  } else {
    w.body = "Below " + volumeTimes(q.threshold);
  }
  w.facts.push_back({live ? "Vol today" : "Vol", DeskFormat::compact(f.volume)});
  w.facts.push_back({std::to_string(q.period) + "-day avg", DeskFormat::compact(f.avgVolume)});
  w.facts.push_back({"Vs normal", volumeTimes(f.ratio), tone});
  // A price of 0 is treated as missing and shown as a dash.
  w.facts.push_back({live ? "LTP" : "Close", f.price != 0 ? DeskFormat::price(f.price) : "-"});
  // The fact is left out without a usable previous close, since volumeChangePct would return 0 and
  // read as an unchanged price.
  if (row.prevClose > 0) {
    const double ch = volumeChangePct(row.close, row.prevClose);
    w.facts.push_back({.label = "Ch %", .value = DeskFormat::percent(ch), .change = ch});
  }
  return w;
}

VolumeTrendWhy volumeDeskTrendWhy(const VolumeTrendRow& row, const std::vector<Day>& days) {
  VolumeTrendWhy w;
  // The total is the number of cells, including those without a spike.
  w.title = "Spiked " + std::to_string(row.daysSeen) + " of " + std::to_string(row.cells.size()) +
            " sessions";
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    const VolumeTrendCell& c = row.cells[i];
    VolumeFact f;
    // The cell's own date comes first, then the trend's day at the same position, then a number
    // counted from 1. The size check matters because the day list can be shorter than the cells.
    if (c.date) {
      f.label = DeskFormat::day(std::chrono::system_clock::time_point(*c.date));
    } else if (i < days.size()) {
      f.label = DeskFormat::day(std::chrono::system_clock::time_point(days[i]));
    } else {
      f.label = "Day " + std::to_string(i + 1);
    }
    if (!c.ratio) {
      f.value = "Normal";
      f.muted = true;
    } else {
      const std::string dir = c.direction.value_or("flat");
      const VolumeTone tone = volumeDirectionTone(dir);
      f.value = volumeTimes(*c.ratio);
      if (tone != VolumeTone::neutral) f.value += ", " + volumeDirectionPhrase(dir);
      f.tone = tone;
    }
    w.facts.push_back(std::move(f));
  }
  return w;
}

std::string volumeAlertFmt(double value) {
  const double frac = value - std::trunc(value);
  // A fraction under 0.05 is cut off, so 3.04 reads "3" and 3.5 reads "3.5".
  if (frac == 0 || std::fabs(frac) < 0.05) return plainFixed(std::trunc(value), 0);
  return plainFixed(value, 1);
}

std::vector<double> volumeAlertMultiplierChoices(const VolumeSpikeOptions& options,
                                                 double current) {
  std::vector<double> out = options.multiplierPresets.empty()
                                ? std::vector<double>{2.0, 3.0, 5.0, 10.0}
                                : options.multiplierPresets;
  // The current value is added so that the sheet can show it as chosen even when it is no preset.
  // Sorting must come before unique, which removes equal neighbours alone. With no presets, a
  // current value of 4 gives 2, 3, 4, 5, 10.
  out.push_back(current);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<int> volumeAlertPeriodChoices(const VolumeSpikeOptions& options, int current) {
  // There is no built-in list here: without presets, the current period is the one choice.
  std::vector<int> out = options.periodPresets;
  if (std::find(out.begin(), out.end(), current) == out.end()) out.push_back(current);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> volumeAlertDirectionKeys(const VolumeSpikeOptions& options) {
  if (options.directions.empty()) return {"all", "bullish", "bearish"};
  std::vector<std::string> out;
  for (const auto& d : options.directions) out.push_back(d.key);
  return out;
}

std::string volumeAlertDirectionLabel(const std::string& key) {
  if (key == "bullish") return "Going up";
  if (key == "bearish") return "Going down";
  return "Any";
}

std::vector<std::string> volumeAlertAddSymbol(std::vector<std::string> symbols,
                                              const std::string& picked) {
  std::string s;
  for (char c : picked) {
    // Skips white space until the first other character, so inner spaces survive: " ab c " ends up
    // as "AB C" after the steps below.
    if (!std::isspace(static_cast<unsigned char>(c)) || !s.empty()) s += c;
  }
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The lookup comes after the upper-casing, so "abc" is not added beside "ABC".
  if (s.empty() || std::find(symbols.begin(), symbols.end(), s) != symbols.end()) return symbols;
  symbols.push_back(s);
  return symbols;
}

std::string volumeCleanError(const std::string& text) {
  const std::string prefix = "Exception: ";
  // Searching backwards from position 0 tests the start alone, so the same words further inside a
  // message stay.
  if (text.rfind(prefix, 0) == 0) return text.substr(prefix.size());
  return text;
}

VolumeBarMarks volumeBarMarks(double volume, double average, double w) {
  VolumeBarMarks m;
  // The track spans at least six averages, and the 1 prevents a division by zero. Volume 300 with
  // average 100 on a width of 120 gives a top of 600, a bar of 60 and a marker at 20.
  m.scaleTop = std::max({volume, average * 6, 1.0});
  const double f = volume / m.scaleTop * w;
  if (f > 1) m.barWidth = f;
  if (average > 0 && average < m.scaleTop) m.markerX = average / m.scaleTop * w;
  return m;
}

VolumeChartMarks volumeChartMarks(const std::vector<VolumeSeriesPoint>& points, double threshold,
                                  double w, double h) {
  VolumeChartMarks m;
  if (points.empty()) return m;
  double top = 0;
  for (const auto& p : points) {
    top = std::max(top, p.volume.value_or(0));
    // The scale also leaves room for the average times the threshold, so a column's height can be
    // judged against spike level even when no volume reaches it.
    top = std::max(top, p.avgVolume.value_or(0) * threshold);
  }
  // Without a positive volume or scaled average there is nothing to measure against, and the
  // divisions by top below would fail.
  if (!(top > 0)) return m;
  const double n = static_cast<double>(points.size());
  // While neither minimum applies, columns and gaps fill the width exactly: 10 points on 300 give
  // gaps of 5.4 and bars of 25.14, and 9 gaps plus 10 bars make 300.
  const double gap = std::max(w / n * 0.18, 1.0);
  const double bar = std::max((w - (n - 1) * gap) / n, 1.5);
  m.drawn = true;
  m.scaleTop = top;
  m.axisY = h - 4;
  m.radius = bar / 3;
  // Leaves 12 above a column that reaches the top of the scale: at a height of 100 the axis is at
  // 96 and that column's top at 12.
  const double span = h - 16;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    const double x = static_cast<double>(i) * (bar + gap);
    // A missing volume keeps its place as a column of no height, so columns match the points by
    // index.
    m.columns.push_back({.x = x,
                         .top = m.axisY - p.volume.value_or(0) / top * span,
                         .width = bar,
                         .tone = volumeDirectionTone(p.direction),
                         .last = i + 1 == points.size()});
    // A point without an average is skipped, so this list can be shorter than the columns and must
    // not be matched to them by index.
    if (p.avgVolume) m.average.emplace_back(x + bar / 2, m.axisY - *p.avgVolume / top * span);
  }
  return m;
}

}  // namespace veltaro
