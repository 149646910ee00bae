#pragma once

// The values of a scanner's choices, on the desktop and the phone: their lists lead with a row of
// empty value ("All", "Any", "All sectors") that stands for no choice at all.

#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// The picked value; none for the empty value of the leading row.
std::optional<std::string> scanChoice(const std::string& value);

// The phone sector row's values: the empty one, then `sectors` in their order.
std::vector<std::string> scanSectorRow(const std::vector<std::string>& sectors);
// A sector row value as its pill shows it: "All sectors" for the empty one, else the sector.
std::string scanSectorRowLabel(const std::string& value);

}  // namespace veltaro
