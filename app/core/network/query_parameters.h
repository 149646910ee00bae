#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltaro {

// The query of a request: key and value pairs, sent in the order they were added. A key may
// repeat; every entry goes out as its own "key=value".
class QueryParameters {
 public:
  using value_type = std::pair<std::string, std::string>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  QueryParameters() = default;
  QueryParameters(std::initializer_list<value_type> entries) : entries_(entries) {}
  // The pairs in their order, as the query models list them.
  QueryParameters(std::vector<value_type> entries) : entries_(std::move(entries)) {}

  // Appends an entry, also when the key is already there.
  void add(std::string key, std::string value);
  // Gives the key this one value: its first entry keeps its place and takes the value, any later
  // entries of the key are dropped; a key not there yet is appended.
  void set(std::string_view key, std::string value);
  // The key's first entry, or end().
  const_iterator find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != end(); }
  // The value of the key's first entry; throws std::out_of_range when the key is not there.
  const std::string& at(std::string_view key) const;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  friend bool operator==(const QueryParameters&, const QueryParameters&) = default;

 private:
  std::vector<value_type> entries_;
};

// `url` with the query appended: "?" (or "&" when `url` already has a query), then the entries in
// their order as "key=value" joined by "&", each key and value percent-encoded as one URI
// component. `url` unchanged when there are no entries.
std::string withQuery(std::string url, const QueryParameters& query);

}  // namespace veltaro
