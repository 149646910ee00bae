/*
 * Turns loosely typed scan replies into counts, rows and sectors, and turns values back into
 * display text and query parameters. The readers look a key up with member and convert what they
 * find, falling back to a default instead of failing. ScanDiscovery keeps the raw reply and looks
 * its defaults up on each call, while its sectors are parsed once by readSectors. The formatters
 * build on fixed, so rounding and the sign of zero are settled in one place.
 */
#include "app/features/class_scans/models/class_scan.h"

#include "app/core/state/async.h"
#include "app/core/utils/plain_number.h"

namespace veltaro::class_scan {

// A JSON null counts as absent, and a text that reads as empty gives none, so a value returned is
// never empty.
std::optional<std::string> JsonRow::maybeText(std::string_view key) const {
  const Json* value = member(raw, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  std::string out = asString(value);
  if (out.empty()) return std::nullopt;
  return out;
}

std::int64_t countOf(const Json* value) {
  return asInt(value).value_or(0);
}

std::map<std::string, std::int64_t> readCounts(const Json& reply) {
  std::map<std::string, std::int64_t> out;
  // Kept in a local so that both iterators belong to one object that outlives the loop.
  const Json counts = asMap(member(reply, "counts"));
  for (auto it = counts.begin(); it != counts.end(); ++it) out[it.key()] = countOf(&*it);
  return out;
}

// The entries are copied, so the result does not depend on `reply` staying alive.
std::vector<Json> objectsOf(const Json& reply, std::string_view key) {
  std::vector<Json> out;
  const Json* list = member(reply, key);
  if (list == nullptr || !list->is_array()) return out;
  for (const Json& entry : *list) {
    if (entry.is_object()) out.push_back(entry);
  }
  return out;
}

std::vector<ScanSector> readSectors(const Json& reply) {
  std::vector<ScanSector> out;
  for (const Json& entry : objectsOf(reply, "sectors")) {
    ScanSector s{asString(member(entry, "slug")), asString(member(entry, "displayName"))};
    if (s.slug.empty()) continue;
    if (s.displayName.empty()) s.displayName = s.slug;
    out.push_back(std::move(s));
  }
  return out;
}

// The fallback replaces only a missing or unreadable value; a default sent as 0 stays 0. `d` is a
// named copy because member returns a pointer into it.
std::int64_t ScanDiscovery::defaultInt(std::string_view key, std::int64_t fallback) const {
  const Json d = defaults();
  return asInt(member(d, key)).value_or(fallback);
}

double ScanDiscovery::defaultReal(std::string_view key, double fallback) const {
  const Json d = defaults();
  return asDouble(member(d, key)).value_or(fallback);
}

std::string ScanDiscovery::defaultText(std::string_view key, const std::string& fallback) const {
  const Json d = defaults();
  std::string text = asString(member(d, key));
  return text.empty() ? fallback : text;
}

// The pointer leads into `sectors`: it is null when nothing matches, and it dangles once the list
// changes or this object is gone.
const ScanSector* ScanDiscovery::sectorBySlug(const std::string& slug) const {
  for (const ScanSector& s : sectors) {
    if (s.slug == slug) return &s;
  }
  return nullptr;
}

// One pass tests name and slug together, so an earlier sector matching by slug wins over a later
// one matching by name.
const ScanSector* ScanDiscovery::sectorNamed(const std::string& name) const {
  for (const ScanSector& s : sectors) {
    if (s.displayName == name || s.slug == name) return &s;
  }
  return nullptr;
}

std::string errorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Only a prefix at the very start is removed, and only once.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

void addIfSet(QueryParameters& out, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) out.emplace_back(key, *value);
}

}  // namespace veltaro::class_scan

#include <cmath>

namespace veltaro::class_scan {

std::string fixed(double value, int decimals) {
  // With one decimal, -0.04 comes as "-0.0" and leaves as "0.0"; "-0.1" has another digit and
  // keeps its sign.
  std::string text = plainFixed(value, decimals);
  // No "-0.0": a value that rounds to zero writes no sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Works on the absolute value so that the sign does not disturb the grouping, then puts it back
// unless all digits are zero. 1234.5 with two decimals is "1234.50": the fraction shrinks to "5",
// a comma goes in where three digits remain, and the result is "1,234.5".
std::string groupedNumber(double value, int maxDecimals) {
  std::string text = fixed(std::fabs(value), maxDecimals);
  std::string fraction;
  if (auto dot = text.find('.'); dot != std::string::npos) {
    fraction = text.substr(dot + 1);
    text.erase(dot);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && (text.size() - i) % 3 == 0) out += ',';
    out += text[i];
  }
  if (!fraction.empty()) out += "." + fraction;
  const bool negative = value < 0 && out.find_first_not_of("0,.") != std::string::npos;
  return negative ? "-" + out : out;
}

std::string phonePrice(double value) {
  // 250000 / 1000 gives "Rs 250k".
  if (value >= 100000) return "Rs " + fixed(value / 1000, 0) + "k";
  return "Rs " + groupedNumber(value, 2);
}

std::string signedPct(double value, int decimals) {
  // Only the plus is added here, as fixed writes the minus itself.
  return (value >= 0 ? "+" : "") + fixed(value, decimals) + "%";
}

std::string monthDay(const std::string& isoDate) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto day = parseIsoDay(isoDate);
  if (!day) return isoDate;
  const std::chrono::year_month_day ymd{*day};
  // Months count from 1 and the table from 0. The day has no leading zero: "Mar 5".
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

}  // namespace veltaro::class_scan

#include <algorithm>
#include <cctype>

namespace veltaro::class_scan {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// As optionals, an empty text and no value compare unequal; this makes them the same. A text of
// spaces is kept.
std::optional<std::string> noneIfEmpty(std::optional<std::string> value) {
  if (value && value->empty()) value.reset();
  return value;
}

void addOrder(QueryParameters& out, const std::string& sort, const std::string& direction,
              std::int64_t limit) {
  out.emplace_back("sort", sort);
  out.emplace_back("direction", direction);
  out.emplace_back("limit", std::to_string(limit));
  out.emplace_back("offset", "0");
}

}  // namespace veltaro::class_scan
