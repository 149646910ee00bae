#pragma once

#include <string_view>

namespace veltaro {

// Whether the path of `url` ("scheme://host/path?query#fragment", or a path alone) holds a "."
// or ".." segment. The HTTP library folds such segments before sending, so "/api/stocks/../x"
// would reach "/api/x": the transport refuses these addresses. Encoded dots ("%2E") are not
// folded and pass.
inline constexpr const char* kDotSegmentRefused =
    "The address holds a \".\" or \"..\" path segment.";

inline bool urlHasDotSegment(std::string_view url) {
  std::size_t start = 0;
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    const std::size_t slash = url.find('/', scheme + 3);
    if (slash == std::string_view::npos) return false;
    start = slash;
  }
  std::string_view path = url.substr(start);
  path = path.substr(0, path.find_first_of("?#"));
  while (!path.empty()) {
    if (path.front() == '/') path.remove_prefix(1);
    const std::size_t end = path.find('/');
    const std::string_view segment = path.substr(0, end);
    if (segment == "." || segment == "..") return true;
    if (end == std::string_view::npos) break;
    path.remove_prefix(end);
  }
  return false;
}

}  // namespace veltaro
