/*
 * Defines the JSON forms of cloud values, the rules for document paths and one ordering across all
 * value types. Time stamps pass through `TimestampParts`, so the older single-number form and the
 * current two-field form decode to the same thing. The comparison relies on that decoding to tell
 * a time stamp from an ordinary map. The path helpers build on `isValidSegment`, except `parentOf`
 * and `lastSegment`, which only cut text and expect a path already checked.
 */
#include "app/core/platform/cloud/cloud_value.h"

#include <sodium.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace veltaro {

namespace {

// Accepted when decoding; `encodeTimestamp` writes the two-field form instead.
constexpr const char* kLegacyTimestampKey = "$timestamp";
constexpr const char* kSecondsKey = "_seconds";
constexpr const char* kNanosecondsKey = "_nanoseconds";
constexpr std::int64_t kMicrosPerSecond = 1000000;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z: what a cloud time stamp can hold.
constexpr std::int64_t kMinSeconds = -62135596800;
constexpr std::int64_t kMaxSeconds = 253402300799;

// Division truncates toward zero, so negative times are moved down a second to keep the fraction
// non-negative. For -1 microsecond, 0 seconds and -1 become -1 second and 999999, giving 999999000
// nanoseconds.
TimestampParts partsOfMicros(std::int64_t micros) {
  std::int64_t seconds = micros / kMicrosPerSecond;
  std::int64_t rest = micros % kMicrosPerSecond;
  if (rest < 0) {
    seconds -= 1;
    rest += kMicrosPerSecond;
  }
  return {seconds, static_cast<std::int32_t>(rest * 1000)};
}
constexpr std::size_t kMaxSegmentBytes = 1500;

// Values of different types sort by this rank alone. The time stamp test must come before the
// final return, since a time stamp is also a JSON object and would otherwise rank as a map.
int typeRank(const CloudJson& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return 1;
  if (v.is_number()) return 2;
  if (decodeTimestamp(v)) return 3;
  if (v.is_string()) return 4;
  if (v.is_array()) return 6;
  return 7;
}

int sign(auto a, auto b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Two integers are compared exactly, because a double cannot tell 9007199254740992 from
// 9007199254740993. If either side is floating point, both are compared as doubles.
int compareNumbers(const CloudJson& a, const CloudJson& b) {
  const bool aInt = a.is_number_integer();
  const bool bInt = b.is_number_integer();
  if (aInt && bInt) {
    // Unsigned values beyond int64 are not produced by our writers; compare as signed.
    return sign(a.get<std::int64_t>(), b.get<std::int64_t>());
  }
  const double x = a.get<double>();
  const double y = b.get<double>();
  // NaN sorts before every other number, and equals itself.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
  return sign(x, y);
}

}  // namespace

Timestamp Timestamp::now() {
  using namespace std::chrono;
  return Timestamp{duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()};
}

CloudJson encodeTimestamp(TimestampParts parts) {
  return CloudJson{{kSecondsKey, parts.seconds}, {kNanosecondsKey, parts.nanoseconds}};
}

// The member count selects the form: one for the older microsecond count, two for seconds and
// nanoseconds. An extra key therefore makes the value an ordinary map.
std::optional<TimestampParts> decodeTimestamp(const CloudJson& value) {
  if (!value.is_object()) return std::nullopt;
  if (value.size() == 1) {
    auto it = value.find(kLegacyTimestampKey);
    if (it == value.end() || !it->is_number_integer()) return std::nullopt;
    // Checked while still unsigned, since reading such a number as int64 would wrap it to a
    // negative time.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    const TimestampParts parts = partsOfMicros(it->get<std::int64_t>());
    if (parts.seconds < kMinSeconds || parts.seconds > kMaxSeconds) return std::nullopt;
    return parts;
  }
  if (value.size() != 2) return std::nullopt;
  auto seconds = value.find(kSecondsKey);
  auto nanos = value.find(kNanosecondsKey);
  if (seconds == value.end() || nanos == value.end() || !seconds->is_number_integer() ||
      !nanos->is_number_integer()) {
    return std::nullopt;
  }
  // Unsigned values above INT64_MAX are out of range either way.
  if (seconds->is_number_unsigned() || nanos->is_number_unsigned()) {
    // Without this check 18446744073709551615 would be read as -1, which passes the range test
    // below.
    if (seconds->is_number_unsigned() && seconds->get<std::uint64_t>() > kMaxSeconds) {
      return std::nullopt;
    }
    if (nanos->is_number_unsigned() && nanos->get<std::uint64_t>() > 999999999) {
      return std::nullopt;
    }
  }
  const std::int64_t s = seconds->get<std::int64_t>();
  const std::int64_t n = nanos->get<std::int64_t>();
  if (s < kMinSeconds || s > kMaxSeconds || n < 0 || n > 999999999) return std::nullopt;
  return TimestampParts{s, static_cast<std::int32_t>(n)};
}

std::optional<Timestamp> Timestamp::fromJson(const CloudJson& value) {
  auto parts = decodeTimestamp(value);
  if (!parts) return std::nullopt;
  // Digits finer than a microsecond are dropped: 1999 nanoseconds become 1 microsecond. The range
  // enforced by `decodeTimestamp` keeps the multiplication well inside int64.
  return Timestamp{parts->seconds * kMicrosPerSecond + parts->nanoseconds / 1000};
}

TimestampParts Timestamp::parts() const {
  return partsOfMicros(micros);
}

CloudJson Timestamp::toJson() const {
  return encodeTimestamp(parts());
}

namespace FieldValue {
// These functions return marker objects and compute nothing themselves. To the code here a marker
// is a plain map, as its key is none of the time stamp keys.
CloudJson serverTimestamp() {
  return CloudJson{{"$serverTimestamp", true}};
}
CloudJson increment(std::int64_t by) {
  return CloudJson{{"$increment", by}};
}
// A separate overload keeps the JSON number floating point, so a fractional step is not cut to an
// integer.
CloudJson increment(double by) {
  return CloudJson{{"$increment", by}};
}
CloudJson deleteField() {
  return CloudJson{{"$delete", true}};
}
}  // namespace FieldValue

std::string newCloudDocumentId() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The static runs libsodium's initialisation once, before the first random draw.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  std::string id(20, 'A');
  // The array size includes the closing NUL; subtracting one leaves indexes 0 to 61, drawn without
  // modulo bias.
  for (auto& c : id) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return id;
}

namespace cloud_path {

bool isValidSegment(std::string_view s) {
  // The limit counts bytes, so text outside ASCII reaches it with fewer characters.
  if (s.empty() || s.size() > kMaxSegmentBytes) return false;
  if (s == "." || s == "..") return false;
  // The length test keeps the two pairs of underscores from overlapping: "__" and "___" pass,
  // while "____" is refused.
  if (s.size() >= 4 && s.starts_with("__") && s.ends_with("__")) return false;
  // The length is passed because a string_view need not end in NUL.
  if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return false;
  return std::none_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return c == '/' || u < 0x20 || u == 0x7f;
  });
}

// One bad segment rejects the whole path. A leading, trailing or doubled slash produces an empty
// segment, so "users/" and "a//b" both give nothing.
std::optional<std::vector<std::string>> split(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string_view seg =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (!isValidSegment(seg)) return std::nullopt;
    out.emplace_back(seg);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

bool isDocumentPath(std::string_view path) {
  auto segs = split(path);
  // Collections and documents alternate, so an even count names a document ("users/u1") and an odd
  // one a collection ("users/u1/notes").
  return segs && segs->size() % 2 == 0;
}

bool isCollectionPath(std::string_view path) {
  auto segs = split(path);
  return segs && segs->size() % 2 == 1;
}

std::optional<std::string> join(std::initializer_list<std::string_view> segments) {
  std::string out;
  for (auto s : segments) {
    // A part containing a slash is refused, so a caller's value cannot add levels to the path.
    if (!isValidSegment(s)) return std::nullopt;
    if (!out.empty()) out += '/';
    out += s;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// "users/u1/notes" gives "users/u1"; a path without a slash gives an empty string.
std::string parentOf(std::string_view documentPath) {
  auto slash = documentPath.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(documentPath.substr(0, slash));
}

std::string lastSegment(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace cloud_path

int cloudTypeRank(const CloudJson& value) {
  return typeRank(value);
}

// Returns -1, 0 or 1. The switch is reached only with equal ranks, so both sides have the type
// each case reads.
int compareCloudValues(const CloudJson& a, const CloudJson& b) {
  const int ra = typeRank(a);
  const int rb = typeRank(b);
  if (ra != rb) return sign(ra, rb);
  switch (ra) {
    case 0:
      return 0;
    case 1:
      return sign(a.get<bool>(), b.get<bool>());
    case 2:
      return compareNumbers(a, b);
    case 3:
      // Equal instants match whichever form they were stored in, and both decodes succeed because
      // rank 3 already required it.
      return sign(*decodeTimestamp(a), *decodeTimestamp(b));
    case 4:
      // UTF-8 byte order equals code point order.
      return sign(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    case 6: {
      const std::size_t n = std::min(a.size(), b.size());
      for (std::size_t i = 0; i < n; ++i) {
        if (int c = compareCloudValues(a[i], b[i]); c != 0) return c;
      }
      // When the shared elements are equal, the shorter array comes first: [1, 2] before [1, 2,
      // 3], but [1, 9] before [2].
      return sign(a.size(), b.size());
    }
    default: {
      // Maps: by sorted keys, then values, key by key.
      auto ia = a.begin();
      auto ib = b.begin();
      for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        // The first differing key decides before any later value is looked at: {"a": 9} sorts
        // before {"b": 0}.
        if (int c = sign(ia.key(), ib.key()); c != 0) return c;
        if (int c = compareCloudValues(ia.value(), ib.value()); c != 0) return c;
      }
      return sign(a.size(), b.size());
    }
  }
}

}  // namespace veltaro
