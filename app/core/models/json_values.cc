#include "app/core/models/json_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

bool missing(const nlohmann::json* v) {
  return v == nullptr || v->is_null();
}

// Reads exactly `n` digits at `pos`.
std::optional<int> digits(std::string_view s, size_t pos, size_t n) {
  if (pos + n > s.size()) return std::nullopt;
  int out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    out = out * 10 + (s[i] - '0');
  }
  return out;
}

}  // namespace

std::string asString(const nlohmann::json* value) {
  if (missing(value)) return {};
  if (value->is_string()) return trimmed(value->get_ref<const std::string&>());
  return trimmed(value->dump());
}

std::optional<double> asDouble(const nlohmann::json* value) {
  if (missing(value)) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  const std::string text = asString(value);
  if (text.empty()) return std::nullopt;
  // An optional leading sign; from_chars itself takes only "-".
  const bool plus = text.front() == '+';
  const char* begin = text.data() + (plus ? 1 : 0);
  if (plus && (begin == text.data() + text.size() || *begin == '-')) return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::optional<std::int64_t> asInt(const nlohmann::json* value) {
  if (missing(value)) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double d = value->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  if (!value->is_string()) return std::nullopt;
  std::string text = asString(value);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.erase(0, 1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.erase(0, 2);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  if (negative) return magnitude == kMax + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

nlohmann::json asMap(const nlohmann::json* value) {
  if (value && value->is_object()) return *value;
  return nlohmann::json::object();
}

std::vector<std::string> asStringList(const nlohmann::json* value) {
  std::vector<std::string> out;
  if (!value || !value->is_array()) return out;
  for (const auto& entry : *value) {
    std::string text = asString(&entry);
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

std::vector<double> asDoubleList(const nlohmann::json* value) {
  std::vector<double> out;
  if (!value || !value->is_array()) return out;
  for (const auto& entry : *value) {
    if (auto d = asDouble(&entry)) out.push_back(*d);
  }
  return out;
}

namespace {

std::string shortest(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buf, end);
}

}  // namespace

std::string formatNumber(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  return shortest(value);
}

std::string queryNumber(double value) {
  std::string text = shortest(value);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string capitalizeFirst(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

namespace {

// Walks a reply's text and keeps the names of the root's member object `section`.
class SectionNames : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit SectionNames(std::string_view section) : section_(section) {}
  std::vector<std::string> names;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    ++depth_;
    if (depth_ == 2 && atSection_) inside_ = true;
    atSection_ = false;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) atSection_ = name == section_ && !done_;
    if (depth_ == 2 && inside_ && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
    return true;
  }
  bool end_object() override {
    if (depth_ == 2 && inside_) {
      // The section is read whole: the rest of the reply has nothing more to give.
      inside_ = false;
      done_ = true;
      --depth_;
      return false;
    }
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    atSection_ = false;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool value() {
    atSection_ = false;
    return true;
  }
  std::string section_;
  int depth_ = 0;
  bool atSection_ = false;
  bool inside_ = false;
  bool done_ = false;
};

}  // namespace

std::vector<std::string> memberNamesAsSent(std::string_view text, std::string_view section) {
  SectionNames walk(section);
  nlohmann::json::sax_parse(text, &walk, nlohmann::json::input_format_t::json, false);
  return std::move(walk.names);
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

namespace {

struct IsoStamp {
  Day date;
  std::chrono::seconds timeOfDay{0};
  std::optional<long> offset;  // seconds east of UTC, when the text names a zone
};

std::optional<IsoStamp> parseIso(std::string_view raw) {
  using namespace std::chrono;
  const std::string s = trimmed(raw);
  auto y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
  if (!y || !m || !d || s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)},
                            std::chrono::day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  if (s.size() == 10) return IsoStamp{sys_days(date)};
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  // Time: HH:mm[:ss[.fraction]]
  auto hh = digits(s, 11, 2), mm = digits(s, 14, 2);
  if (!hh || !mm || s.size() < 16 || s[13] != ':' || *hh > 23 || *mm > 59) return std::nullopt;
  size_t pos = 16;
  int ss = 0;
  if (pos < s.size() && s[pos] == ':') {
    auto sec = digits(s, pos + 1, 2);
    if (!sec || *sec > 59) return std::nullopt;
    ss = *sec;
    pos += 3;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
      ++pos;
      const size_t start = pos;
      while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
      if (pos == start) return std::nullopt;
    }
  }
  IsoStamp out{sys_days(date), hours(*hh) + minutes(*mm) + seconds(ss)};
  if (pos == s.size()) return out;
  // Zone suffix: Z or ±HH[:]mm (or ±HH).
  if ((s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) {
    out.offset = 0;
  } else if (s[pos] == '+' || s[pos] == '-') {
    const int sign = s[pos] == '-' ? -1 : 1;
    auto oh = digits(s, pos + 1, 2);
    if (!oh) return std::nullopt;
    size_t at = pos + 3;
    int om = 0;
    if (at < s.size() && s[at] == ':') ++at;
    if (at < s.size()) {
      auto mins = digits(s, at, 2);
      if (!mins || at + 2 != s.size()) return std::nullopt;
      om = *mins;
    }
    out.offset = sign * (*oh * 3600L + om * 60L);
  } else {
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Day> parseIsoDay(std::string_view raw) {
  const auto stamp = parseIso(raw);
  if (!stamp) return std::nullopt;
  if (!stamp->offset) return stamp->date;
  return std::chrono::floor<std::chrono::days>(stamp->date + stamp->timeOfDay -
                                               std::chrono::seconds(*stamp->offset));
}

std::optional<std::chrono::system_clock::time_point> parseIsoMoment(std::string_view raw) {
  const auto stamp = parseIso(raw);
  if (!stamp) return std::nullopt;
  // A stamp without a zone is Nepal time (UTC + 5:45).
  const long offset = stamp->offset.value_or(5 * 3600L + 45 * 60L);
  return std::chrono::system_clock::time_point(stamp->date + stamp->timeOfDay -
                                               std::chrono::seconds(offset));
}

std::optional<Day> asDay(const nlohmann::json* value) {
  if (missing(value)) return std::nullopt;
  return parseIsoDay(asString(value));
}

std::optional<Day> parseIsoWrittenDay(std::string_view raw) {
  const auto stamp = parseIso(raw);
  if (!stamp) return std::nullopt;
  return stamp->date;
}

std::optional<Day> asWrittenDay(const nlohmann::json* value) {
  if (missing(value)) return std::nullopt;
  return parseIsoWrittenDay(asString(value));
}

std::optional<std::chrono::system_clock::time_point> asDate(const nlohmann::json* value) {
  if (missing(value)) return std::nullopt;
  const auto stamp = parseIso(asString(value));
  if (!stamp) return std::nullopt;
  if (stamp->offset) {
    return std::chrono::system_clock::time_point(stamp->date + stamp->timeOfDay -
                                                 std::chrono::seconds(*stamp->offset));
  }
  // No zone: a backend stamp is Nepal time, whatever the computer's zone.
  return std::chrono::system_clock::time_point(stamp->date + stamp->timeOfDay -
                                               MarketTime::kNepalOffset);
}

std::string dayKey(Day day) {
  const std::chrono::year_month_day ymd{day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

Day localDay(std::chrono::system_clock::time_point moment) {
  const std::tm tm = MarketTime::fields(std::chrono::system_clock::to_time_t(moment));
  return std::chrono::sys_days(
      std::chrono::year_month_day{std::chrono::year{tm.tm_year + 1900},
                                  std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                  std::chrono::day{static_cast<unsigned>(tm.tm_mday)}});
}

}  // namespace veltaro
