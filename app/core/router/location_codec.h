#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltaro {

// Encodes one path segment value: every byte other than ASCII letters, digits, "-", ".", "_"
// and "~" becomes %XX of its UTF-8 bytes (upper-case hex), so a space becomes %20 and "/"
// becomes %2F.
std::string encodeUriComponent(std::string_view text);

// Encodes a value that becomes one path segment of a request address: as `encodeUriComponent`,
// except that "." and ".." (which would name the folder itself or its parent) become "%2E" and
// "%2E%2E". Use it for every id, symbol or name that comes from the user or a server.
std::string encodePathSegment(std::string_view text);

// Form-encodes one query key or value: letters, digits and - _ . ! ~ * ' ( ) stay, a space
// becomes "+", every other byte becomes %XX (upper-case hex).
std::string encodeQueryComponent(std::string_view text);

// Percent-decodes a path segment ("+" stays "+"). None when an escape is malformed or the
// decoded bytes are not valid UTF-8.
std::optional<std::string> decodeUriComponent(std::string_view text);

// Form-decodes a query key or value ("+" is a space). None on a malformed escape or invalid
// UTF-8.
std::optional<std::string> decodeQueryComponent(std::string_view text);

// Adds a missing leading "/" and drops one trailing "/" (the root path "/" stays as it is).
std::string normalisePath(std::string_view path);

// A location split into its parts: the normalised (still percent-encoded) path, the query as
// written, and the decoded query in which the last occurrence of a repeated key wins. A key
// given without "=" reads as the empty text.
struct ParsedLocation {
  std::string path;
  std::string rawQuery;
  std::map<std::string, std::string> query;

  // The location text: the normalised path, then "?" and the query as written when there is one.
  std::string text() const;

  bool operator==(const ParsedLocation&) const = default;
};

// Splits and decodes a location ("/path?query#fragment"; the fragment is ignored). None when
// the query cannot be decoded.
std::optional<ParsedLocation> parseLocation(std::string_view location);

// The path, then "?" and the pairs in form encoding joined by "&" when there are any; a pair
// whose value is empty is written as its key alone.
std::string buildLocation(std::string_view path,
                          const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace veltaro
