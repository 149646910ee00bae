#pragma once

// The smart-money hub's vocabulary: the seven concepts the backend scans for with every constant
// the hub keys on (path, query keys, labels, buckets, sort options, defaults), and the records a
// scan reply and an options reply are read into. Rows keep the JSON object they came from and
// read their fields on demand; a row's bucket is worked out once, when it is read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro {

enum class SmcConcept { structure, liquidity, orderBlocks, fvg, zones, falseBreakout, sweep };

// Every concept in tab order.
inline constexpr std::array<SmcConcept, 7> kSmcConcepts = {
    SmcConcept::structure, SmcConcept::liquidity,     SmcConcept::orderBlocks, SmcConcept::fvg,
    SmcConcept::zones,     SmcConcept::falseBreakout, SmcConcept::sweep};

struct SmcBucket {
  std::string value;
  std::string label;
  std::string hint;
};

struct SmcSortOption {
  std::string value;
  std::string label;
};

// The concept's constants.
struct SmcConceptX {
  // "structure", "orderBlocks", ...: the enum's own name, used in keys.
  static std::string name(SmcConcept c);
  // "/api/smc/order-blocks".
  static std::string apiBase(SmcConcept c);
  static bool usesListsShape(SmcConcept c) { return c == SmcConcept::structure; }
  static std::string bucketParam(SmcConcept c);
  // "freshOnly" for order blocks and zones, "unfilledOnly" for gaps, none for the rest.
  static std::optional<std::string> freshParam(SmcConcept c);
  static std::string defaultSort(SmcConcept c);
  static std::string listKey(SmcConcept c);
  static std::string title(SmcConcept c);
  static std::string tabLabel(SmcConcept c);
  static std::string phrase(SmcConcept c);
  // The concept's icon (a Lucide name).
  static std::string icon(SmcConcept c);
  static std::optional<std::string> freshTitle(SmcConcept c);
  static std::string freshHint(SmcConcept c);
  static bool hasFreshFilter(SmcConcept c) { return freshParam(c).has_value(); }
  static const std::vector<SmcBucket>& buckets(SmcConcept c);
  static const std::vector<SmcSortOption>& sortOptions(SmcConcept c);
  // The label of the first option whose value is `value`; the value itself when none is.
  static std::string sortLabel(SmcConcept c, const std::string& value);
};

// One stock of a scan reply.
struct SmcRow {
  SmcConcept kind = SmcConcept::structure;
  nlohmann::json raw = nlohmann::json::object();
  std::string bucket;  // "" when none could be found

  std::string symbol() const;
  std::string companyName() const;
  std::string sector() const;
  // "ltp", or "price" when "ltp" is absent or null; 0 when that gives no number.
  double ltp() const;
  double changePct() const;
  // The side a row points to: a structure row's "bias" when that is "bullish" or "bearish" (in
  // any case), else its bucket's side ("BOS", "bullish", "demand", "buy" up; "CHoCH",
  // "bearish", "supply", "sell" down). A bearish break of structure points down.
  bool pointsUp() const;
  bool pointsDown() const;
  // "Bullish" or "Bearish" for a structure row whose "bias" is one of them, else "".
  std::string biasLabel() const;
  // The member `key` of the row, or null.
  const nlohmann::json* at(const char* key) const { return member(raw, key); }
  bool operator==(const SmcRow&) const = default;
};

struct SmcResponse {
  std::vector<std::pair<std::string, std::int64_t>> counts;  // in reply order
  std::vector<SmcRow> rows;

  // `bodyText` is the reply as sent: the counts and the structure's event lists keep its order
  // (the decoded object sorts its keys, which it keeps without the text).
  static SmcResponse fromJson(SmcConcept kind, const nlohmann::json& json,
                              std::string_view bodyText = {});
  // The count under `key`, none when the reply has none.
  std::optional<std::int64_t> count(const std::string& key) const;
  bool operator==(const SmcResponse&) const = default;
};

struct SmcSector {
  std::string slug;
  std::string displayName;  // the slug when the reply's name is empty
  static SmcSector fromJson(const nlohmann::json& json);
  bool operator==(const SmcSector&) const = default;
};

struct SmcDiscovery {
  nlohmann::json raw = nlohmann::json::object();
  std::vector<SmcSector> sectors;  // sectors without a slug are left out

  static SmcDiscovery fromJson(const nlohmann::json& json);
  nlohmann::json defaults() const;
  // Non-empty texts of "biases".
  std::vector<std::string> biases() const;
  bool operator==(const SmcDiscovery&) const = default;
};

// The bucket a results-shaped row falls in (see the concept table).
std::string smcInferBucket(SmcConcept kind, const nlohmann::json& row);
// Which of two sides is nearer price by |distancePct|: kindA on a tie or when only A has a
// distance; kindB when only B has one or a comparison fails (NaN); without either, the first
// map of the row's list (its "kind", else "type"), kindA when the list has none.
std::string smcNearestKind(const nlohmann::json& row, const char* keyA, const char* keyB,
                           const std::string& kindA, const std::string& kindB, const char* listKey);

// The first element of `value` that is an object, or null.
const nlohmann::json* smcFirstMap(const nlohmann::json* value);

}  // namespace veltaro
