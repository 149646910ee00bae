#pragma once

// What the four class scanners (consolidation, parallel channel, strong trend, trend
// continuation) share below their screens: a reply row kept as the object it came in and read
// on access, the per-class counts and lists of a scan reply, the sector list and defaults of a
// list reply, and the failure sentence a state shows. Every reader is lenient: a missing or
// mistyped value gives its default and never fails.

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"
#include "app/desk_kit/kit/desk_scan_rules.h"

namespace veltaro::class_scan {

using Json = nlohmann::json;
using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// A failed request of one scanner; what() is the sentence shown. `Tag` keeps the four apart.
template <typename Tag>
class ScanException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a scan reply: the object as sent, every value read when asked for.
struct JsonRow {
  Json raw = Json::object();

  std::string text(std::string_view key) const { return asString(member(raw, key)); }
  double real(std::string_view key) const { return asDouble(member(raw, key)).value_or(0); }
  std::optional<double> maybeReal(std::string_view key) const { return asDouble(member(raw, key)); }
  std::int64_t whole(std::string_view key) const { return asInt(member(raw, key)).value_or(0); }
  // The trimmed text; none when absent or blank.
  std::optional<std::string> maybeText(std::string_view key) const;
  bool operator==(const JsonRow&) const = default;
};

// A count as the replies send it: an integer as it is, another number truncated, a text parsed;
// 0 when it cannot be read.
std::int64_t countOf(const Json* value);

// Every entry of the reply's "counts" object through countOf.
std::map<std::string, std::int64_t> readCounts(const Json& reply);

// Every entry of the reply's "lists" object: an array gives its object entries in reply order,
// anything else an empty list.
template <typename Row>
std::map<std::string, std::vector<Row>> readLists(const Json& reply) {
  std::map<std::string, std::vector<Row>> out;
  const Json lists = asMap(member(reply, "lists"));
  for (auto it = lists.begin(); it != lists.end(); ++it) {
    std::vector<Row>& rows = out[it.key()];
    if (!it->is_array()) continue;
    for (const Json& entry : *it) {
      if (entry.is_object()) rows.push_back(Row{{entry}});
    }
  }
  return out;
}

// The object entries of the reply's array under `key`; none for anything else.
std::vector<Json> objectsOf(const Json& reply, std::string_view key);

// The per-class counts and lists of a scan reply.
template <typename Row>
struct ClassLists {
  std::map<std::string, std::int64_t> counts;
  std::map<std::string, std::vector<Row>> lists;

  void read(const Json& reply) {
    counts = readCounts(reply);
    lists = readLists<Row>(reply);
  }
  const std::vector<Row>& listFor(const std::string& key) const {
    static const std::vector<Row> kNone;
    auto it = lists.find(key);
    return it == lists.end() ? kNone : it->second;
  }
  std::int64_t countFor(const std::string& key) const {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
  }
  // The sum of every count.
  std::int64_t totalCount() const {
    std::int64_t sum = 0;
    for (const auto& [key, n] : counts) sum += n;
    return sum;
  }
  bool operator==(const ClassLists&) const = default;
};

// A sector a scanner offers: its slug and its name (the slug when the name is empty).
struct ScanSector {
  std::string slug;
  std::string displayName;
  bool operator==(const ScanSector&) const = default;
};

// The reply's "sectors": object entries in reply order, those with an empty slug dropped.
std::vector<ScanSector> readSectors(const Json& reply);

// A list reply: the object as sent, its "defaults" and its sectors.
struct ScanDiscovery {
  Json raw = Json::object();
  std::vector<ScanSector> sectors;

  static ScanDiscovery fromJson(const Json& reply) { return {reply, readSectors(reply)}; }
  // The "defaults" object; empty when absent or no object.
  Json defaults() const { return asMap(member(raw, "defaults")); }
  // The default under `key` as a whole number, a number or a non-empty text.
  std::int64_t defaultInt(std::string_view key, std::int64_t fallback) const;
  double defaultReal(std::string_view key, double fallback) const;
  std::string defaultText(std::string_view key, const std::string& fallback) const;
  // The sector whose slug is `slug`, then the first whose name or slug is `name`.
  const ScanSector* sectorBySlug(const std::string& slug) const;
  const ScanSector* sectorNamed(const std::string& name) const;
  bool operator==(const ScanDiscovery&) const = default;
};

// The sentence a state shows for a failure: its text without a leading "Exception: ".
std::string errorText(const std::exception_ptr& error);

// Appends `key` with `value` when a value is set.
void addIfSet(QueryParameters& out, const char* key, const std::optional<std::string>& value);

}  // namespace veltaro::class_scan

namespace veltaro::class_scan {

// `value` with a comma between groups of three digits and at most `maxDecimals` decimals,
// trailing zeros dropped ("1,234.5"); halves round away from zero.
std::string groupedNumber(double value, int maxDecimals);
// "Rs 250k" from 100000 up (thousands, no decimals), else "Rs " and groupedNumber(value, 2).
std::string phonePrice(double value);
// "+" for 0 and above, the value with `decimals` decimals, then "%".
std::string signedPct(double value, int decimals);
// `value` with `decimals` decimals, halves away from zero.
std::string fixed(double value, int decimals);
// "Mar 14" for an ISO date text; the text itself when it does not parse.
std::string monthDay(const std::string& isoDate);

}  // namespace veltaro::class_scan

namespace veltaro::class_scan {

// The word (or colour) standing at `key`'s place among `keys`; `fallback` for any other key.
template <typename T>
T wordFor(const std::string& key, std::initializer_list<const char*> keys,
          std::initializer_list<T> words, T fallback) {
  auto word = words.begin();
  for (const char* k : keys) {
    if (word == words.end()) break;
    if (key == k) return *word;
    ++word;
  }
  return fallback;
}

// The text with ASCII letters in lower case.
std::string lowerCase(std::string text);
// None for an empty text.
std::optional<std::string> noneIfEmpty(std::optional<std::string> value);
// The sort, direction, limit and an offset of 0, as every scan ends its query.
void addOrder(QueryParameters& out, const std::string& sort, const std::string& direction,
              std::int64_t limit);

}  // namespace veltaro::class_scan

namespace veltaro::class_scan {

// A desktop column offered for fitting: which it is, its fixed width (none: flexible) and its
// drop priority.
template <typename C>
struct FitSpec {
  C column;
  std::optional<double> width;
  int priority = 0;
};

// The columns that fit `width`, in their order (deskFitColumnIndices).
template <typename C>
std::vector<C> fitColumns(const std::vector<FitSpec<C>>& specs, double width,
                          double minFlexWidth = 190) {
  std::vector<DeskFitColumn> fit;
  for (const FitSpec<C>& s : specs) fit.push_back({s.width, s.priority});
  std::vector<C> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, minFlexWidth)) {
    out.push_back(specs[i].column);
  }
  return out;
}

}  // namespace veltaro::class_scan
