#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

// Document data is a JSON object. Two kinds of value need more than JSON has:
//   - a point in time (`Timestamp`), written as the cloud's own JSON form of a time stamp,
//     {"_seconds": <integer>, "_nanoseconds": <0..999999999>}: the form documents come back in
//     and the form REST and function replies carry, so every record reads one form;
//   - write-time instructions (`FieldValue`): the server's time, an atomic increment and the
//     removal of a field, written as an object with one reserved key that begins with "$". They
//     are resolved by the store when the write is applied and never appear in what a read returns.
// Field names beginning with "$" are refused on write, so stored data cannot imitate these.
using CloudJson = nlohmann::json;

// A cloud time stamp by its parts: whole seconds since 1970-01-01T00:00:00Z and the nanoseconds
// within that second.
struct TimestampParts {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;

  bool operator==(const TimestampParts&) const = default;
  auto operator<=>(const TimestampParts&) const = default;
};

// The one JSON codec of cloud time stamps. Writes {"_seconds": s, "_nanoseconds": n}. Reads that
// form (exactly those two integer keys, nanoseconds 0..999999999, seconds within years
// 1..9999) and, leniently, the older {"$timestamp": <microseconds since the epoch>}; anything
// else is not a time stamp.
CloudJson encodeTimestamp(TimestampParts parts);
std::optional<TimestampParts> decodeTimestamp(const CloudJson& value);

// A document database time stamp, microsecond precision (the store's clock).
struct Timestamp {
  std::int64_t micros = 0;

  bool operator==(const Timestamp&) const = default;
  auto operator<=>(const Timestamp&) const = default;

  static Timestamp fromSeconds(std::int64_t seconds) { return Timestamp{seconds * 1000000}; }
  static Timestamp now();
  // The time stamp held by `value` (see `decodeTimestamp`; nanoseconds below a microsecond are
  // dropped), or nothing when it is not one.
  static std::optional<Timestamp> fromJson(const CloudJson& value);
  // `encodeTimestamp` of this time.
  CloudJson toJson() const;
  TimestampParts parts() const;
};

namespace FieldValue {
// The store's own time when the write is applied.
CloudJson serverTimestamp();
// Adds `by` to the field's number atomically; a missing or non-numeric field becomes `by`.
CloudJson increment(std::int64_t by);
CloudJson increment(double by);
// Removes the field (merge writes and updates only).
CloudJson deleteField();
}  // namespace FieldValue

// Paths of documents and collections: segments joined by "/". A document path has an even number
// of segments (`users/u1`), a collection path an odd one (`users/u1/transactions`).
// A fresh random document id: 20 letters and digits.
std::string newCloudDocumentId();

namespace cloud_path {

// A segment is 1..1500 bytes of valid UTF-8 without "/", control characters, and is not "." or
// "..", and not of the reserved form "__name__".
bool isValidSegment(std::string_view segment);
// The segments of `path`, or nothing when any segment is invalid or the path is empty.
std::optional<std::vector<std::string>> split(std::string_view path);
bool isDocumentPath(std::string_view path);
bool isCollectionPath(std::string_view path);
// Joins segments after checking each one; nothing when one is invalid. Use this to build a path
// from ids that come from outside: `join({"users", uid, "notes", noteId})`.
std::optional<std::string> join(std::initializer_list<std::string_view> segments);
// The collection that holds a document, and the document's id.
std::string parentOf(std::string_view documentPath);
std::string lastSegment(std::string_view path);

}  // namespace cloud_path

// The order of values across types used by queries: null < booleans < numbers < time stamps <
// strings < arrays < maps; numbers compare by value whether integer or not.
int compareCloudValues(const CloudJson& a, const CloudJson& b);
// The rank of a value's type in that order; range filters match only values of the same rank.
int cloudTypeRank(const CloudJson& value);

}  // namespace veltaro
