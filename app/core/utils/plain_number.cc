#include "app/core/utils/plain_number.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace veltaro {

namespace {

std::string nonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value > 0 ? "inf" : "-inf";
}

}  // namespace

std::string plainFixed(double value, int decimals) {
  if (!std::isfinite(value)) return nonFinite(value);
  if (decimals < 0) decimals = 0;
  // A negative zero (a change of -0.0 from a reply or a subtraction) is zero: no sign, so that a
  // "+" chosen by `value >= 0` is never followed by a minus ("+-0.00").
  if (value == 0) value = 0.0;
  // The integer part of a double has at most 309 digits.
  std::vector<char> buf(330 + static_cast<std::size_t>(decimals));
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return nonFinite(std::nan(""));
  std::string text(buf.data(), end);
  // to_chars takes an exact tie to the even digit. Only a value with no more than decimals + 1
  // decimals can be a tie, so it is sought only where the scaled value lies near a half; there
  // the exact digits decide.
  if (decimals > 300) return text;
  const double scaled = std::fabs(value) * std::pow(10.0, decimals);
  if (scaled < 0x1p40 && std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-3) return text;
  if (scaled >= 0x1p53) return text;  // no fraction below the last digit: never a tie
  // Enough digits for the exact expansion of any double: at most 1074 below the point.
  constexpr int kExact = 1100;
  std::vector<char> exact(330 + static_cast<std::size_t>(decimals) + kExact);
  const auto [exactEnd, exactEc] = std::to_chars(exact.data(), exact.data() + exact.size(), value,
                                                 std::chars_format::fixed, decimals + kExact);
  if (exactEc != std::errc()) return text;
  const std::string_view digits(exact.data(), static_cast<std::size_t>(exactEnd - exact.data()));
  const std::size_t point = digits.find('.');
  const std::size_t cut = point + 1 + static_cast<std::size_t>(decimals);
  if (digits[cut] != '5' || digits.find_first_not_of('0', cut + 1) != std::string_view::npos) {
    return text;  // not a tie: the correctly rounded digits already stand
  }
  // A tie: the kept digits of the exact value, one more in the last place.
  std::string kept(digits.substr(0, decimals == 0 ? point : cut));
  int i = static_cast<int>(kept.size()) - 1;
  for (; i >= 0 && kept[i] != '-'; --i) {
    if (kept[i] == '.') continue;
    if (kept[i] == '9') {
      kept[i] = '0';
    } else {
      ++kept[i];
      break;
    }
  }
  if (i < 0 || kept[i] == '-') kept.insert(kept.begin() + (kept[0] == '-' ? 1 : 0), '1');
  return kept;
}

std::string plainGeneral(double value, int precision) {
  if (!std::isfinite(value)) return nonFinite(value);
  if (precision <= 0) precision = 1;
  char buf[64 + 330];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  if (ec != std::errc()) return nonFinite(std::nan(""));
  return std::string(buf, end);
}

std::optional<double> plainParse(std::string_view text, std::size_t* used) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r' ||
          text[start] == '\f' || text[start] == '\v')) {
    ++start;
  }
  std::size_t at = start;
  // from_chars takes no leading "+".
  const bool plus = at < text.size() && text[at] == '+';
  if (plus) ++at;
  double value = 0;
  const char* first = text.data() + at;
  const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || (plus && at < text.size() && text[at] == '-')) {
    if (used) *used = 0;
    return std::nullopt;
  }
  if (used) *used = static_cast<std::size_t>(ptr - text.data());
  return value;
}

}  // namespace veltaro
