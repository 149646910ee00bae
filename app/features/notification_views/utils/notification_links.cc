/*
 * Finds the words of a notification that can be links and picks the main one. parse works in bytes
 * throughout: three passes collect candidates, a stable sort and one walk drop the overlaps, and
 * only then are the offsets turned into UTF-16 units. primaryLink runs parse over title and body
 * and chooses among the results, and quoteSymbol can fall back on that choice. byteOffset goes the
 * other way, from units to bytes.
 */
#include "app/features/notification_views/utils/notification_links.h"

#include <algorithm>
#include <cctype>

#include "app/core/utils/text.h"
#include "app/features/services/feature_links.h"

namespace veltaro {

namespace {

// The data's value under `key` trimmed, when it is text that is not blank.
std::optional<std::string> dataText(const nlohmann::json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(key);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  std::string value = trimmed(it->get<std::string>());
  if (value.empty()) return std::nullopt;
  return value;
}

// The cast is needed because the <cctype> functions are undefined for negative char values, which
// UTF-8 bytes can be.
bool wordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Every place where `word` stands in `text` as whole words, letters compared without case
// (ASCII); the boundaries are those of a regular expression's \b.
std::vector<std::size_t> wholeWordMatches(const std::string& text, const std::string& word) {
  std::vector<std::size_t> found;
  // An empty word has to leave here, since front() and back() below need at least one character.
  if (word.empty() || word.size() > text.size()) return found;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  const bool startsWord = wordChar(word.front()), endsWord = wordChar(word.back());
  for (std::size_t i = 0; i + word.size() <= text.size();) {
    bool match = std::equal(word.begin(), word.end(), text.begin() + static_cast<long>(i), same);
    if (match) {
      const bool before = i > 0 && wordChar(text[i - 1]);
      const std::size_t end = i + word.size();
      const bool after = end < text.size() && wordChar(text[end]);
      // An edge is a boundary when exactly one of its two sides is a word character. "tool" in
      // "tools" fails, because both the "l" and the "s" are. A title ending in ")" matches only
      // when a word character follows it.
      match = before != startsWord && after != endsWord;
    }
    if (match) {
      found.push_back(i);
      i += word.size();
    } else {
      ++i;
    }
  }
  return found;
}

}  // namespace

std::vector<NotificationLink> NotificationLinkParser::parse(
    const std::string& text, const nlohmann::json& data,
    const std::set<std::string>& listedSymbols) {
  std::vector<NotificationLink> links;
  if (text.empty()) return links;
  // Tool tokens (snake_case words) that name a tool show its title.
  for (const FeatureLinks::Span& span : FeatureLinks::tokens(text)) {
    // The label is the tool's title while the span covers the token, so their lengths can differ.
    if (const ServiceItem* tool = FeatureLinks::resolve(text.substr(span.position, span.length))) {
      links.push_back({span.position, span.position + span.length, tool->title, tool, ""});
    }
  }
  // The tool the data names, wherever its title is written (any case).
  if (auto feature = dataText(data, "feature")) {
    if (const ServiceItem* tool = FeatureLinks::resolve(*feature)) {
      for (std::size_t start : wholeWordMatches(text, tool->title)) {
        const std::size_t end = start + tool->title.size();
        links.push_back({start, end, text.substr(start, end - start), tool, ""});
      }
    }
  }
  // Whole words in capitals: the data's symbol or a listed one.
  std::optional<std::string> dataSymbol;
  if (auto symbol = dataText(data, "symbol")) dataSymbol = upper(*symbol);
  for (std::size_t i = 0; i < text.size();) {
    if (!wordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && wordChar(text[end])) ++end;
    const std::size_t length = end - i;
    // "ABC" and "AB1" pass; "A" is too short, "Abc" fails at the "b", and "2024" fails because the
    // first character must be a capital letter.
    bool shape = length >= 2 && length <= 15 && std::isupper(static_cast<unsigned char>(text[i]));
    for (std::size_t k = i + 1; shape && k < end; ++k) {
      const auto c = static_cast<unsigned char>(text[k]);
      shape = std::isupper(c) || std::isdigit(c);
    }
    if (shape) {
      std::string word = text.substr(i, length);
      if ((dataSymbol && word == *dataSymbol) || listedSymbols.count(word)) {
        links.push_back({i, end, word, nullptr, word});
      }
    }
    // Skips the whole word whether it linked or not, so the tail of "xABC" is not tried as "ABC".
    i = end;
  }
  std::stable_sort(
      links.begin(), links.end(),
      [](const NotificationLink& a, const NotificationLink& b) { return a.start < b.start; });
  std::vector<NotificationLink> kept;
  std::size_t position = 0;
  for (NotificationLink& link : links) {
    // Spans are half-open: after one of 0 to 5, a link starting at 3 is dropped and one starting
    // at 5 is kept.
    if (link.start < position) continue;
    position = link.end;
    kept.push_back(std::move(link));
  }
  // The spans were found in bytes; a link counts UTF-16 code units. The kept links are in order,
  // so one walk over the text turns every offset.
  std::size_t byte = 0;
  std::size_t units = 0;
  // byte and units carry over between calls, so targets must not decrease. A four-byte sequence is
  // a surrogate pair and counts as two: with a four-byte emoji and a space before "ABC", bytes 5
  // to 8 become units 3 to 6.
  auto unitsAt = [&](std::size_t target) {
    while (byte < target && byte < text.size()) {
      const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[byte]));
      units += length == 4 ? 2 : 1;
      byte += length;
    }
    return units;
  };
  for (NotificationLink& link : kept) {
    link.start = unitsAt(link.start);
    link.end = unitsAt(link.end);
  }
  return kept;
}

std::size_t NotificationLinkParser::byteOffset(const std::string& text, std::size_t units) {
  std::size_t byte = 0;
  std::size_t counted = 0;
  // An offset inside a surrogate pair lands after the whole character: one unit into a four-byte
  // emoji gives byte 4. Offsets past the end give the text's size.
  while (byte < text.size() && counted < units) {
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[byte]));
    counted += length == 4 ? 2 : 1;
    byte += length;
  }
  return std::min(byte, text.size());
}

std::optional<NotificationLink> NotificationLinkParser::primaryLink(
    const std::string& title, const std::string& body, const nlohmann::json& data,
    const std::set<std::string>& listedSymbols) {
  if (data.is_object()) {
    auto it = data.find("feature");
    if (it != data.end() && !it->is_null()) {
      // A value that is not text is tried in its JSON form, so 7 is looked up as "7"; parse
      // accepts text alone.
      const std::string named = it->is_string() ? it->get<std::string>() : it->dump();
      if (const ServiceItem* tool = FeatureLinks::resolve(named)) {
        // The offsets stay 0 because this link has no place in the text.
        return NotificationLink{0, 0, tool->title, tool, ""};
      }
    }
  }
  std::vector<NotificationLink> links = parse(title, data, listedSymbols);
  for (NotificationLink& link : parse(body, data, listedSymbols)) links.push_back(std::move(link));
  // A tool link wins even when stock links stand before it.
  for (const NotificationLink& link : links) {
    if (link.isFeature()) return link;
  }
  std::optional<NotificationLink> first;
  for (const NotificationLink& link : links) {
    if (!first) {
      first = link;
    } else if (link.symbol != first->symbol) {
      // Two different stocks leave no main action: "ABC" in the title with "ABC and XYZ" in the
      // body gives none.
      return std::nullopt;
    }
  }
  return first;
}

std::optional<std::string> NotificationLinkParser::quoteSymbol(
    const nlohmann::json& data, const std::optional<NotificationLink>& primary) {
  if (auto symbol = dataText(data, "symbol")) return upper(*symbol);
  if (primary && !primary->isFeature() && !primary->symbol.empty()) return primary->symbol;
  return std::nullopt;
}

}  // namespace veltaro
