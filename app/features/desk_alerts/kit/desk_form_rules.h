#pragma once

// The rules of the desktop form kit that need no display.

#include <string>

namespace veltaro {

// What a number field keeps of typed or pasted text: the digits, and with `decimal` one point.
// Text with a second point is not one number: the edit is refused and `previous` stays, so
// "1.2.3" is never kept, cut or read as 0.
std::string deskFormNumberFilter(const std::string& typed, bool decimal,
                                 const std::string& previous = "");

}  // namespace veltaro
