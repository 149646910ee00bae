#include "app/features/broker_intelligence/utils/bi_format.h"

#include <cmath>
#include <cstdio>

namespace veltaro {
namespace {

std::string fixed(double value, int decimals) {
  // Halves away from zero, then printed with exactly `decimals` places.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

// A "yyyy-MM-dd" shape (ASCII digits) at `at`.
bool isoDateAt(const std::string& text, std::size_t at) {
  if (text.size() < at + 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const char c = text[at + i];
    if (i == 4 || i == 7 ? c != '-' : (c < '0' || c > '9')) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> formatBIDataDateRange(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  const auto first = raw->find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return std::nullopt;
  const auto last = raw->find_last_not_of(" \t\r\n\f\v");
  const std::string trimmed = raw->substr(first, last - first + 1);
  if (!isoDateAt(trimmed, 0) || trimmed.compare(10, 4, " to ") != 0 || !isoDateAt(trimmed, 14))
    return "Data: " + *raw;
  const std::string from = trimmed.substr(0, 10), to = trimmed.substr(14, 10);
  if (from == to) return "Data as of " + from;
  return "Data: " + from + " to " + to;
}

std::string BIFmt::qty(std::int64_t n) {
  const double m = std::abs(static_cast<double>(n));
  if (m >= 10'000'000) return fixed(m / 10'000'000, 2) + " Cr";
  if (m >= 100'000) return fixed(m / 100'000, 2) + " L";
  if (m < 1'000) return std::to_string(static_cast<std::int64_t>(m));
  return fixed(m / 1'000, 1) + " K";
}

}  // namespace veltaro
