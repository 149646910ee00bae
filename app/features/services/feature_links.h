#pragma once

// Tool keys in texts and payloads: a key is a tool's id or the slug of its title, a token is a
// snake_case word of free text that may be such a key.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

struct FeatureLink {
  std::string key;
  const ServiceItem* service = nullptr;
  bool operator==(const FeatureLink&) const = default;
};

class FeatureLinks {
 public:
  FeatureLinks() = delete;

  // The key form of a title or a typed key: trimmed, lower case, "&" as "and", every run of
  // other characters than a-z and 0-9 as one "_", no "_" at either end.
  static std::string slug(std::string_view text);
  // The tool a key, an id or a title names, or null.
  static const ServiceItem* resolve(const std::optional<std::string>& key);
  static const ServiceItem* resolve(std::string_view key);
  static const ServiceItem* resolve(const std::string& key) {
    return resolve(std::string_view(key));
  }
  static const ServiceItem* resolve(const char* key) {
    return key ? resolve(std::string_view(key)) : nullptr;
  }
  // The tool of the first token of the text that names one, or null.
  static const ServiceItem* firstIn(std::string_view text);
  // The text with every token that names a tool replaced by that tool's title.
  static std::string humanize(std::string_view text);
  // One link key per tool, sorted by title.
  static std::vector<FeatureLink> all();
  // Where the tokens of a text are, left to right. A token is a whole word (a run of letters,
  // digits and "_") made of a letter a-z, lower-case letters or digits, then one or more groups
  // of "_" and lower-case letters or digits.
  struct Span {
    std::size_t position = 0;
    std::size_t length = 0;
    bool operator==(const Span&) const = default;
  };
  static std::vector<Span> tokens(std::string_view text);
};

}  // namespace veltaro
