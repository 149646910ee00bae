/*
 * Translates between the app's JSON values and the document service's wire form, in which each
 * value is wrapped in an object whose key names its type. On the way out, encodeWrite and
 * encodeQuery check the path, build quoted field paths and wrap values through encodeValue; write
 * instructions are first lifted out of the data, because the service takes them as separate
 * transforms or mask entries. On the way in, the reply decoders look for an error entry, then
 * unwrap documents or a count through decodeValue. Nothing is kept between calls: each function
 * works from its arguments and reports failure through its result.
 */
#include "app/core/platform/cloud/rest/document_wire.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/core/platform/http/reply_fields.h"

namespace veltaro::document_wire {
namespace {

// The reserved key of a write instruction, or empty when `value` is not one.
std::string instructionOf(const CloudJson& value) {
  // Exactly one key is required: {"$increment": 2} is an instruction, while a map holding
  // "$increment" beside a second key is ordinary data and is stored as such.
  if (!value.is_object() || value.size() != 1) return {};
  const std::string& key = value.begin().key();
  if (key == "$serverTimestamp" || key == "$increment" || key == "$delete") return key;
  return {};
}

// Time stamps and write instructions are objects too, so code that walks into maps asks here
// first. Without this, a time stamp would be taken apart into its inner keys instead of being
// written as one value.
bool isPlainMap(const CloudJson& value) {
  return value.is_object() && !decodeTimestamp(value) && instructionOf(value).empty();
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end. 1970-01-01 becomes year 1969, era 4, year 369 of the era and day
  // 306 of the year; that is day 135080 of the era, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Integer division rounds toward zero, so a negative year is shifted first to round down: year
  // -1 gives (-1 - 399) / 400 = -1, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The -3 is converted to unsigned and wraps, but the sum wraps back, so March (3) yields 0 and
  // February (2) yields 11.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes daysFromCivil through the same March-based year. Day 0 gives era 4, doe 135080, yoe 369,
// doy 306 and mp 10, hence day 1 of month 1; the last line then moves year 1969 on to 1970, since
// January and February belong to the next calendar year.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

// Reads exactly `count` digits, neither sign nor blank allowed. `at` and `out` change only on
// success, so a failed read leaves the caller's position where it was. `count` must stay small
// enough for the number to fit an int; the callers here ask for 2 or 4.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  at += count;
  out = v;
  return true;
}

// Steps over `c` only when it stands at `at`; at the end of the text or on another character the
// position stays put.
bool expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// A value at a dotted path of `data`, or null.
CloudJson valueAt(const CloudJson& data, std::string_view dottedPath) {
  // Walks by pointer and copies only the value found. For "a.b" it enters `a` and then looks up
  // `b`; a missing name, or a value on the way that is not a map, ends the walk with null, which a
  // query cursor then sends as a null value.
  const CloudJson* at = &data;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = dottedPath.find('.', start);
    const std::string name(
        dottedPath.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (!at->is_object()) return nullptr;
    auto it = at->find(name);
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot == std::string_view::npos) return *at;
    start = dot + 1;
  }
}

// Yields at least one name, even for an empty path (one empty name), so callers may use back() on
// the result. Empty parts are kept: "a..b" gives three names, the middle one empty.
std::vector<std::string> splitDots(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    names.emplace_back(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return names;
    start = dot + 1;
  }
}

// What extract gathers while it cleans the data: `transforms` holds finished wire entries ready
// for "updateTransforms", and `removed` holds unquoted name lists that the caller still has to
// turn into mask entries.
struct Extracted {
  CloudJson transforms = CloudJson::array();
  // Fields a merge or update removes: named in the mask, absent from the fields.
  std::vector<std::vector<std::string>> removed;
};

// Expects "$serverTimestamp" or "$increment"; callers deal with "$delete" beforehand, because at()
// would throw on a value without an "$increment" key. {"$increment": 2} on field `views` becomes
// fieldPath "views" with increment {"integerValue": "2"}.
CloudJson transformFor(const std::vector<std::string>& names, const std::string& instruction,
                       const CloudJson& value) {
  CloudJson t{{"fieldPath", fieldPathOf(names)}};
  if (instruction == "$serverTimestamp") {
    t["setToServerValue"] = "REQUEST_TIME";
  } else {
    t["increment"] = encodeValue(value.at("$increment"));
  }
  return t;
}

// Takes the write instructions out of `data` (an object), leaving the plain fields.
CloudStatus extract(CloudJson& data, std::vector<std::string>& prefix, Extracted& out) {
  for (auto it = data.begin(); it != data.end();) {
    prefix.push_back(it.key());
    const std::string instruction = instructionOf(*it);
    if (!instruction.empty()) {
      if (instruction == "$delete") {
        out.removed.push_back(prefix);
      } else {
        out.transforms.push_back(transformFor(prefix, instruction, *it));
      }
      // erase hands back the iterator to the next entry, so only the other branch advances it; a
      // second step here would skip a field.
      it = data.erase(it);
    } else {
      if (isPlainMap(*it)) {
        if (auto s = extract(*it, prefix, out); !s) return s;
      } else if (it->is_array()) {
        // Transforms are addressed by field path and a list entry has none, so an instruction
        // found here fails the whole write instead of being stored as if it were data.
        for (const auto& element : *it) {
          if (!instructionOf(element).empty()) {
            return CloudError{
                "invalid-argument",
                "A write instruction cannot stand inside a list: " + fieldPathOf(prefix)};
          }
        }
      }
      ++it;
    }
    prefix.pop_back();
  }
  return CloudDone{};
}

// The leaf field paths of a merge: a map with fields is entered, anything else is a leaf.
void leafPaths(const CloudJson& data, std::vector<std::string>& prefix, CloudJson& mask) {
  for (auto it = data.begin(); it != data.end(); ++it) {
    prefix.push_back(it.key());
    if (isPlainMap(*it) && !it->empty()) {
      leafPaths(*it, prefix, mask);
    } else {
      mask.push_back(fieldPathOf(prefix));
    }
    prefix.pop_back();
  }
}

// Tells whether a name may stand in a field path without backquotes: a letter or underscore first,
// then letters, digits or underscores. "2024" and "my-key" need quoting, and so does the empty
// name.
bool onlyHasSimpleChars(std::string_view name) {
  if (name.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(name.front());
  if (!(std::isalpha(first) || first == '_')) return false;
  for (const char c : name) {
    // The character tests are undefined for negative values, which a plain char may hold for bytes
    // above 127, hence the cast.
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || u == '_')) return false;
  }
  return true;
}

const char* opName(FilterOp op) {
  switch (op) {
    case FilterOp::equal:
      return "EQUAL";
    case FilterOp::notEqual:
      return "NOT_EQUAL";
    case FilterOp::lessThan:
      return "LESS_THAN";
    case FilterOp::lessThanOrEqual:
      return "LESS_THAN_OR_EQUAL";
    case FilterOp::greaterThan:
      return "GREATER_THAN";
    case FilterOp::greaterThanOrEqual:
      return "GREATER_THAN_OR_EQUAL";
  }
  // Reached only by a value outside the enumerators above; the switch itself covers each operator
  // it lists.
  return "EQUAL";
}

// Null and NaN are tested for equality with a unary filter that carries no value: `equal` with
// null becomes IS_NULL and `notEqual` with NaN becomes IS_NOT_NAN. With any other operator they go
// through the ordinary field filter.
CloudJson filterOf(const FieldFilter& f) {
  CloudJson field{{"fieldPath", fieldPath(f.field)}};
  const bool isNan = f.value.is_number_float() && std::isnan(f.value.get<double>());
  if ((f.value.is_null() || isNan) && (f.op == FilterOp::equal || f.op == FilterOp::notEqual)) {
    const char* op = f.value.is_null() ? (f.op == FilterOp::equal ? "IS_NULL" : "IS_NOT_NULL")
                                       : (f.op == FilterOp::equal ? "IS_NAN" : "IS_NOT_NAN");
    return CloudJson{{"unaryFilter", {{"op", op}, {"field", field}}}};
  }
  return CloudJson{
      {"fieldFilter", {{"field", field}, {"op", opName(f.op)}, {"value", encodeValue(f.value)}}}};
}

}  // namespace

CloudJson encodeValue(const CloudJson& value) {
  switch (value.type()) {
    case CloudJson::value_t::null:
    case CloudJson::value_t::discarded:
      return CloudJson{{"nullValue", nullptr}};
    case CloudJson::value_t::boolean:
      return CloudJson{{"booleanValue", value.get<bool>()}};
    case CloudJson::value_t::number_integer:
      // Whole numbers travel as decimal text, because a JSON reader that keeps numbers as doubles
      // loses exactness above 2^53. decodeValueAt turns the text back into a number.
      return CloudJson{{"integerValue", std::to_string(value.get<std::int64_t>())}};
    case CloudJson::value_t::number_unsigned:
      return CloudJson{{"integerValue", std::to_string(value.get<std::uint64_t>())}};
    case CloudJson::value_t::number_float: {
      const double d = value.get<double>();
      // JSON has no literal for NaN or the infinities, so they are sent as the three words that
      // decodeValueAt recognises.
      if (std::isnan(d)) return CloudJson{{"doubleValue", "NaN"}};
      if (std::isinf(d)) return CloudJson{{"doubleValue", d > 0 ? "Infinity" : "-Infinity"}};
      return CloudJson{{"doubleValue", d}};
    }
    case CloudJson::value_t::string:
      return CloudJson{{"stringValue", value.get<std::string>()}};
    case CloudJson::value_t::binary:
      return CloudJson{{"nullValue", nullptr}};
    case CloudJson::value_t::array: {
      CloudJson values = CloudJson::array();
      for (const auto& element : value) values.push_back(encodeValue(element));
      // An empty list is sent without a "values" key, and the decoder reads a missing key as an
      // empty list, so it survives the round trip; empty maps are handled the same way below.
      if (values.empty()) return CloudJson{{"arrayValue", CloudJson::object()}};
      return CloudJson{{"arrayValue", {{"values", values}}}};
    }
    case CloudJson::value_t::object: {
      // This has to come before the map cases: a time stamp is also an object and would otherwise
      // be sent as a map of its parts.
      if (auto ts = decodeTimestamp(value)) {
        return CloudJson{{"timestampValue", formatRfc3339(*ts)}};
      }
      if (value.empty()) return CloudJson{{"mapValue", CloudJson::object()}};
      return CloudJson{{"mapValue", {{"fields", encodeFields(value)}}}};
    }
  }
  return CloudJson{{"nullValue", nullptr}};
}

namespace {

// Declared ahead because the two decoders call each other: a map value decodes its fields, and
// each field decodes a value.
CloudJson decodeFieldsAt(const CloudJson& fields, int depth);

// One wire value `depth` maps and arrays down. Each level of the app's value is three levels of
// the wire's ({"mapValue": {"fields": {...}}}), so a reply within the JSON nesting cap stays far
// below kMaxValueDepth; a deeper value (built by other means) reads as null rather than recursing
// on.
CloudJson decodeValueAt(const CloudJson& wire, int depth) {
  // The first key alone decides the type. An unknown type, an empty object or anything that is not
  // an object reads as null, so one odd value does not fail the document around it.
  if (!wire.is_object() || wire.empty()) return nullptr;
  const auto first = wire.begin();
  const std::string& key = first.key();
  const CloudJson& v = first.value();
  if (key == "nullValue") return nullptr;
  if (key == "booleanValue") return v.is_boolean() ? v : CloudJson(false);
  if (key == "integerValue") {
    if (v.is_number_integer()) return v;
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
      // number. The test of `end` turns away empty text and leftovers: "12" gives 12, "12x" gives
      // null.
      errno = 0;
      const long long n = std::strtoll(s.c_str(), &end, 10);
      // A number outside 64 bits is no count of the service's: it reads as null, not as the
      // clamped extreme.
      if (end != s.c_str() && *end == '\0' && errno != ERANGE) return static_cast<std::int64_t>(n);
    }
    return nullptr;
  }
  if (key == "doubleValue") {
    if (v.is_number()) return v.get<double>();
    if (v == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (v == "Infinity") return std::numeric_limits<double>::infinity();
    if (v == "-Infinity") return -std::numeric_limits<double>::infinity();
    return nullptr;
  }
  if (key == "stringValue" || key == "bytesValue" || key == "referenceValue") {
    return v.is_string() ? v : CloudJson("");
  }
  if (key == "timestampValue") {
    if (v.is_string()) {
      if (auto parts = parseRfc3339(v.get_ref<const std::string&>()))
        return encodeTimestamp(*parts);
    }
    return nullptr;
  }
  if (key == "geoPointValue") {
    return CloudJson{{"latitude", reply_fields::number(v, "latitude").value_or(0.0)},
                     {"longitude", reply_fields::number(v, "longitude").value_or(0.0)}};
  }
  if (key == "arrayValue") {
    CloudJson out = CloudJson::array();
    if (const CloudJson* values = reply_fields::array(v, "values")) {
      // Entries count as one level deeper than their list. At the cap a list that has "values"
      // reads as null, which bounds the recursion.
      if (depth >= kMaxValueDepth) return nullptr;
      for (const auto& element : *values) out.push_back(decodeValueAt(element, depth + 1));
    }
    return out;
  }
  if (key == "mapValue") {
    if (depth >= kMaxValueDepth) return nullptr;
    if (const CloudJson* fields = reply_fields::field(v, "fields")) {
      return decodeFieldsAt(*fields, depth + 1);
    }
    return CloudJson::object();
  }
  return nullptr;
}

CloudJson decodeFieldsAt(const CloudJson& fields, int depth) {
  CloudJson data = CloudJson::object();
  if (!fields.is_object()) return data;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    data[it.key()] = decodeValueAt(*it, depth);
  }
  return data;
}

}  // namespace

CloudJson decodeValue(const CloudJson& wire) {
  return decodeValueAt(wire, 0);
}

CloudJson encodeFields(const CloudJson& data) {
  CloudJson fields = CloudJson::object();
  if (!data.is_object()) return fields;
  for (auto it = data.begin(); it != data.end(); ++it) fields[it.key()] = encodeValue(*it);
  return fields;
}

CloudJson decodeFields(const CloudJson& fields) {
  return decodeFieldsAt(fields, 0);
}

// Writes UTC, with a fraction only when there are nanoseconds; parseRfc3339 reads the result back.
std::string formatRfc3339(TimestampParts parts) {
  const std::int64_t days =
      parts.seconds >= 0 ? parts.seconds / 86400 : -((-parts.seconds + 86399) / 86400);
  const std::int64_t secOfDay = parts.seconds - days * 86400;
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  civilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y),
                m, d, static_cast<long long>(secOfDay / 3600),
                static_cast<long long>(secOfDay / 60 % 60), static_cast<long long>(secOfDay % 60));
  std::string out = buf;
  // Nine padded digits are written and trailing zeros dropped: 5000000 gives ".005000000" and then
  // ".005". As the count is above zero, a nonzero digit stops the loop before it reaches the
  // point.
  if (parts.nanoseconds > 0) {
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%09d", parts.nanoseconds);
    std::string f = frac;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out + "Z";
}

// Accepts only a full date, time and zone, and returns the moment in UTC seconds since 1970.
// "2024-01-01T05:30:00+05:30" has an offset of 19800 seconds, which is subtracted to give
// 1704067200, midnight UTC.
std::optional<TimestampParts> parseRfc3339(std::string_view text) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readDigits(text, at, 4, year) || !expect(text, at, '-') || !readDigits(text, at, 2, month) ||
      !expect(text, at, '-') || !readDigits(text, at, 2, day)) {
    return std::nullopt;
  }
  if (at >= text.size() || (text[at] != 'T' && text[at] != 't')) return std::nullopt;
  ++at;
  if (!readDigits(text, at, 2, hour) || !expect(text, at, ':') ||
      !readDigits(text, at, 2, minute) || !expect(text, at, ':') ||
      !readDigits(text, at, 2, second)) {
    return std::nullopt;
  }
  // Second 60 is let through for leap seconds; the sum at the end turns it into the first second
  // of the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::int32_t nanos = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Digits after the ninth are passed over, not rounded, which also keeps `nanos` within 32
      // bits. Shorter fractions are scaled up afterwards: ".5" reads as 5 and is multiplied by ten
      // eight times to 500000000.
      if (digits < 9) nanos = nanos * 10 + (text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 9; ++i) nanos *= 10;
  }
  std::int64_t offset = 0;
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '+' ? 1 : -1;
    ++at;
    int oh = 0, om = 0;
    if (!readDigits(text, at, 2, oh) || !expect(text, at, ':') || !readDigits(text, at, 2, om)) {
      return std::nullopt;
    }
    offset = sign * (oh * 3600 + om * 60);
  } else {
    // A time without a zone names no definite moment, so it is refused rather than taken as UTC.
    return std::nullopt;
  }
  // Text left over after the zone makes the whole value unreadable.
  if (at != text.size()) return std::nullopt;
  const std::int64_t days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return TimestampParts{days * 86400 + hour * 3600 + minute * 60 + second - offset, nanos};
}

// Backquotes keep a dot inside a name from being read as a separator, and a backquote or backslash
// within the name is escaped by a backslash. The result is never empty: an empty name becomes a
// pair of backquotes.
std::string quoteFieldName(std::string_view name) {
  if (onlyHasSimpleChars(name)) return std::string(name);
  std::string out = "`";
  for (const char c : name) {
    if (c == '`' || c == '\\') out += '\\';
    out += c;
  }
  return out + "`";
}

std::string fieldPathOf(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    // A quoted name is never empty, so `out` is empty only before the first name and no separator
    // is lost.
    if (!out.empty()) out += '.';
    out += quoteFieldName(name);
  }
  return out;
}

// Takes dots as separators, so a name that itself contains a dot must go through fieldPathOf as a
// single entry instead.
std::string fieldPath(std::string_view dottedPath) {
  if (dottedPath == "__name__") return "__name__";
  return fieldPathOf(splitDots(dottedPath));
}

std::string DatabaseNames::root() const {
  return "projects/" + projectId + "/databases/" + databaseId + "/documents";
}

// An empty path means the top of the database and gets no trailing slash; encodeQuery relies on
// this when a collection has no parent document.
std::string DatabaseNames::nameOf(std::string_view path) const {
  if (path.empty()) return root();
  return root() + "/" + std::string(path);
}

// The inverse of nameOf for documents. The prefix ends in a slash, so the bare root is refused
// too, and a name shorter than the prefix simply fails to match, as substr shortens the range.
std::optional<std::string> DatabaseNames::pathOf(std::string_view name) const {
  const std::string prefix = root() + "/";
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  return std::string(name.substr(prefix.size()));
}

CloudResult<DocumentSnapshot> decodeDocument(const DatabaseNames& db, const CloudJson& wire) {
  const std::optional<std::string> name = reply_fields::text(wire, "name");
  if (!name) {
    return CloudError{"internal", "The document service sent a document without a name."};
  }
  auto path = db.pathOf(*name);
  if (!path)
    return CloudError{"internal", "The document service sent a document of another database."};
  // The path names the document in later reads and writes: its segments must be the app's own
  // (no "." or "..", no empty segment).
  if (!cloud_path::isDocumentPath(*path)) {
    return CloudError{"internal", "The document service sent a document with an invalid path."};
  }
  DocumentSnapshot snap;
  snap.path = *path;
  snap.id = cloud_path::lastSegment(*path);
  snap.exists = true;
  const CloudJson* fields = reply_fields::field(wire, "fields");
  // A document without "fields" is an empty one and reads as such; "fields" of another type is an
  // error, because reading it as empty would make stored data look absent.
  if (fields != nullptr && !fields->is_object()) {
    return CloudError{"internal", "The document service sent a document whose fields do not read."};
  }
  snap.data = fields != nullptr ? decodeFields(*fields) : CloudJson::object();
  return snap;
}

// The write kinds differ in their mask. A set sends none and replaces the document, a merge names
// the leaves it carries, and an update names the keys it was given and requires the document to
// exist.
CloudResult<CloudJson> encodeWrite(const DatabaseNames& db, const DocumentWrite& write) {
  if (!cloud_path::isDocumentPath(write.path)) {
    return CloudError{"invalid-argument", "Not a document path: " + write.path};
  }
  const std::string name = db.nameOf(write.path);
  // Answered before the data is looked at, since a removal needs none.
  if (write.kind == WriteKind::remove) return CloudJson{{"delete", name}};
  if (!write.data.is_object()) {
    return CloudError{"invalid-argument", "Document data must be an object: " + write.path};
  }

  Extracted extracted;
  CloudJson fields = CloudJson::object();
  CloudJson mask = CloudJson::array();
  std::vector<std::string> prefix;
  bool withMask = false;

  if (write.kind == WriteKind::update) {
    // Each key names a field by a dotted path; the named field is replaced as a whole.
    CloudJson nested = CloudJson::object();
    for (auto it = write.data.begin(); it != write.data.end(); ++it) {
      const std::vector<std::string> names = splitDots(it.key());
      const std::string instruction = instructionOf(*it);
      if (instruction == "$delete") {
        // The path goes into the mask with no matching field in `nested`, which tells the service
        // to delete it.
        mask.push_back(fieldPathOf(names));
        continue;
      }
      if (!instruction.empty()) {
        extracted.transforms.push_back(transformFor(names, instruction, *it));
        continue;
      }
      CloudJson value = *it;
      if (isPlainMap(value)) {
        std::vector<std::string> inner = names;
        if (auto s = extract(value, inner, extracted); !s) return s.error();
      }
      CloudJson* at = &nested;
      // Rebuilds nesting from the dotted key: "a.b": 1 and "a.c": 2 end up as {"a": {"b": 1, "c":
      // 2}}, while the mask lists a.b and a.c, so other stored keys of `a` stay. A missing step is
      // created as null by the index and made a map before it is entered.
      for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        CloudJson& next = (*at)[names[i]];
        if (!next.is_object()) next = CloudJson::object();
        at = &next;
      }
      (*at)[names.back()] = std::move(value);
      mask.push_back(fieldPathOf(names));
    }
    for (const auto& removed : extracted.removed) mask.push_back(fieldPathOf(removed));
    fields = encodeFields(nested);
    withMask = true;
  } else {
    CloudJson data = write.data;
    if (auto s = extract(data, prefix, extracted); !s) return s.error();
    // A set carries no mask in which a removed field could be named, so "$delete" is refused here
    // instead of being dropped silently.
    if (write.kind == WriteKind::set && !extracted.removed.empty()) {
      return CloudError{"invalid-argument",
                        "A field can be removed only by a merge or an update: " + write.path};
    }
    if (write.kind == WriteKind::merge) {
      // `prefix` is empty again after a successful extract, so these paths start at the document's
      // root.
      leafPaths(data, prefix, mask);
      for (const auto& removed : extracted.removed) mask.push_back(fieldPathOf(removed));
      withMask = true;
    }
    fields = encodeFields(data);
  }

  CloudJson out{{"update", {{"name", name}, {"fields", fields}}}};
  // Sent even when the mask is empty, as for a merge that holds nothing but an increment: without
  // a mask the service would replace the stored fields with the empty ones sent here.
  if (withMask) out["updateMask"] = CloudJson{{"fieldPaths", mask}};
  if (!extracted.transforms.empty()) out["updateTransforms"] = extracted.transforms;
  // Makes the service refuse an update of an absent document instead of creating it.
  if (write.kind == WriteKind::update) out["currentDocument"] = CloudJson{{"exists", true}};
  return out;
}

CloudResult<EncodedQuery> encodeQuery(const DatabaseNames& db, const Query& query) {
  if (!cloud_path::isCollectionPath(query.collectionPath)) {
    return CloudError{"invalid-argument", "Not a collection path: " + query.collectionPath};
  }
  EncodedQuery out;
  const std::string parentDoc = cloud_path::parentOf(query.collectionPath);
  out.parent = db.nameOf(parentDoc);
  CloudJson sq{{"from", CloudJson::array(
                            {{{"collectionId", cloud_path::lastSegment(query.collectionPath)}}})}};
  // A lone filter is sent bare; two or more are joined by AND, and with none the "where" key is
  // left out.
  if (query.filters.size() == 1) {
    sq["where"] = filterOf(query.filters.front());
  } else if (query.filters.size() > 1) {
    CloudJson filters = CloudJson::array();
    for (const auto& f : query.filters) filters.push_back(filterOf(f));
    sq["where"] = CloudJson{{"compositeFilter", {{"op", "AND"}, {"filters", filters}}}};
  }
  if (!query.orders.empty()) {
    CloudJson orders = CloudJson::array();
    for (const auto& o : query.orders) {
      orders.push_back({{"field", {{"fieldPath", fieldPath(o.field)}}},
                        {"direction", o.descending ? "DESCENDING" : "ASCENDING"}});
    }
    // Ties are ordered by document id, as in the embedded store.
    orders.push_back({{"field", {{"fieldPath", "__name__"}}}, {"direction", "ASCENDING"}});
    sq["orderBy"] = orders;
  }
  if (query.limitCount) sq["limit"] = *query.limitCount;
  if (query.startAfterDocument) {
    // Cursor values are matched to "orderBy" by position, so they follow the same orders and end
    // with the document name that pairs with the tie-breaker. With one order on `date`, the list
    // is the last document's date and then its name. "before" false starts the page just after
    // that document.
    CloudJson values = CloudJson::array();
    for (const auto& o : query.orders) {
      values.push_back(encodeValue(valueAt(query.startAfterDocument->data, o.field)));
    }
    values.push_back({{"referenceValue", db.nameOf(query.startAfterDocument->path)}});
    sq["startAt"] = CloudJson{{"values", values}, {"before", false}};
  }
  out.structuredQuery = std::move(sq);
  return out;
}

// An answer that is not a list is treated as an error body. A single unreadable entry or document
// fails the whole query, so a caller never takes a partial list for a full one.
CloudResult<QuerySnapshot> decodeQueryReply(const DatabaseNames& db, const CloudJson& reply) {
  if (!reply.is_array()) return errorOf(200, reply);
  QuerySnapshot snap;
  for (const auto& entry : reply) {
    if (!entry.is_object()) return unreadableReply();
    if (entry.contains("error")) return errorOf(200, entry);
    const CloudJson* document = reply_fields::field(entry, "document");
    // Entries without a document are passed over, so a query that matches nothing gives an empty
    // snapshot, not an error.
    if (document == nullptr) continue;
    auto doc = decodeDocument(db, *document);
    if (!doc) return doc.error();
    snap.docs.push_back(std::move(doc).value());
  }
  return snap;
}

// Returns the first count found, unwrapped like any stored value: {"integerValue": "42"} under
// result.aggregateFields.count gives 42. A count that is present but not whole is an error, and
// entries without one are skipped.
CloudResult<std::int64_t> decodeCountReply(const CloudJson& reply) {
  if (!reply.is_array()) return errorOf(200, reply);
  for (const auto& entry : reply) {
    if (!entry.is_object()) return unreadableReply();
    if (entry.contains("error")) return errorOf(200, entry);
    const CloudJson* result = reply_fields::object(entry, "result");
    const CloudJson* fields = result ? reply_fields::object(*result, "aggregateFields") : nullptr;
    const CloudJson* count = fields ? reply_fields::field(*fields, "count") : nullptr;
    if (count == nullptr) continue;
    const CloudJson n = decodeValue(*count);
    if (auto whole = reply_fields::integer(&n)) return *whole;
    return unreadableReply();
  }
  return CloudError{"internal", "The document service sent no count."};
}

CloudError unreadableReply() {
  return CloudError{"internal", "The document service sent a reply that does not read."};
}

CloudError errorOf(int httpStatus, const CloudJson& body) {
  const CloudJson* err = reply_fields::object(body, "error");
  // A streamed reply wraps its error in a list, so the first entry is tried when the body itself
  // has none.
  if (err == nullptr && body.is_array() && !body.empty())
    err = reply_fields::object(body[0], "error");
  // The service's status is a name of capitals and underscores ("PERMISSION_DENIED"); any other
  // value is no status of its, and the HTTP status speaks instead.
  std::string code = err != nullptr ? reply_fields::textOr(*err, "status") : std::string();
  const bool named = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
  });
  if (named) {
    for (auto& c : code)
      c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  } else {
    code.clear();
  }
  std::string message = err != nullptr ? reply_fields::textOr(*err, "message") : std::string();
  // A readable service status outranks the HTTP one, which is how an error inside a 200 reply
  // keeps its meaning: "PERMISSION_DENIED" becomes "permission-denied".
  if (err != nullptr && !code.empty()) {
    if (message.empty()) message = "The document service refused the request (" + code + ").";
    return CloudError{code, message};
  }
  CloudError out;
  // Status 0 is grouped with the server errors, so both come out as "unavailable".
  if (httpStatus == 0 || httpStatus >= 500) {
    out = CloudError{"unavailable", "The document service could not be reached."};
  } else if (httpStatus == 401) {
    out = CloudError{"unauthenticated", "The document service needs a sign-in."};
  } else if (httpStatus == 403) {
    out = CloudError{"permission-denied", "The document service refused access."};
  } else if (httpStatus == 404) {
    out = CloudError{"not-found", "The document service found nothing there."};
  } else if (err != nullptr) {
    out = CloudError{"unknown", "The document service refused the request (unknown)."};
  } else {
    out = CloudError{"unknown",
                     "The document service answered HTTP " + std::to_string(httpStatus) + "."};
  }
  // The service's own words replace the general text while the code chosen from the HTTP status
  // stays: a 403 with an unusable status and the message "Quota" gives "permission-denied" with
  // "Quota".
  if (!message.empty()) out.message = message;
  return out;
}

}  // namespace veltaro::document_wire
