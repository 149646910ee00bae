#pragma once

// The words of a notice over data whose refresh failed: the data stays shown, marked with the
// time it dates from, and the notice offers Retry.

#include <chrono>
#include <optional>
#include <string>

namespace veltaro {

// "Couldn't refresh. Showing data from 2:15 PM." for data of the day of `now`, "Couldn't
// refresh. Showing data from Mon, Jan 5, 3:23 PM." for older data (Nepal time), and "Couldn't
// refresh. Showing earlier data." without a stamp.
std::string staleNoticeText(std::optional<std::chrono::system_clock::time_point> asOf,
                            std::chrono::system_clock::time_point now);
// The second sentence alone: "Showing data from 2:15 PM.", for a notice that says the first in
// words of its own.
std::string staleSinceText(std::optional<std::chrono::system_clock::time_point> asOf,
                           std::chrono::system_clock::time_point now);

}  // namespace veltaro
