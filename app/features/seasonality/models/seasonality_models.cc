/*
 * Turns the seasonality replies into typed answers: the catalogue is parsed once into plain
 * structs, while reports and grids keep their JSON in raw and read it on demand. Four small
 * helpers in the unnamed namespace do the shared work of finding a key, checking its kind and
 * wrapping objects or lists in view types. A getter that returns views copies its part of the
 * JSON, so a nested view stays valid after its parent is gone, at the price of a fresh copy per
 * call. The derived answers, such as topWindows() and maxAbsAvg(), are built on those getters and
 * hold no cache.
 */
#include "app/features/seasonality/models/seasonality_models.h"

#include <algorithm>
#include <cmath>

#include "app/core/models/json_values.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

// T must be constructible from one JSON value in braces, as the view structs are with raw as their
// first member. The object is copied into the view, and an absent key or another kind gives
// nullopt.
template <typename T>
std::optional<T> objectAt(const json& raw, const char* key) {
  const json* v = member(raw, key);
  if (!v || !v->is_object()) return std::nullopt;
  return T{*v};
}

// Items that are not objects are skipped, so the result can be shorter than the reply's array and
// its positions need not match it.
template <typename T>
std::vector<T> listAt(const json& raw, const char* key) {
  std::vector<T> out;
  const json* v = member(raw, key);
  if (!v || !v->is_array()) return out;
  for (const json& item : *v) {
    if (item.is_object()) out.push_back(T{item});
  }
  return out;
}

// Strict about the kind: a 1 or the text "true" reads as false, as does an absent key.
bool flagAt(const json& raw, const char* key) {
  const json* v = member(raw, key);
  return v && v->is_boolean() && v->get<bool>();
}

std::vector<std::pair<std::string, std::string>> caveatsAt(const json& raw) {
  std::vector<std::pair<std::string, std::string>> out;
  // Held in a local so that begin and end come from the same object for the whole loop.
  const json m = asMap(member(raw, "caveats"));
  for (auto it = m.begin(); it != m.end(); ++it) {
    if (it.value().is_string()) out.emplace_back(it.key(), it.value().get<std::string>());
  }
  return out;
}

}  // namespace

SeasonalityTarget SeasonalityTarget::fromJson(const json& o) {
  return {asString(member(o, "slug")), asString(member(o, "name")), asString(member(o, "kind"))};
}

SeasonalityCatalogue SeasonalityCatalogue::fromJson(const json& o) {
  SeasonalityCatalogue c;
  const json* list = member(o, "targets");
  if (!list || !list->is_array()) return c;
  for (const json& t : *list) {
    if (t.is_object()) c.targets.push_back(SeasonalityTarget::fromJson(t));
  }
  return c;
}

std::string SeasonalitySummary::narrative() const {
  return asString(member(raw, "narrative"));
}
std::optional<BsToday> SeasonalitySummary::today() const {
  return objectAt<BsToday>(raw, "today");
}

std::optional<std::int64_t> SeasonalityCoverage::firstBsYear() const {
  return asInt(member(raw, "firstBsYear"));
}
std::optional<std::int64_t> SeasonalityCoverage::lastBsYear() const {
  return asInt(member(raw, "lastBsYear"));
}
std::optional<std::int64_t> SeasonalityCoverage::bsYearsCovered() const {
  return asInt(member(raw, "bsYearsCovered"));
}
std::optional<std::int64_t> SeasonalityCoverage::tradingDays() const {
  return asInt(member(raw, "tradingDays"));
}

bool ResolvedFrom::substituted() const {
  return flagAt(raw, "substituted");
}
std::string ResolvedFrom::symbol() const {
  return asString(member(raw, "symbol"));
}
std::string ResolvedFrom::sector() const {
  return asString(member(raw, "sector"));
}
std::string ResolvedFrom::why() const {
  return asString(member(raw, "why"));
}

std::string SeasonalWindow::entryMonthName() const {
  return asString(member(raw, "entryMonthName"));
}
std::string SeasonalWindow::exitMonthName() const {
  return asString(member(raw, "exitMonthName"));
}
std::int64_t SeasonalWindow::spanMonths() const {
  return asInt(member(raw, "spanMonths")).value_or(0);
}
std::optional<double> SeasonalWindow::avgPct() const {
  return asDouble(member(raw, "avgPct"));
}
std::optional<double> SeasonalWindow::netAvgPct() const {
  const auto a = avgPct();
  if (!a) return std::nullopt;
  return *a - kSeasonRoundTripCostPts;
}
std::optional<double> SeasonalWindow::hitRatePct() const {
  return asDouble(member(raw, "hitRatePct"));
}
std::int64_t SeasonalWindow::years() const {
  return asInt(member(raw, "years")).value_or(0);
}
bool SeasonalWindow::significant() const {
  return flagAt(raw, "significant");
}

std::string DriftEra::label() const {
  return asString(member(raw, "label"));
}
std::int64_t DriftEra::years() const {
  return asInt(member(raw, "years")).value_or(0);
}
std::optional<double> DriftEra::avgPct() const {
  return asDouble(member(raw, "avgPct"));
}
std::optional<double> DriftEra::hitRatePct() const {
  return asDouble(member(raw, "hitRatePct"));
}

std::int64_t MonthDrift::bsMonth() const {
  return asInt(member(raw, "bsMonth")).value_or(0);
}
std::string MonthDrift::monthName() const {
  return asString(member(raw, "monthName"));
}
std::optional<double> MonthDrift::driftPts() const {
  return asDouble(member(raw, "driftPts"));
}
// The sign is ignored and a missing drift counts as 0: -2.0 has drifted, 1.9 and none have not.
bool MonthDrift::hasDrifted() const {
  return std::fabs(driftPts().value_or(0)) >= kSeasonDriftPts;
}
std::vector<DriftEra> MonthDrift::eras() const {
  return listAt<DriftEra>(raw, "eras");
}
std::vector<DriftEra> MonthDrift::observedEras() const {
  std::vector<DriftEra> out;
  // eras() returns a fresh list that lives until the loop ends, so its items can be moved out
  // without touching raw.
  for (DriftEra& e : eras()) {
    if (e.years() > 0 && e.avgPct()) out.push_back(std::move(e));
  }
  return out;
}

std::optional<SeasonalityTarget> SeasonalityReport::target() const {
  const json* v = member(raw, "target");
  if (!v || !v->is_object()) return std::nullopt;
  return SeasonalityTarget::fromJson(*v);
}
std::optional<SeasonalitySummary> SeasonalityReport::summary() const {
  return objectAt<SeasonalitySummary>(raw, "summary");
}
std::optional<SeasonalityCoverage> SeasonalityReport::coverage() const {
  return objectAt<SeasonalityCoverage>(raw, "coverage");
}
std::optional<ResolvedFrom> SeasonalityReport::resolvedFrom() const {
  return objectAt<ResolvedFrom>(raw, "resolvedFrom");
}
std::vector<SeasonalMonth> SeasonalityReport::months() const {
  return listAt<SeasonalMonth>(raw, "months");
}
std::vector<SeasonalWindow> SeasonalityReport::windows() const {
  return listAt<SeasonalWindow>(raw, "windows");
}
std::vector<SeasonalWindow> SeasonalityReport::topWindows() const {
  std::vector<SeasonalWindow> out;
  for (SeasonalWindow& w : windows()) {
    // A window with no span reads as 0 months and is dropped here together with the one-month
    // ones.
    if (w.spanMonths() > 1) out.push_back(std::move(w));
  }
  // With rates 60, 75 and 60 the 75 comes first and the two 60s stay in their order; std::sort
  // would not promise that.
  std::stable_sort(out.begin(), out.end(), [](const SeasonalWindow& a, const SeasonalWindow& b) {
    return a.hitRatePct().value_or(0) > b.hitRatePct().value_or(0);
  });
  // Cut after the sort, so the lowest rates are the ones that go.
  if (out.size() > 5) out.resize(5);
  return out;
}
std::vector<MonthDrift> SeasonalityReport::drift() const {
  return listAt<MonthDrift>(raw, "drift");
}
std::vector<std::pair<std::string, std::string>> SeasonalityReport::caveats() const {
  return caveatsAt(raw);
}
// Three steps can each be absent (summary, its today, the month in it), and a gap at any of them
// ends at the fallback.
std::int64_t SeasonalityReport::currentMonth() const {
  if (const auto s = summary()) {
    if (const auto t = s->today()) {
      if (const auto m = t->bsMonth()) return *m;
    }
  }
  return 1;
}

std::string GridMonth::monthName() const {
  return asString(member(raw, "monthName"));
}
std::int64_t GridMonth::bsMonth() const {
  return asInt(member(raw, "bsMonth")).value_or(0);
}

std::int64_t GridCell::bsMonth() const {
  return asInt(member(raw, "bsMonth")).value_or(0);
}
std::string GridCell::monthName() const {
  return asString(member(raw, "monthName"));
}
std::optional<double> GridCell::avgPct() const {
  return asDouble(member(raw, "avgPct"));
}
std::optional<double> GridCell::hitRatePct() const {
  return asDouble(member(raw, "hitRatePct"));
}
bool GridCell::significant() const {
  return flagAt(raw, "significant");
}

std::string GridRow::name() const {
  return asString(member(raw, "name"));
}
std::string GridRow::kind() const {
  return asString(member(raw, "kind"));
}
std::int64_t GridRow::bsYears() const {
  return asInt(member(raw, "bsYears")).value_or(0);
}
std::vector<GridCell> GridRow::months() const {
  return listAt<GridCell>(raw, "months");
}

std::vector<GridMonth> SeasonalityGrid::months() const {
  // The presence of the key decides, not its content: "upcoming" holding null gives an empty list
  // and "months" is not tried.
  if (raw.is_object() && raw.contains("upcoming")) return listAt<GridMonth>(raw, "upcoming");
  return listAt<GridMonth>(raw, "months");
}
std::vector<GridRow> SeasonalityGrid::rows() const {
  return listAt<GridRow>(raw, "rows");
}
std::optional<BsToday> SeasonalityGrid::today() const {
  return objectAt<BsToday>(raw, "today");
}
std::vector<std::pair<std::string, std::string>> SeasonalityGrid::caveats() const {
  return caveatsAt(raw);
}
// Serves as the scale of the heat colours. Averages of -3.2 and 2.1 give 3.2, and the 1 for a grid
// of zeros keeps the scale above zero. Every call unpacks all rows and cells again, so take it
// once before a loop.
double SeasonalityGrid::maxAbsAvg() const {
  double m = 0;
  for (const GridRow& r : rows()) {
    for (const GridCell& c : r.months()) m = std::max(m, std::fabs(c.avgPct().value_or(0)));
  }
  return m > 0 ? m : 1.0;
}

}  // namespace veltaro
