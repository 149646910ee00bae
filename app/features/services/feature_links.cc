/*
 * Finds tools from keys and from words inside free text. A key is first reduced to its slug and
 * then looked up in one table of ids and title slugs, built from the catalogue on first use. The
 * text functions cut out the words that look like keys and pass each through that same lookup, so
 * a word that only looks like a key is left alone.
 */
#include "app/features/services/feature_links.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

namespace {

// Keys in the order they were added; ids first, then title slugs, the first entry of a key wins.
const std::unordered_map<std::string, const ServiceItem*>& lookup() {
  // Built once and kept, so the table holds the catalogue as it stood at the first lookup.
  static const auto map = [] {
    std::unordered_map<std::string, const ServiceItem*> m;
    const ServiceList all = ServicesData::allSearchableServices();
    for (const ServiceItem* item : all) {
      // The id is stored as written while resolve searches for a slug, so an id must already be in
      // slug form to be found.
      if (item->id && !item->id->empty()) m.emplace(*item->id, item);
    }
    // A second pass, because in a single one the title slug of an early tool could take the key
    // that is a later tool's id.
    for (const ServiceItem* item : all) m.emplace(FeatureLinks::slug(item->title), item);
    return m;
  }();
  return map;
}

}  // namespace

std::string FeatureLinks::slug(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  text = text.substr(first, last - first + 1);

  std::string out;
  // A break is only remembered here and written before the next kept character, which rules out a
  // "_" at either end or two in a row. " R&D  Tools!" becomes "r_and_d_tools": the two spaces give
  // one "_", and the break left by "!" is never written.
  bool pendingBreak = false;
  auto put = [&](char c) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep) {
      pendingBreak = true;
      return;
    }
    if (pendingBreak && !out.empty()) out += '_';
    pendingBreak = false;
    out += c;
  };
  for (char raw : text) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    if (c == '&') {
      for (char a : std::string_view(" and ")) put(a);
    } else {
      put(c);
    }
  }
  return out;
}

const ServiceItem* FeatureLinks::resolve(const std::optional<std::string>& key) {
  if (!key) return nullptr;
  return resolve(std::string_view(*key));
}

const ServiceItem* FeatureLinks::resolve(std::string_view key) {
  // A slug passes through slug unchanged, so tokens and ready-made keys can be given here as well
  // as titles.
  const std::string s = slug(key);
  if (s.empty()) return nullptr;
  const auto& map = lookup();
  const auto it = map.find(s);
  return it == map.end() ? nullptr : it->second;
}

namespace {

bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isLowerOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A whole word that reads as a key: [a-z][a-z0-9]*(_[a-z0-9]+)+
bool isToken(std::string_view word) {
  if (word.empty() || word.front() < 'a' || word.front() > 'z' || word.back() == '_') return false;
  bool underscore = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '_') {
      // Reading the previous character is in range, since the first one was checked to be a
      // letter. This rejects "a__b".
      if (word[i - 1] == '_') return false;
      underscore = true;
    } else if (!isLowerOrDigit(c)) {
      return false;
    }
  }
  return underscore;
}

}  // namespace

std::vector<FeatureLinks::Span> FeatureLinks::tokens(std::string_view text) {
  std::vector<Span> spans;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isWordChar(text[end])) ++end;
    if (isToken(text.substr(i, end - i))) spans.push_back({i, end - i});
    // Continues after the whole word even when it was no token, so "Foo_bar" is rejected as a unit
    // and does not yield "oo_bar".
    i = end;
  }
  return spans;
}

const ServiceItem* FeatureLinks::firstIn(std::string_view text) {
  for (const Span& span : tokens(text)) {
    if (const ServiceItem* found = resolve(text.substr(span.position, span.length))) return found;
  }
  return nullptr;
}

std::string FeatureLinks::humanize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const Span& span : tokens(text)) {
    const ServiceItem* found = resolve(text.substr(span.position, span.length));
    // `copied` stays where it is, so an unknown token is carried over with the next stretch of
    // plain text. In "try stock_scanner now" a known token at 4 with length 13 moves `copied` to
    // 17, and " now" follows from there.
    if (!found) continue;
    out.append(text.substr(copied, span.position - copied));
    out += found->title;
    copied = span.position + span.length;
  }
  out.append(text.substr(copied));
  return out;
}

std::vector<FeatureLink> FeatureLinks::all() {
  std::vector<FeatureLink> links;
  std::set<std::string> seen;
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    if (!seen.insert(item->title).second) continue;
    std::string key = item->id && !item->id->empty() ? *item->id : slug(item->title);
    const auto& map = lookup();
    const auto it = map.find(key);
    // Keeps a link only if its key leads back to this very tool; a key taken by another tool would
    // open the wrong one.
    if (it == map.end() || it->second != item) continue;
    links.push_back({std::move(key), item});
  }
  std::stable_sort(links.begin(), links.end(), [](const FeatureLink& a, const FeatureLink& b) {
    return a.service->title < b.service->title;
  });
  return links;
}

}  // namespace veltaro
