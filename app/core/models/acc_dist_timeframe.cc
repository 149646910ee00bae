/*
 * Maps each timeframe to its three texts through one table, and finds a timeframe again from its
 * key.
 */
#include "app/core/models/acc_dist_timeframe.h"

namespace veltaro {
namespace {

struct Texts {
  std::string_view key, label, duration;
};

// Indexed by the enum's numeric value, so the rows must stay in the enum's declared order; a new
// period needs its row at the same position.
constexpr Texts kTexts[] = {
    {"1_day", "1 Day", "1D"},     {"3_day", "3 Days", "3D"},     {"1_week", "1 Week", "1W"},
    {"1_month", "1 Month", "1M"}, {"3_month", "3 Months", "3M"}, {"6_month", "6 Months", "6M"},
    {"1_year", "1 Year", "1Y"},
};

const Texts& textsOf(AccDistTimeframe t) {
  return kTexts[static_cast<int>(t)];
}

}  // namespace

std::string_view accDistTimeframeKey(AccDistTimeframe t) {
  return textsOf(t).key;
}
std::string_view accDistTimeframeLabel(AccDistTimeframe t) {
  return textsOf(t).label;
}
std::string_view accDistTimeframeDuration(AccDistTimeframe t) {
  return textsOf(t).duration;
}

// The match is exact and case-sensitive: "1_day" is found, while "1D" gives none.
std::optional<AccDistTimeframe> accDistTimeframeFromKey(std::string_view key) {
  for (auto t : kAccDistTimeframeApiSupported) {
    if (textsOf(t).key == key) return t;
  }
  return std::nullopt;
}

}  // namespace veltaro
