// What the in-app article reader decides without a display: the subtitle under its title, its
// load state, and what becomes of each address the article's page asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

// The host of an absolute address (lower-cased, without user part, port or IPv6 brackets);
// empty when `url` has none or does not parse as an address.
std::string newsUrlHost(std::string_view url);

// The reader's subtitle: the outlet's label when `source` is not blank, else the host of `url`
// without a leading "www.", else empty.
std::string newsReaderSubtitle(std::string_view url, const std::optional<std::string>& source);

// The reader's load: progress from 0 to 1, loading while a page is on its way, failed once the
// article could not be loaded (until a retry).
struct NewsReaderState {
  double progress = 0;
  bool loading = true;
  bool failed = false;

  void started();
  void progressed(double fraction);
  void finished();
  void failedToLoad();
  void retry();

  bool operator==(const NewsReaderState&) const = default;
};

// What the reader does with an address its page navigates to.
enum class NewsReaderLink {
  load,         // stays in the reader
  openOutside,  // goes to the system browser instead
  refuse,       // goes nowhere
};

// Only web addresses load; a new window the person asked for opens in the browser, one the page
// opened by itself goes nowhere.
NewsReaderLink newsReaderLinkAction(std::string_view url, bool newWindow, bool userGesture);

}  // namespace veltaro
