// A header constant that a source below shadows with one of its own.
#pragma once

namespace app {

inline constexpr int kGreen = 2;

}  // namespace app
