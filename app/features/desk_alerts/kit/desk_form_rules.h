#pragma once

// The rules of the desktop form kit that need no display.

#include <string>

namespace veltaro {

// What a number field keeps of typed or pasted text: the digits, and with `decimal` every point
// as well (the caller's check rejects "1.2.3").
std::string deskFormNumberFilter(const std::string& typed, bool decimal);

}  // namespace veltaro
