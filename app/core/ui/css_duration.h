#pragma once

#include <string>

namespace veltaro::ui {

// A duration for a CSS transition ("120ms"), stretched like the tweens under a test's slowdown
// (`setAnimationSlowdownForTesting`).
std::string cssDuration(int durationMs);

}  // namespace veltaro::ui
