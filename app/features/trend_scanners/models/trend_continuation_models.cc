/*
 * Turns a trend-continuation reply and query into the words, colours and shapes the screens show.
 * fromJson fills a result, and the row methods and text functions derive their wording from the
 * class key and the swing codes. sparkPoints and deskColumnsFor turn prices and a width into line
 * points and table columns. In the other direction, a TrendQuery starts from the discovery
 * defaults and becomes request parameters. The functions share no changing state, so they can be
 * called in any order.
 */
#include "app/features/trend_scanners/models/trend_continuation_models.h"

#include <algorithm>
#include <cctype>

namespace veltaro::trend_continuation {

// Tests for presence, not value, so a price of 0 still counts. sparkPoints dereferences the four
// prices on the strength of this answer.
bool TrendRow::hasSwings() const {
  return highSeq() && lowSeq() && highOld() && highNew() && lowOld() && lowNew();
}

std::string TrendRow::sequenceTag() const {
  auto h = highSeq(), l = lowSeq();
  return h && l ? *h + " + " + *l : "";
}

// Judges by the code's first letter alone: HH gives "Higher peak", LH gives "Lower peak", and any
// other start, such as the E of EH, gives "Same peak".
std::optional<std::string> TrendRow::peakWord() const {
  auto h = highSeq();
  if (!h) return std::nullopt;
  if ((*h)[0] == 'H') return "Higher peak";
  if ((*h)[0] == 'L') return "Lower peak";
  return "Same peak";
}

std::optional<std::string> TrendRow::dipWord() const {
  auto l = lowSeq();
  if (!l) return std::nullopt;
  if ((*l)[0] == 'H') return "higher dip";
  if ((*l)[0] == 'L') return "lower dip";
  return "same dip";
}

TrendScanResult TrendScanResult::fromJson(const Json& reply) {
  TrendScanResult r;
  r.read(reply);
  r.date = asDate(member(reply, "date"));
  r.requestedDate = asDate(member(reply, "requestedDate"));
  r.generatedAt = asDate(member(reply, "generatedAt"));
  return r;
}

// Compares local calendar days, so two times within one day are no fallback; with either date
// absent the answer is false.
bool TrendScanResult::didFallBack() const {
  return date && requestedDate && localDay(*date) != localDay(*requestedDate);
}

// The fallbacks repeat the struct's own initial values, so the two sets have to change together.
// Sector and date stay unset.
TrendQuery TrendQuery::fromDiscovery(const TrendDiscovery& d) {
  TrendQuery q;
  q.minSwingPct = d.defaultInt("minSwingPct", 8);
  q.minConsecutive = d.defaultInt("minConsecutive", 2);
  q.lookbackDays = d.defaultInt("lookbackDays", 365);
  q.limit = d.defaultInt("limit", 50);
  q.sort = d.defaultText("sort", "change");
  q.direction = d.defaultText("direction", "desc");
  return q;
}

class_scan::QueryParameters TrendQuery::toQueryParameters() const {
  class_scan::QueryParameters out{{"minSwingPct", std::to_string(minSwingPct)},
                                  {"minConsecutive", std::to_string(minConsecutive)},
                                  {"lookbackDays", std::to_string(lookbackDays)}};
  // An unset day is left out of the parameters rather than sent empty.
  if (date) out.emplace_back("date", asApiDate(*date));
  class_scan::addIfSet(out, "sector", sector);
  class_scan::addOrder(out, sort, direction, limit);
  return out;
}

std::string seqLabel(const std::optional<std::string>& code) {
  if (!code) return "—";
  if (*code == "HH") return "Higher high";
  if (*code == "LH") return "Lower high";
  if (*code == "EH") return "Equal high";
  if (*code == "HL") return "Higher low";
  if (*code == "LL") return "Lower low";
  if (*code == "EL") return "Equal low";
  return "—";
}

Color trendColor(const std::string& trend) {
  // Keys and values pair by position, so both lists must keep the same order.
  return class_scan::wordFor<Color>(trend, {"uptrend", "downtrend", "sideways"},
                                    {AppColors::gain(), AppColors::loss(), AppColors::info()},
                                    AppColors::textTertiary());
}

std::string trendWord(const std::string& trend) {
  return class_scan::wordFor<std::string>(trend, {"uptrend", "downtrend", "sideways"},
                                          {"Rising", "Falling", "Flat"}, trend);
}

std::string classWord(const std::string& trend) {
  return class_scan::wordFor<std::string>(trend, {"uptrend", "downtrend", "sideways"},
                                          {"Uptrend", "Downtrend", "Sideways"}, trend);
}

std::string trendLine(const std::string& trend) {
  return class_scan::wordFor<std::string>(
      trend, {"uptrend", "downtrend", "sideways"},
      {"Climbing steadily", "Stepping down", "Drifting sideways"}, "");
}

std::string classSentence(const std::string& trend) {
  if (trend == "uptrend") {
    return "Higher peaks and higher valleys — buyers keep stepping in. The trend is pointing up.";
  }
  if (trend == "downtrend") {
    return "Lower peaks and lower valleys — sellers keep taking over. The trend is pointing down.";
  }
  if (trend == "sideways") {
    return "No clear staircase up or down — price is range-bound with no real direction yet.";
  }
  return "";
}

std::string meaningText(const TrendRow& row) {
  std::string text = classSentence(row.trend());
  if (row.hasSwings()) {
    text += " Its latest peak was a " + class_scan::lowerCase(seqLabel(row.highSeq())) +
            " and its latest valley a " + class_scan::lowerCase(seqLabel(row.lowSeq())) + ".";
  }
  return text;
}

std::string deskTitle(const std::string& trend, std::int64_t n) {
  std::string out = n == 1 ? "1 stock" : std::to_string(n) + " stocks";
  if (trend == "uptrend") return out + " rising";
  if (trend == "downtrend") return out + " falling";
  if (trend == "sideways") return out + " moving sideways";
  return out + " match";
}

// Only exact matches get a month or year text: 180 gives "6mo" while 200 gives "200d".
std::string windowShort(std::int64_t days) {
  if (days == 180) return "6mo";
  if (days == 270) return "9mo";
  if (days == 365) return "1yr";
  return std::to_string(days) + "d";
}

std::string trendSortShort(const std::string& sort) {
  return class_scan::wordFor<std::string>(sort, {"change", "ltp", "highMove", "lowMove"},
                                          {"Change", "Price", "Peak", "Valley"}, sort);
}

std::vector<SparkPoint> sparkPoints(const TrendRow& row, double w, double h) {
  if (!row.hasSwings()) {
    return {{0, h / 2},
            {w / 4, h / 2 - 0.16 * h},
            {w / 2, h / 2 + 0.16 * h},
            {3 * w / 4, h / 2 - 0.16 * h},
            {w, h / 2}};
  }
  const double prices[] = {*row.lowOld(), *row.highOld(), *row.lowNew(), *row.highNew()};
  double lo = *std::min_element(std::begin(prices), std::end(prices));
  double hi = *std::max_element(std::begin(prices), std::end(prices));
  // Four equal prices would make the span 0 and the division below meaningless; widening by 1 each
  // way puts the flat line at mid-height.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  // A margin of 12 % of the range keeps the line off the box's edges. Prices 100, 120, 110 and 130
  // give a pad of 3.6, a bottom of 96.4 and a span of 37.2, so 100 lands at about 0.90 h and 130
  // at about 0.10 h.
  const double pad = (hi - lo) * 0.12;
  const double bottom = lo - pad, span = (hi + pad) - bottom;
  std::vector<SparkPoint> out;
  for (int i = 0; i < 4; ++i) {
    // The points sit at 0, w/3, 2w/3 and w. The height is flipped with 1 minus the share because y
    // grows downward.
    out.push_back({i / 3.0 * w, (1 - (prices[i] - bottom) / span) * h});
  }
  return out;
}

std::vector<DeskColumn> deskColumnsFor(double width) {
  using Spec = class_scan::FitSpec<DeskColumn>;
  const std::vector<Spec> specs{{DeskColumn::stock, std::nullopt, 0},
                                {DeskColumn::shape, 72, 2},
                                {DeskColumn::ltp, 84, 1},
                                {DeskColumn::change, 80, 1},
                                {DeskColumn::swings, 84, 4},
                                {DeskColumn::peakMove, 92, 0},
                                {DeskColumn::valleyMove, 100, 2},
                                {DeskColumn::lastPeak, 88, 5}};
  return class_scan::fitColumns(specs, width, 170);
}

}  // namespace veltaro::trend_continuation
