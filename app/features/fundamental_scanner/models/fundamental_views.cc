/*
 * Turns the scanner's state, queries and stocks into the texts, tones, presets and column plans
 * that its screens show. The functions keep nothing between calls beyond constant tables. Preset
 * matching runs from selectedPresetKey through sameQuery down to the single bounds, and the range
 * sheet's texts pass through one number rule before they become a range. For the desktop table,
 * fundColumnPlan lists and ranks the columns, then fundFittedColumns picks those that fit.
 */
#include "app/features/fundamental_scanner/models/fundamental_views.h"

#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"

namespace veltaro::fundamental {

namespace {

FundamentalScanQuery presetQuery(std::optional<std::string> sector, std::string sort,
                                 std::string direction, FundamentalRanges ranges) {
  FundamentalScanQuery q;
  q.sector = std::move(sector);
  q.sort = std::move(sort);
  q.direction = std::move(direction);
  q.ranges = std::move(ranges);
  return q;
}

// Two missing bounds are equal; a missing one never equals a number, not even 0.
bool sameBound(std::optional<double> a, std::optional<double> b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Switches to the compact form without decimals at 100,000 in either sign: 99,999 still goes
// through formatNumber, while 500,000 reads "5 L".
std::string deskNumberText(double v) {
  if (v != 0 && std::fabs(v) >= 100000) return DeskFormat::compact(v, 0);
  return formatNumber(v);
}

}  // namespace

// Built once on first use and never changed, so the pointers from presetByKey stay valid while the
// program runs. Order counts, because selectedPresetKey returns the first match.
const std::vector<ScannerPreset>& scannerPresets() {
  static const std::vector<ScannerPreset> presets = {
      {"top_value",
       "Top value",
       "crown",
       FundTone::brand,
       presetQuery(std::nullopt, "mcap", "desc", {}),
       {"mcap", "eps", "pe"}},
      {"cheap_banks",
       "Cheap banks",
       "landmark",
       FundTone::info,
       presetQuery("banking", "pe", "asc", {{"pe", {10.0, 20.0}}}),
       {"pe", "eps", "pb"}},
      {"low_pb_hydro",
       "Low PB hydro",
       "droplets",
       FundTone::accent,
       presetQuery("hydro_power", "pb", "asc", {{"pb", {std::nullopt, 2.0}}}),
       {"pb", "eps", "pe"}},
      {"large_profitable",
       "Profitable large",
       "badge-check",
       FundTone::amber,
       presetQuery(std::nullopt, "eps", "desc",
                   {{"eps", {20.0, std::nullopt}}, {"mcap", {1e10, std::nullopt}}}),
       {"eps", "mcap", "pe"}},
  };
  return presets;
}

const ScannerPreset* presetByKey(const std::string& key) {
  for (const ScannerPreset& p : scannerPresets()) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// Sizes are compared first, so finding each entry of `a` in `b` with equal bounds proves the lists
// equal in any order. This relies on a metric being listed once per query, which setRange keeps by
// replacing an existing entry.
bool sameRanges(const FundamentalRanges& a, const FundamentalRanges& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [metric, range] : a) {
    const FundamentalRange* other = rangeOf(b, metric);
    if (other == nullptr || !sameBound(range.min, other->min) ||
        !sameBound(range.max, other->max)) {
      return false;
    }
  }
  return true;
}

bool sameQuery(const FundamentalScanQuery& a, const FundamentalScanQuery& b) {
  return a.sector == b.sector && a.sort == b.sort && a.direction == b.direction &&
         sameRanges(a.ranges, b.ranges);
}

// Compares the query as it stands now. applyPreset passes a preset through queryForDiscovery,
// which can replace its sort or drop a range that is not on offer; the query then differs from the
// preset and no key comes back.
std::optional<std::string> selectedPresetKey(const FundamentalScanQuery& query) {
  for (const ScannerPreset& p : scannerPresets()) {
    if (sameQuery(query, p.query)) return p.key;
  }
  return std::nullopt;
}

// Compares display names exactly, case included. A slug such as "hydro_power", as the preset
// queries use, finds no badge and comes back as it is.
std::string shortSectorBadge(const std::string& sector) {
  static const std::pair<const char*, const char*> kBadges[] = {
      {"Commercial Banks", "Bank"},
      {"Development Banks", "Dev Bank"},
      {"Hydro Power", "Hydro"},
      {"Hotels And Tourism", "Hotel"},
      {"Life Insurance", "Life Ins."},
      {"Non Life Insurance", "Non-Life"},
      {"Manufacturing And Processing", "Mfg."},
  };
  for (const auto& [name, badge] : kBadges) {
    if (sector == name) return badge;
  }
  return sector;
}

std::string fineTuneSummary(const FundamentalScanQuery& query) {
  std::string out = metricLongLabel(query.sort) + " · " +
                    (query.direction == "asc" ? "lowest first" : "highest first");
  const std::size_t n = query.ranges.size();
  if (n >= 1) out += " · " + std::to_string(n) + " filter" + (n == 1 ? "" : "s");
  return out;
}

// --- Range sheet ---------------------------------------------------------------------------

const std::vector<RangePreset>& presetsFor(const std::string& metric) {
  // In the labels 1 Cr is 1e7 and 1 Ar is 1e9, so ">10 Cr" starts at 1e8. Neighbouring ranges
  // share their edge: an EPS of 15 is the top of "0-15" and the bottom of "15-30".
  static const std::map<std::string, std::vector<RangePreset>> table = {
      {"eps",
       {{"Loss <0", {std::nullopt, 0.0}},
        {"0-15", {0.0, 15.0}},
        {"15-30", {15.0, 30.0}},
        {">30", {30.0, std::nullopt}}}},
      {"pe", {{"0-15", {0.0, 15.0}}, {"15-25", {15.0, 25.0}}, {"25-40", {25.0, 40.0}}}},
      {"pb", {{"<1", {std::nullopt, 1.0}}, {"1-2", {1.0, 2.0}}, {"2-5", {2.0, 5.0}}}},
      {"bvps", {{"100-200", {100.0, 200.0}}, {"200-500", {200.0, 500.0}}}},
      {"mcap", {{">1 Ar", {1e9, std::nullopt}}, {">10 Ar", {1e10, std::nullopt}}}},
      {"netProfitAnnual", {{">10 Cr", {1e8, std::nullopt}}, {">1 Ar", {1e9, std::nullopt}}}},
  };
  // The function returns a reference, so the empty list for an unlisted metric has to outlive the
  // call.
  static const std::vector<RangePreset> none;
  auto it = table.find(metric);
  return it == table.end() ? none : it->second;
}

std::string textFor(std::optional<double> value) {
  return value ? formatNumber(*value) : "";
}

std::string rangeSheetOpeningMetric(const FundamentalRanges& ranges,
                                    const FundamentalDiscovery& discovery) {
  if (!ranges.empty()) return ranges.front().first;
  if (!discovery.rangeParams.empty()) return discovery.rangeParams.front().metric;
  return "eps";
}

std::string rangeUnitNote(const std::string& metric) {
  const std::string unit = metricRangeUnit(metric);
  return "Unit: " + (unit.empty() ? std::string("value") : trimmed(unit));
}

// Shared by rangeFieldLine and rangeSheetSave, so the line under a field and the decision to save
// judge a text alike.
DeskNumberRule rangeFieldRule() {
  return {.decimal = true, .negative = true};
}

std::string rangeFieldLine(const std::string& text) {
  return deskNumberRead(text, rangeFieldRule()).message;
}

std::optional<RangeSheetResult> rangeSheetSave(const std::string& metric,
                                               const std::string& minText,
                                               const std::string& maxText) {
  const DeskNumberRead min = deskNumberRead(minText, rangeFieldRule());
  const DeskNumberRead max = deskNumberRead(maxText, rangeFieldRule());
  // A blank field is valid and has no value. Stopping here keeps a mistyped bound from being taken
  // for a missing one.
  if (!min.valid || !max.valid) return std::nullopt;
  FundamentalRange r{min.value, max.value};
  // Two blank fields mean that the metric's filter is to be removed, not that a range without
  // bounds is to be stored.
  if (r.empty()) return RangeSheetResult{.clear = true, .metric = metric};
  // A minimum of 30 with a maximum of 10 is saved as 10 to 30. With one bound missing there is
  // nothing to order.
  if (r.min && r.max && *r.min > *r.max) std::swap(r.min, r.max);
  return RangeSheetResult{.clear = false, .metric = metric, .range = r};
}

// --- Preview -------------------------------------------------------------------------------

std::string readingText(const FundamentalStock& s) {
  // Collects a clause for each known figure, then joins them with spaces. A price of 312 and an
  // EPS of -4.2 give "Trades at Rs 312.00 and is currently loss-making (EPS -4.20)", followed by
  // the closing sentence.
  std::vector<std::string> parts;
  if (s.ltp) parts.push_back("Trades at Rs " + plainFixed(*s.ltp, 2));
  if (s.eps) {
    parts.push_back(*s.eps < 0 ? "and is currently loss-making (EPS " + plainFixed(*s.eps, 2) + ")"
                               : "earns Rs " + plainFixed(*s.eps, 2) + " per share");
  }
  if (s.pe && *s.pe > 0) parts.push_back("on a P/E of " + plainFixed(*s.pe, 1));
  // Reached with no price, no EPS and no positive P/E; without this return the text would start
  // with a bare full stop.
  if (parts.empty()) {
    return "Latest fundamentals for " + s.symbol +
           ". Tap through for the full company detail before you decide.";
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out + ". These describe the business, not what the price will do next.";
}

std::string filingLabel(const FundamentalStock& s, const std::string& separator) {
  std::vector<std::string> parts;
  // Adds one filing, or nothing when neither quarter nor year is known. A year alone gives "EPS:
  // Latest 2081/82"; a quarter alone gives "EPS: Q2", with trimmed removing the space left by the
  // missing year.
  const auto part = [&](const char* head, const std::optional<std::string>& quarter,
                        const std::optional<std::string>& year) {
    if (!quarter && !year) return;
    parts.push_back(head + trimmed(quarter.value_or("Latest") + " " + year.value_or("")));
  };
  part("EPS: ", s.epsQuarter, s.epsFiscalYear);
  part("NP: ", s.netProfitQuarter, s.netProfitFiscalYear);
  if (parts.empty()) return "Latest filing data";
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

// --- Phone results -------------------------------------------------------------------------

std::string resultsHeaderText(const FundamentalScannerState& state) {
  if (!state.response) return "";
  // The search only filters rows already loaded, so its count is set against those rows. Without a
  // search the figure is the response's total, which can be larger.
  if (state.hasSearch()) {
    return std::to_string(state.visibleResults().size()) + " of " +
           std::to_string(state.response->results.size()) + " shown";
  }
  return std::to_string(state.response->meta.total) + " matching";
}

std::optional<std::string> hiddenNoFilingNotice(std::int64_t count) {
  if (count <= 0) return std::nullopt;
  return std::to_string(count) + " stocks hidden because no filings are available yet.";
}

std::string resultsKey(const FundamentalScannerState& state) {
  const std::size_t n = state.response ? state.response->results.size() : 0;
  return "fundamental-results-" + std::to_string(n) + "-" + state.query.sort + "-" +
         state.query.direction;
}

std::optional<std::int64_t> rankOf(const FundamentalScanResponse& response,
                                   const std::string& symbol) {
  for (std::size_t i = 0; i < response.results.size(); ++i) {
    if (response.results[i].symbol == symbol) {
      // With an offset of 50, the row at index 2 has rank 53. A search does not renumber the
      // stocks, as the index runs over the full results.
      return response.params.offset + static_cast<std::int64_t>(i) + 1;
    }
  }
  return std::nullopt;
}

std::string noMatchTitle(const std::string& search) {
  return "No match for \"" + trimmed(search) + "\"";
}

std::string sortPillText(const FundamentalScanQuery& query) {
  return metricLabel(query.sort) + " " + (query.direction == "asc" ? "↑" : "↓");
}

FundValueTone cardValueTone(const std::string& metric, std::optional<double> value) {
  if (!value) return FundValueTone::primary;
  if (metric == "eps" || metric == "netProfitAnnual") {
    // Zero is not a loss: it takes the brand tone like a profit.
    return *value < 0 ? FundValueTone::loss : FundValueTone::brand;
  }
  if (metric == "mcap") return FundValueTone::brand;
  return FundValueTone::primary;
}

// --- Desktop -------------------------------------------------------------------------------

std::string fundLabel(const std::string& key) {
  static const std::map<std::string, std::string> labels = {{"eps", "EPS"},
                                                            {"pe", "P/E"},
                                                            {"pb", "P/B"},
                                                            {"bvps", "Book value"},
                                                            {"mcap", "Market cap"},
                                                            {"netProfitAnnual", "Net profit"},
                                                            {"listedShares", "Shares"},
                                                            {"floatedShares", "Float shares"}};
  auto it = labels.find(key);
  return it != labels.end() ? it->second : deskSentenceCase(metricLongLabel(key));
}

double fundMetricWidth(const std::string& key) {
  static const std::map<std::string, double> widths = {
      {"eps", 78},          {"pe", 72},
      {"pb", 72},           {"bvps", 96},
      {"mcap", 108},        {"netProfitAnnual", 108},
      {"listedShares", 96}, {"floatedShares", 104}};
  auto it = widths.find(key);
  return it != widths.end() ? it->second : 90;
}

std::string fundValue(const std::string& key, std::optional<double> value) {
  if (!value) return "-";
  if (key == "eps" || key == "bvps" || key == "pe" || key == "pb") return DeskFormat::price(value);
  // The size is taken without its sign, so large losses are scaled too: -25,000,000 is divided to
  // -2.5 and marked Cr.
  if (std::fabs(*value) >= 1e7) return DeskFormat::price(*value / 1e7) + " Cr";
  return DeskFormat::compact(value);
}

std::string fundShort(const std::string& key) {
  static const std::map<std::string, std::string> labels = {{"pe", "P/E"},
                                                            {"pb", "P/B"},
                                                            {"bvps", "BV"},
                                                            {"mcap", "MCap"},
                                                            {"netProfitAnnual", "NP"},
                                                            {"listedShares", "Shares"},
                                                            {"floatedShares", "Float"}};
  auto it = labels.find(key);
  return it != labels.end() ? it->second : metricLabel(key);
}

std::string fundRangeLabel(const FundamentalRange& r) {
  if (r.min && r.max) return deskNumberText(*r.min) + " to " + deskNumberText(*r.max);
  if (r.min) return deskNumberText(*r.min) + "+";
  if (r.max) return "Below " + deskNumberText(*r.max);
  return "Any";
}

std::vector<FundColumnPlan> fundColumnPlan(const FundamentalScannerState& state) {
  using Kind = FundColumnPlan::Kind;
  const std::vector<std::string> metrics =
      state.discovery ? state.discovery->metrics
                      : std::vector<std::string>{"eps", "pe", "pb", "bvps", "mcap"};
  // The last number is the drop priority for the fitting. Stock and the sorted metric share 0, the
  // price has 1, picked metrics start at 2, rank has 5 and sector 9.
  std::vector<FundColumnPlan> out = {{Kind::rank, "", false, 5},
                                     {Kind::stock, "", false, 0},
                                     {Kind::sector, "", false, 9},
                                     {Kind::ltp, "", false, 1}};
  const std::string& sort = state.query.sort;
  // Sort keys and metrics are separate lists in the discovery, so the sort can name something
  // without a column. Then no column is marked as sorted.
  const bool sortListed = std::find(metrics.begin(), metrics.end(), sort) != metrics.end();
  if (sortListed) out.push_back({Kind::metric, sort, true, 0});
  for (const std::string& m : metrics) {
    // Already placed right after the price; without this skip it would appear twice.
    if (sortListed && m == sort) continue;
    const auto& v = state.visibleMetrics;
    const auto at = std::find(v.begin(), v.end(), m);
    // A picked metric gets its position plus 2, an unpicked one 6. The sorted metric still takes
    // up a position: with mcap and eps picked and mcap sorted, eps is at index 1 and gets 3.
    const int priority = at == v.end() ? 6 : static_cast<int>(at - v.begin()) + 2;
    out.push_back({Kind::metric, m, false, priority});
  }
  return out;
}

std::vector<FundColumnPlan> fundFittedColumns(const FundamentalScannerState& state, double width) {
  using Kind = FundColumnPlan::Kind;
  // `fit` gets exactly one entry per planned column, in the same order, so the indices that come
  // back can be used directly on `plan`. Skipping a column in the loop would shift them.
  const std::vector<FundColumnPlan> plan = fundColumnPlan(state);
  std::vector<DeskFitColumn> fit;
  for (const FundColumnPlan& c : plan) {
    std::optional<double> w;
    switch (c.kind) {
      case Kind::rank:
        w = 44;
        break;
      case Kind::stock:
        // No width marks the one flexible column; the 176 passed below is its minimum.
        break;
      case Kind::sector:
        w = 170;
        break;
      case Kind::ltp:
        w = 88;
        break;
      case Kind::metric:
        w = fundMetricWidth(c.metric);
        break;
    }
    fit.push_back({w, c.priority});
  }
  std::vector<FundColumnPlan> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 176)) out.push_back(plan[i]);
  return out;
}

std::string deskCountLabel(const FundamentalScannerState& state, std::size_t shown) {
  // The caller's `shown` is used only here and while there is no response. Otherwise the label
  // gives the response's total, which also covers matches that were not loaded.
  if (state.hasSearch() && state.response) {
    return std::to_string(shown) + " of " + std::to_string(state.response->results.size());
  }
  const std::int64_t total =
      state.response ? state.response->meta.total : static_cast<std::int64_t>(shown);
  return total == 1 ? "1 company" : std::to_string(total) + " companies";
}

std::optional<std::string> deskFooterNote(const FundamentalScannerState& state) {
  if (!state.response || state.hasSearch()) return std::nullopt;
  const auto n = static_cast<std::int64_t>(state.response->results.size());
  if (n >= state.response->meta.total) return std::nullopt;
  return "Top " + std::to_string(n) + " of " + std::to_string(state.response->meta.total);
}

std::vector<std::string> deskBannerNotices(const FundamentalScannerState& state) {
  std::vector<std::string> out;
  // A failed load leaves the fallback choices in `discovery` next to the error, hence both tests.
  // loadDiscovery clears the error when it starts, so the notice goes away during a retry.
  if (state.discovery && state.discoveryError) out.emplace_back("Offline, using saved options");
  const std::int64_t hidden = state.response ? state.response->meta.hiddenNoFiling : 0;
  if (hidden > 0) {
    out.push_back(std::to_string(hidden) + (hidden == 1 ? " stock" : " stocks") +
                  " hidden, no filing yet");
  }
  return out;
}

std::string deskCalloutTitle(const FundamentalScannerState& state, const std::string& symbol) {
  const std::string label = fundLabel(state.query.sort);
  const auto rank = state.response ? rankOf(*state.response, symbol) : std::nullopt;
  // No rank comes back without a response, so past this line the response is known to be there.
  if (!rank) return "Ranked by " + label;
  return "#" + std::to_string(*rank) + " of " + std::to_string(state.response->meta.total) +
         " by " + label;
}

std::vector<FundFact> deskFacts(const FundamentalScannerState& state,
                                const FundamentalStock& stock) {
  std::vector<FundFact> out = {{"LTP", DeskFormat::price(stock.ltp)}};
  for (const char* key :
       {"eps", "pe", "pb", "bvps", "mcap", "netProfitAnnual", "listedShares", "floatedShares"}) {
    const auto v = stock.valueFor(key);
    FundValueTone tone = FundValueTone::primary;
    // Sorting wins over the loss tone: a negative EPS has the brand tone while the list is sorted
    // by EPS. The test below wraps `key` in std::string because comparing it directly with a
    // literal would compare addresses.
    if (state.query.sort == key && v) {
      tone = FundValueTone::brand;
    } else if ((std::string(key) == "eps" || std::string(key) == "netProfitAnnual") && v &&
               *v < 0) {
      tone = FundValueTone::loss;
    }
    out.push_back({fundLabel(key), fundValue(key, v), tone});
  }
  return out;
}

}  // namespace veltaro::fundamental
