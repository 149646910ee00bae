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
  // The integer part of a double has at most 309 digits.
  std::vector<char> buf(330 + static_cast<std::size_t>(decimals));
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return nonFinite(std::nan(""));
  return std::string(buf.data(), end);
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
