/*
 * Wraps JSON objects in typed records and turns their values into display text and tones. The
 * fromJson builders split a response into records, with objectList making the lists, and the
 * accessors then look up and convert a value on each call, so nothing is cached. Figures that may
 * be absent stay optional up to the formatters, which lets those show a dash instead of a false 0.
 * Tones are returned as CompTone values, without any colour.
 */
#include "app/features/comparable_stocks/models/comparable_models.h"

#include <cctype>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro::comparable {

namespace {

using nlohmann::json;

// Anything but an object becomes an empty object, so the StockFundamentals accessors always look
// up keys in an object. The other record types store what they are given and rely on objectList
// having filtered it.
json objectOf(json value) {
  return value.is_object() ? std::move(value) : json::object();
}

// A null pointer or a value that is not an array gives an empty list. Entries that are not objects
// are dropped, so [{...}, 5, {...}] yields two records and positions may differ from those in the
// JSON.
template <typename T>
std::vector<T> objectList(const json* value) {
  std::vector<T> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const json& e : *value) {
    if (e.is_object()) out.emplace_back(e);
  }
  return out;
}

std::string textAt(const json& j, const char* key) {
  return asString(member(j, key));
}

// Thousands grouped in threes, `decimals` places with trailing zeros dropped.
std::string grouped(double value, int decimals, bool dropZeros) {
  // Formats the magnitude only, so that a minus sign is not counted as a digit when grouping; the
  // sign is put back at the end.
  std::string fixed = plainFixed(std::fabs(value), decimals);
  std::string whole = fixed, frac;
  if (auto dot = fixed.find('.'); dot != std::string::npos) {
    whole = fixed.substr(0, dot);
    frac = fixed.substr(dot + 1);
  }
  // "1234.50" keeps "5" as its fraction, while "1234.00" keeps nothing and so loses its point as
  // well.
  if (dropZeros) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  }
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in "1234567" that is
    // before "2" (6 left) and before "5" (3 left). The i > 0 test prevents a leading comma in
    // "123".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (!frac.empty()) out += "." + frac;
  // The sign needs a digit other than 0 in the finished text, so -0.001 at two places reads "0"
  // and not "-0".
  const bool negative = value < 0 && out.find_first_not_of("0,.") != std::string::npos;
  return negative ? "-" + out : out;
}

}  // namespace

// --- StockFundamentals ---------------------------------------------------------------------

StockFundamentals::StockFundamentals(json object) : json_(objectOf(std::move(object))) {}
std::string StockFundamentals::symbol() const {
  return textAt(json_, "symbol");
}
std::string StockFundamentals::companyName() const {
  return textAt(json_, "companyName");
}
std::string StockFundamentals::sector() const {
  return textAt(json_, "sector");
}
double StockFundamentals::ltp() const {
  // A missing price reads as 0, unlike the optional figures below, so callers cannot tell the two
  // apart.
  return asDouble(member(json_, "ltp")).value_or(0);
}
std::optional<double> StockFundamentals::eps() const {
  return asDouble(member(json_, "eps"));
}
std::optional<double> StockFundamentals::pe() const {
  return asDouble(member(json_, "pe"));
}
std::optional<double> StockFundamentals::bv() const {
  return asDouble(member(json_, "bv"));
}
std::optional<double> StockFundamentals::pb() const {
  return asDouble(member(json_, "pb"));
}
std::optional<double> StockFundamentals::mcap() const {
  return asDouble(member(json_, "mcap"));
}
std::optional<double> StockFundamentals::publicShares() const {
  return asDouble(member(json_, "publicShares"));
}

std::optional<double> StockFundamentals::metric(const std::string& key) const {
  // The list of names guards the lookup: "ltp" is refused even though the object may hold it.
  if (key == "eps" || key == "pe" || key == "bv" || key == "pb" || key == "mcap" ||
      key == "publicShares") {
    return asDouble(member(json_, key));
  }
  return std::nullopt;
}

// --- ComparableMetric ----------------------------------------------------------------------

std::string ComparableMetric::key() const {
  return textAt(json_, "key");
}
std::string ComparableMetric::direction() const {
  return textAt(json_, "direction");
}
double ComparableMetric::closeness() const {
  return asDouble(member(json_, "closeness")).value_or(0);
}
bool ComparableMetric::isValuation() const {
  const std::string k = key();
  return k == "pe" || k == "pb";
}

// The words depend on the metric: direction "lower" gives "cheaper" for pe but "lower" for eps.
std::optional<std::string> ComparableMetric::caption() const {
  const std::string d = direction();
  if (d == "na" || d == "equal") return std::nullopt;
  if (isValuation()) return d == "lower" ? "cheaper" : "richer";
  return d == "higher" ? "higher" : "lower";
}

// Follows the same branches as caption(), and the two must change together so that a missing
// caption goes with the tone none. A lower pe is a gain, a lower eps a loss.
CompTone ComparableMetric::captionTone() const {
  const std::string d = direction();
  if (d == "na" || d == "equal") return CompTone::none;
  if (isValuation()) return d == "lower" ? CompTone::gain : CompTone::loss;
  return d == "higher" ? CompTone::gain : CompTone::loss;
}

// --- ComparablePeer ------------------------------------------------------------------------

double ComparablePeer::similarity() const {
  return asDouble(member(json_, "similarity")).value_or(0);
}
std::int64_t ComparablePeer::metricsCompared() const {
  return asInt(member(json_, "metricsCompared")).value_or(0);
}
// Builds the whole list afresh on each call, copying every metric's JSON; keep the result when it
// is needed more than once.
std::vector<ComparableMetric> ComparablePeer::metrics() const {
  return objectList<ComparableMetric>(member(json_, "metrics"));
}
// The first metric with the key wins if there are duplicates. It is returned as a copy because the
// list it comes from lives only as long as this loop.
std::optional<ComparableMetric> ComparablePeer::metricFor(const std::string& key) const {
  for (ComparableMetric& m : metrics()) {
    if (m.key() == key) return m;
  }
  return std::nullopt;
}

ComparableResult ComparableResult::fromJson(const json& map) {
  ComparableResult r;
  r.sector = textAt(map, "sector");
  // StockFundamentals checks the value again, so the target always holds an object, even an empty
  // one with price 0.
  r.target = StockFundamentals(asMap(member(map, "target")));
  r.peers = objectList<ComparablePeer>(member(map, "peers"));
  return r;
}

// --- Movers --------------------------------------------------------------------------------

std::int64_t Mover::rank() const {
  return asInt(member(json_, "rank")).value_or(0);
}
std::string Mover::symbol() const {
  return textAt(json_, "symbol");
}
std::string Mover::companyName() const {
  return textAt(json_, "companyName");
}
std::string Mover::sector() const {
  return textAt(json_, "sector");
}
double Mover::ltp() const {
  return asDouble(member(json_, "ltp")).value_or(0);
}
double Mover::changePct() const {
  return asDouble(member(json_, "changePct")).value_or(0);
}
std::optional<double> Mover::volume() const {
  return asDouble(member(json_, "volume"));
}
std::optional<double> Mover::mcap() const {
  return asDouble(member(json_, "mcap"));
}
std::optional<double> Mover::eps() const {
  return asDouble(member(json_, "eps"));
}
std::optional<double> Mover::pe() const {
  return asDouble(member(json_, "pe"));
}
std::optional<std::int64_t> Mover::listingAgeDays() const {
  return asInt(member(json_, "listingAgeDays"));
}

std::string MoverPattern::key() const {
  return textAt(json_, "key");
}
std::string MoverPattern::label() const {
  return textAt(json_, "label");
}
std::string MoverPattern::description() const {
  return textAt(json_, "description");
}
std::int64_t MoverPattern::total() const {
  return asInt(member(json_, "total")).value_or(0);
}
std::int64_t MoverPattern::matched() const {
  return asInt(member(json_, "matched")).value_or(0);
}
double MoverPattern::fraction() const {
  return asDouble(member(json_, "fraction")).value_or(0);
}
// Parses the list anew on each call and keeps its order and duplicates.
std::vector<std::string> MoverPattern::symbols() const {
  std::vector<std::string> out;
  const json* list = member(json_, "symbols");
  if (list == nullptr || !list->is_array()) return out;
  for (const json& e : *list) {
    std::string s = asString(&e);
    // Null entries are skipped whatever text asString makes of them, and empty text is skipped
    // too, so no blank symbol reaches the screens.
    if (e.is_null() || s.empty()) continue;
    out.push_back(std::move(s));
  }
  return out;
}

MoversSide MoversSide::fromJson(const json& map) {
  MoversSide s;
  s.movers = objectList<Mover>(member(map, "movers"));
  s.patterns = objectList<MoverPattern>(member(map, "patterns"));
  s.read = textAt(map, "read");
  return s;
}

MoversResult MoversResult::fromJson(const json& map) {
  MoversResult r;
  r.asOfDate = textAt(map, "asOfDate");
  r.count = asInt(member(map, "count")).value_or(0);
  // Both sides have the same shape and go through the same builder.
  r.gainers = MoversSide::fromJson(asMap(member(map, "gainers")));
  r.losers = MoversSide::fromJson(asMap(member(map, "losers")));
  return r;
}

std::string comparableMetricLabel(const std::string& key) {
  if (key == "eps") return "EPS";
  if (key == "pe") return "PE";
  if (key == "bv") return "BV";
  if (key == "pb") return "P/B";
  if (key == "mcap") return "Cap";
  if (key == "publicShares") return "Float";
  std::string out = key;
  // The cast to unsigned char is needed because toupper is undefined for negative char values. An
  // unlisted key such as "roe" becomes "ROE".
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// --- Formats -------------------------------------------------------------------------------

std::string num(double value) {
  return grouped(value, 2, true);
}

std::string numOrDash(std::optional<double> value) {
  return value ? num(*value) : "—";
}

std::string compact(std::optional<double> value) {
  // Zero is shown as a dash, just like a missing value.
  if (!value || *value == 0) return "—";
  const double v = *value;
  // The limits are tested from the largest down, so the order matters. 1.5e10 gives "15B", 5.2e9
  // "5.2B", 4.5e7 "4.5Cr", 4e6 "4M" and 12000 "12k".
  if (v >= 1e10) return plainFixed(v / 1e9, 0) + "B";
  if (v >= 1e9) return plainFixed(v / 1e9, 1) + "B";
  if (v >= 1e7) return plainFixed(v / 1e7, 1) + "Cr";
  if (v >= 1e6) return plainFixed(v / 1e6, 0) + "M";
  if (v >= 1e3) return plainFixed(v / 1e3, 0) + "k";
  return plainFixed(v, 0);
}

// Expects a similarity on a scale reaching past 70, not a fraction; both limits belong to the
// better tone, so exactly 70 is a gain.
CompTone simTone(double similarity) {
  if (similarity >= 70) return CompTone::gain;
  if (similarity >= 50) return CompTone::amber;
  return CompTone::loss;
}

// A capitalisation of 0 counts as unknown. The limits are inclusive, so 8e9 is already mid.
// moverCapTier and deskCapTier repeat the same limits with other words; change all three together.
std::optional<std::string> capTier(std::optional<double> mcap) {
  if (!mcap || *mcap == 0) return std::nullopt;
  if (*mcap >= 5e10) return "LARGE-CAP";
  if (*mcap >= 8e9) return "MID-CAP";
  return "SMALL-CAP";
}

std::string ageLabel(std::optional<std::int64_t> days) {
  if (!days) return "—";
  const std::int64_t d = *days;
  if (d <= 180) return std::to_string(d) + " days";
  // Counts months of 30 days and rounds halves up: 194 days give "6 mo", 195 give "7 mo" and 364
  // give "12 mo".
  if (d < 365) return std::to_string(static_cast<std::int64_t>(std::floor(d / 30.0 + 0.5))) + " mo";
  // One decimal place is kept below two years, so 365 days read "1.0 yr" and 730 read "2 yr".
  return plainFixed(static_cast<double>(d) / 365.0, d < 730 ? 1 : 0) + " yr";
}

std::string dateLabel(const std::string& text) {
  const auto day = parseIsoDay(text);
  if (!day) return text;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd{*day};
  // Calendar months count from 1, the name table from 0.
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day())) + ", " +
         std::to_string(static_cast<int>(ymd.year()));
}

std::string rankText(std::int64_t rank) {
  std::string s = std::to_string(rank);
  // The subtraction runs only when the text is shorter than two characters, so the unsigned
  // difference cannot wrap around.
  return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

std::string changeText(double changePct, int decimals) {
  const double v = changePct == 0 ? 0.0 : changePct;  // no "-0"
  // Only the plus is added here; a minus comes with the formatted number.
  return (v >= 0 ? "+" : "") + plainFixed(v, decimals) + "%";
}

std::string moverCapTier(std::optional<double> mcap) {
  if (!mcap || *mcap == 0) return "—";
  if (*mcap >= 5e10) return "LARGE";
  if (*mcap >= 8e9) return "MID";
  return "SMALL";
}

// Keeps the order of the side's patterns. Each pattern's symbols are parsed again on every call.
std::vector<MoverPattern> patternsOf(const MoversSide& side, const std::string& symbol) {
  std::vector<MoverPattern> out;
  for (const MoverPattern& p : side.patterns) {
    for (const std::string& s : p.symbols()) {
      if (s == symbol) {
        out.push_back(p);
        // Stops at the first match, so a pattern that lists the symbol twice is still added once.
        break;
      }
    }
  }
  return out;
}

std::string traitsLine(bool gainers) {
  return std::string("Traits this stock shares with today's ") + (gainers ? "gainers" : "losers") +
         ".";
}

}  // namespace veltaro::comparable
