#pragma once

// What the advanced chart tells its web page: the page's address, and when to push the app's
// theme and a new viewport size into it (once per change, only once the page's view exists).

#include <optional>
#include <string>

namespace veltaro {

// The chart web page of `symbol` on `host` (an origin without a trailing slash): "/chart/", the
// symbol as one encoded path segment ("." and ".." too), then "?theme=dark" or "?theme=light".
std::string chartPageUrl(const std::string& host, const std::string& symbol, bool dark);

class WebChartSync {
 public:
  // The page's view exists from now on; nothing is sent before.
  void attach() { attached_ = true; }
  bool attached() const { return attached_; }
  // The script that hands the page a theme other than the last one sent; none otherwise.
  std::optional<std::string> themeScript(bool dark);
  // The script that tells the page its viewport changed, for a size other than the last one
  // sent; none otherwise.
  std::optional<std::string> viewportScript(int width, int height);

 private:
  bool attached_ = false;
  std::optional<bool> lastDark_;
  std::optional<std::pair<int, int>> lastSize_;
};

}  // namespace veltaro
