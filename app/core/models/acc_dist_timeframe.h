#pragma once

// The period of a broker accumulation/distribution query.

#include <array>
#include <optional>
#include <string_view>

namespace veltaro {

enum class AccDistTimeframe { oneDay, threeDay, oneWeek, oneMonth, threeMonth, sixMonth, oneYear };

// Name inside results and stored data ("1_day").
std::string_view accDistTimeframeKey(AccDistTimeframe t);
// Text the time-span pickers show ("1 Day").
std::string_view accDistTimeframeLabel(AccDistTimeframe t);
// Code sent to the backend as "duration" ("1D").
std::string_view accDistTimeframeDuration(AccDistTimeframe t);
std::optional<AccDistTimeframe> accDistTimeframeFromKey(std::string_view key);

// The periods the REST backend accepts, in declared order (all seven).
inline constexpr std::array<AccDistTimeframe, 7> kAccDistTimeframeApiSupported = {
    AccDistTimeframe::oneDay,   AccDistTimeframe::threeDay,   AccDistTimeframe::oneWeek,
    AccDistTimeframe::oneMonth, AccDistTimeframe::threeMonth, AccDistTimeframe::sixMonth,
    AccDistTimeframe::oneYear};

}  // namespace veltaro
