/*
 * Keeps a request's query as an ordered list of pairs and writes it onto a URL. Lookups scan from
 * the front, so with a repeated key the first entry answers.
 */
#include "app/core/network/query_parameters.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/router/location_codec.h"

namespace veltaro {

void QueryParameters::add(std::string key, std::string value) {
  entries_.emplace_back(std::move(key), std::move(value));
}

void QueryParameters::set(std::string_view key, std::string value) {
  auto first = std::find_if(entries_.begin(), entries_.end(),
                            [&](const value_type& e) { return e.first == key; });
  if (first == entries_.end()) {
    entries_.emplace_back(std::string(key), std::move(value));
    return;
  }
  // With a=1, b=2, a=3, setting a to 9 leaves a=9, b=2: the search for repeats starts after the
  // first entry.
  first->second = std::move(value);
  entries_.erase(std::remove_if(std::next(first), entries_.end(),
                                [&](const value_type& e) { return e.first == key; }),
                 entries_.end());
}

QueryParameters::const_iterator QueryParameters::find(std::string_view key) const {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const value_type& e) { return e.first == key; });
}

const std::string& QueryParameters::at(std::string_view key) const {
  auto it = find(key);
  if (it == end()) throw std::out_of_range("no query parameter " + std::string(key));
  return it->second;
}

std::string withQuery(std::string url, const QueryParameters& query) {
  // Only the first separator depends on the URL: "/list?x=1" with y=2 and z=3 becomes
  // "/list?x=1&y=2&z=3".
  char sep = url.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [key, value] : query) {
    url += sep;
    url += encodeUriComponent(key);
    url += '=';
    url += encodeUriComponent(value);
    sep = '&';
  }
  return url;
}

}  // namespace veltaro
