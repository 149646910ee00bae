#include "app/core/platform/cloud/cloud_value.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace veltaro {

namespace {

constexpr const char* kTimestampKey = "$timestamp";
constexpr std::size_t kMaxSegmentBytes = 1500;

int typeRank(const CloudJson& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return 1;
  if (v.is_number()) return 2;
  if (Timestamp::fromJson(v)) return 3;
  if (v.is_string()) return 4;
  if (v.is_array()) return 6;
  return 7;
}

int sign(auto a, auto b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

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

std::optional<Timestamp> Timestamp::fromJson(const CloudJson& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto it = value.find(kTimestampKey);
  if (it == value.end() || !it->is_number_integer()) return std::nullopt;
  return Timestamp{it->get<std::int64_t>()};
}

CloudJson Timestamp::toJson() const {
  return CloudJson{{kTimestampKey, micros}};
}

namespace FieldValue {
CloudJson serverTimestamp() {
  return CloudJson{{"$serverTimestamp", true}};
}
CloudJson increment(std::int64_t by) {
  return CloudJson{{"$increment", by}};
}
CloudJson increment(double by) {
  return CloudJson{{"$increment", by}};
}
CloudJson deleteField() {
  return CloudJson{{"$delete", true}};
}
}  // namespace FieldValue

namespace cloud_path {

bool isValidSegment(std::string_view s) {
  if (s.empty() || s.size() > kMaxSegmentBytes) return false;
  if (s == "." || s == "..") return false;
  if (s.size() >= 4 && s.starts_with("__") && s.ends_with("__")) return false;
  if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return false;
  return std::none_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return c == '/' || u < 0x20 || u == 0x7f;
  });
}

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
  return segs && segs->size() % 2 == 0;
}

bool isCollectionPath(std::string_view path) {
  auto segs = split(path);
  return segs && segs->size() % 2 == 1;
}

std::optional<std::string> join(std::initializer_list<std::string_view> segments) {
  std::string out;
  for (auto s : segments) {
    if (!isValidSegment(s)) return std::nullopt;
    if (!out.empty()) out += '/';
    out += s;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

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
      return sign(Timestamp::fromJson(a)->micros, Timestamp::fromJson(b)->micros);
    case 4:
      // UTF-8 byte order equals code point order.
      return sign(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    case 6: {
      const std::size_t n = std::min(a.size(), b.size());
      for (std::size_t i = 0; i < n; ++i) {
        if (int c = compareCloudValues(a[i], b[i]); c != 0) return c;
      }
      return sign(a.size(), b.size());
    }
    default: {
      // Maps: by sorted keys, then values, key by key.
      auto ia = a.begin();
      auto ib = b.begin();
      for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        if (int c = sign(ia.key(), ib.key()); c != 0) return c;
        if (int c = compareCloudValues(ia.value(), ib.value()); c != 0) return c;
      }
      return sign(a.size(), b.size());
    }
  }
}

}  // namespace veltaro
