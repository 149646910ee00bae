/*
 * Holds the article reader's decisions as plain functions and a small state, free of any widget.
 * The subtitle prefers the outlet's label and falls back to the host that newsUrlHost cuts out of
 * the address. NewsReaderState follows the load through started, progressed and then finished or
 * failedToLoad, where a failure stays set until the next start.
 */
#include "app/features/news/models/news_reader.h"

#include <algorithm>
#include <cctype>

#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/features/news/models/news_model.h"

namespace veltaro {

namespace {

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool isHostChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80 ||
         std::string_view("-._~!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

// Takes the address apart from the left: scheme, "//", then the authority up to the first "/", "?"
// or "#". An authority of "me@Host:80" loses the user part, then the port, and comes back as
// "host". Any part that does not parse gives an empty string.
std::string newsUrlHost(std::string_view url) {
  const std::string text = trimmed(url);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(text[0])) ||
      !std::all_of(text.begin(), text.begin() + colon, isSchemeChar))
    return "";
  if (text.compare(colon + 1, 2, "//") != 0) return "";
  const std::size_t start = colon + 3;
  const std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
  std::string authority = text.substr(start, end - start);
  // The last "@" ends the user part, so an earlier one cannot pass for the start of the host.
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  std::string host;
  std::string rest;
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return "";
    host = authority.substr(1, close - 1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        }))
      return "";
    rest = authority.substr(close + 1);
  } else {
    const std::size_t portAt = authority.find(':');
    host = authority.substr(0, portAt);
    rest = portAt == std::string::npos ? "" : authority.substr(portAt);
    if (!std::all_of(host.begin(), host.end(), isHostChar)) return "";
  }
  // After the host there may be nothing, or a colon with digits. A bare colon passes too, as there
  // is no digit to reject.
  if (!rest.empty() && (rest[0] != ':' || !std::all_of(rest.begin() + 1, rest.end(), [](char c) {
                          return std::isdigit(static_cast<unsigned char>(c));
                        })))
    return "";
  return asciiLower(host);
}

std::string newsReaderSubtitle(std::string_view url, const std::optional<std::string>& source) {
  if (source && !trimmed(*source).empty())
    return newsSourceLabelFor(newsSourceFromRaw(source), source);
  std::string host = newsUrlHost(url);
  if (host.starts_with("www.")) host.erase(0, 4);
  return host;
}

void NewsReaderState::started() {
  loading = true;
  failed = false;
  progress = 0;
}

void NewsReaderState::progressed(double fraction) {
  progress = std::clamp(fraction, 0.0, 1.0);
}

void NewsReaderState::finished() {
  loading = false;
  // A load can end after its failure was reported; the progress then stays where it stopped and
  // `failed` stays set.
  if (!failed) progress = 1;
}

void NewsReaderState::failedToLoad() {
  loading = false;
  failed = true;
}

void NewsReaderState::retry() {
  started();
}

NewsReaderLink newsReaderLinkAction(std::string_view url, bool newWindow, bool userGesture) {
  // The address is checked before the window, so a non-web address is refused even when the person
  // asked for it.
  if (!isWebLink(url)) return NewsReaderLink::refuse;
  if (!newWindow) return NewsReaderLink::load;
  return userGesture ? NewsReaderLink::openOutside : NewsReaderLink::refuse;
}

}  // namespace veltaro
