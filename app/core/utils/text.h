#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltaro {

// `text` without the white space (as std::isspace reads it) at either end.
std::string trimmed(std::string_view text);

// `text` with every run of white space as one blank, and none at either end.
std::string collapsedSpaces(std::string_view text);
// `text` with the letters A to Z in lower case; every other byte unchanged.
std::string asciiLower(std::string_view text);
// `text` with the letters a to z in upper case; every other byte unchanged.
std::string asciiUpper(std::string_view text);

// How many bytes the UTF-8 sequence that starts with `lead` takes (1 to 4); a stray continuation
// byte counts as one.
std::size_t utf8SequenceLength(unsigned char lead);

}  // namespace veltaro
