/*
 * Turns the strong-trend scanner's JSON replies into rows, sector counts and labelled swings, and
 * builds the query and the texts shown with them. Settings from a StrongDiscovery seed a
 * StrongQuery, which becomes the request's parameters; the reply then goes through
 * StrongScanResult::fromJson. Rows keep their raw JSON and decode their pivot runs on request, and
 * swingSequence merges those runs into one labelled series. The text helpers match on the
 * backend's own words, such as "strongUptrend" or "nearHH", so the spellings must agree
 * everywhere.
 */
#include "app/features/trend_scanners/models/strong_trend_models.h"

#include <algorithm>
#include <cmath>

namespace veltaro::strong_trend {

Color SwingLabel::color() const {
  if (label == "HH" || label == "HL") return AppColors::gain();
  if (label == "LH" || label == "LL") return AppColors::loss();
  // The first high and the first low, plain "H" and "L", have nothing to compare with and so get
  // the neutral colour.
  return AppColors::textTertiary();
}

std::vector<SwingLabel> swingSequence(const std::vector<StrongPivot>& highs,
                                      const std::vector<StrongPivot>& lows) {
  struct Tagged {
    // Points into the caller's vectors, which is enough because the list does not outlive this
    // call.
    const StrongPivot* pivot;
    bool high;
    std::optional<Day> day;
  };
  std::vector<Tagged> all;
  // Each date is parsed once here rather than in every comparison. Highs go in before lows, so the
  // stable sort puts the high first when both fall on the same day.
  for (const StrongPivot& p : highs) all.push_back({&p, true, parseIsoDay(p.date())});
  for (const StrongPivot& p : lows) all.push_back({&p, false, parseIsoDay(p.date())});
  std::stable_sort(all.begin(), all.end(), [](const Tagged& a, const Tagged& b) {
    return a.day && b.day && *a.day < *b.day;
  });
  std::vector<SwingLabel> out;
  std::optional<double> lastHigh, lastLow;
  for (const Tagged& t : all) {
    const double price = t.pivot->price();
    // A reference, so the assignment after the label updates the last price of the right kind.
    std::optional<double>& last = t.high ? lastHigh : lastLow;
    std::string label;
    if (!last) {
      label = t.high ? "H" : "L";
    } else {
      // The first letter compares with the previous pivot of the same kind, the second names the
      // kind. Highs of 100, 110 and 105 become H, HH, LH; lows of 90 and 85 become L, LL.
      label = std::string(price >= *last ? "H" : "L") + (t.high ? "H" : "L");
    }
    last = price;
    out.push_back({label, t.pivot->date(), price});
  }
  return out;
}

namespace {
// Builds a new vector from the JSON on every call, so code that needs a run several times should
// keep the result.
std::vector<StrongPivot> pivotsOf(const Json& raw, std::string_view key) {
  std::vector<StrongPivot> out;
  for (const Json& entry : class_scan::objectsOf(raw, key)) out.push_back(StrongPivot{entry});
  return out;
}
}  // namespace

std::vector<StrongPivot> StrongRow::highRun() const {
  return pivotsOf(raw, "highRun");
}
std::vector<StrongPivot> StrongRow::lowRun() const {
  return pivotsOf(raw, "lowRun");
}
std::optional<double> StrongRow::lastHighPrice() const {
  auto run = highRun();
  // Calling back() on an empty vector is undefined, so a row without pivots returns none first.
  if (run.empty()) return std::nullopt;
  return run.back().price();
}
std::optional<double> StrongRow::lastLowPrice() const {
  auto run = lowRun();
  if (run.empty()) return std::nullopt;
  return run.back().price();
}

StrongScanResult StrongScanResult::fromJson(const Json& reply) {
  StrongScanResult r;
  // The inherited read handles the class lists; only the sector counts are added here, with 0 for
  // a missing count.
  r.read(reply);
  for (const Json& entry : class_scan::objectsOf(reply, "bySector")) {
    r.bySector.push_back({asString(member(entry, "sector")),
                          asInt(member(entry, "strongUptrend")).value_or(0),
                          asInt(member(entry, "strongDowntrend")).value_or(0)});
  }
  return r;
}

std::vector<SectorMomentum> StrongScanResult::topSectors(std::size_t limit) const {
  std::vector<SectorMomentum> out;
  for (const SectorMomentum& s : bySector) {
    // Sectors without strong stocks are dropped before the limit applies, so they cannot take a
    // place. Totals of 3, 0, 5, 3 with a limit of 2 leave the 5 and the first 3.
    if (s.total() > 0) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const SectorMomentum& a, const SectorMomentum& b) {
    return a.total() > b.total();
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}

StrongDiscovery StrongDiscovery::fromJson(const Json& reply) {
  StrongDiscovery d;
  // The base parser returns a ScanDiscovery, so the result is assigned to the base part of this
  // object.
  static_cast<class_scan::ScanDiscovery&>(d) = class_scan::ScanDiscovery::fromJson(reply);
  return d;
}

std::vector<std::string> StrongDiscovery::proximityKinds() const {
  return asStringList(member(raw, "proximityKinds"));
}

// The fallbacks equal the member defaults in the struct, so keep both in step. Sector, proximity
// and offset are not taken from the discovery.
StrongQuery StrongQuery::fromDiscovery(const StrongDiscovery& d) {
  StrongQuery q;
  q.strength = d.defaultInt("strength", 3);
  q.minSwings = d.defaultInt("minSwings", 2);
  q.lookbackDays = d.defaultInt("lookbackDays", 180);
  q.limit = d.defaultInt("limit", 50);
  q.sort = d.defaultText("sort", "change");
  q.direction = d.defaultText("direction", "desc");
  return q;
}

class_scan::QueryParameters StrongQuery::toQueryParameters() const {
  class_scan::QueryParameters out{{"strength", std::to_string(strength)},
                                  {"minSwings", std::to_string(minSwings)},
                                  {"lookbackDays", std::to_string(lookbackDays)}};
  // The two filters are optional and are handed to addIfSet, while the three numbers above are
  // present in every query.
  class_scan::addIfSet(out, "sector", sector);
  class_scan::addIfSet(out, "proximity", proximity);
  class_scan::addOrder(out, sort, direction, limit);
  return out;
}

Color strongColor(const std::string& trend) {
  if (trend == "strongUptrend") return AppColors::gain();
  if (trend == "strongDowntrend") return AppColors::loss();
  return AppColors::textTertiary();
}

std::string classLabel(const std::string& trend) {
  if (trend == "strongUptrend") return "Strong up";
  if (trend == "strongDowntrend") return "Strong down";
  return trend;
}

std::string proximityLabel(const std::string& kind) {
  const std::string tag = proximityTag(kind);
  // "swing" is proximityTag's answer for an unknown kind, so changing that word there would break
  // this test.
  return tag == "swing" ? kind : "Near " + tag;
}

std::string proximityTag(const std::string& kind) {
  // The two lists pair up by position, so a new kind needs an entry at the same place in both.
  return class_scan::wordFor<std::string>(kind, {"nearHH", "nearHL", "nearLL", "nearLH"},
                                          {"HH", "HL", "LL", "LH"}, "swing");
}

std::optional<double> proximityDistance(const StrongRow& row,
                                        const std::optional<std::string>& kind) {
  if (!kind) return std::nullopt;
  // The highs of both trends share one field, and so do the lows; the row's own trend is not
  // checked.
  if (*kind == "nearHH" || *kind == "nearLH") return row.distanceToLastHighPct();
  if (*kind == "nearHL" || *kind == "nearLL") return row.distanceToLastLowPct();
  return std::nullopt;
}

std::optional<std::string> proximityCaption(const StrongRow& row,
                                            const std::optional<std::string>& kind) {
  const auto distance = proximityDistance(row, kind);
  if (!distance) return std::nullopt;
  // Reading *kind is valid because proximityDistance returns none without a kind. The sign is
  // dropped, so -2.4 and 2.4 both read "2.4% from last HH" for nearHH.
  return class_scan::fixed(std::fabs(*distance), 1) + "% from last " + proximityTag(*kind);
}

std::string runSummary(const StrongRow& row) {
  const bool up = row.isUp();
  // A run length counts steps between pivots, so the number of pivots is one more: 3 rising highs
  // show as "HH 4" and "k=3". Any trend other than the strong uptrend uses the LH and LL wording.
  return std::string(up ? "HH " : "LH ") + std::to_string(row.highRunLength() + 1) + " · " +
         (up ? "HL " : "LL ") + std::to_string(row.lowRunLength() + 1) + " · peak " +
         class_scan::signedPct(row.highRunMovePct(), 1) +
         " · k=" + std::to_string(row.highRunLength());
}

int runSegments(const StrongRow& row) {
  // The 2 adds the starting pivot of each run. Lengths 3 and 2 give 7 segments; 8 and 6 would give
  // 16 and are cut to 12. Clamping before the cast keeps a huge count from overflowing int.
  return static_cast<int>(
      std::clamp<std::int64_t>(row.highRunLength() + row.lowRunLength() + 2, 2, 12));
}

std::string strongSortLabel(const std::string& sort) {
  return class_scan::wordFor<std::string>(sort, {"swings", "highMove", "lowMove", "ltp"},
                                          {"Run length", "Peak move", "Low move", "Price"},
                                          "Change %");
}

std::string deskCountLabel(std::int64_t n, bool isUp) {
  // Only exactly 1 takes the singular, so 0 reads "0 stocks".
  return std::to_string(n) + (n == 1 ? " stock" : " stocks") + " in a strong " +
         (isUp ? "uptrend" : "downtrend");
}

std::string confirmedLabel(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " stock confirmed" : " stocks confirmed");
}

std::vector<DeskColumn> deskColumnsFor(bool withProximity, double width) {
  using Spec = class_scan::FitSpec<DeskColumn>;
  std::vector<Spec> specs{{DeskColumn::stock, std::nullopt, 0}, {DeskColumn::ltp, 92, 0},
                          {DeskColumn::change, 92, 1},          {DeskColumn::run, 108, 1},
                          {DeskColumn::highs, 56, 2},           {DeskColumn::lows, 56, 2}};
  // Added at this point so that the proximity column stands between the lows and the high move;
  // the order of the specs matters.
  if (withProximity) specs.push_back({DeskColumn::proximity, 84, 0});
  specs.insert(specs.end(), {{DeskColumn::highMove, 94, 2},
                             {DeskColumn::lowMove, 94, 3},
                             {DeskColumn::lastHigh, 92, 3},
                             {DeskColumn::lastLow, 92, 3},
                             {DeskColumn::gap, 16, 4},
                             {DeskColumn::sector, 130, 4}});
  return class_scan::fitColumns(specs, width);
}

}  // namespace veltaro::strong_trend
