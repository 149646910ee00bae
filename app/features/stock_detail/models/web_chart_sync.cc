/*
 * Builds the chart page's address and the scripts pushed into it, remembering the last theme and
 * size handed out so that a repeat yields none.
 */
#include "app/features/stock_detail/models/web_chart_sync.h"

#include "app/core/router/location_codec.h"

namespace veltaro {

std::string chartPageUrl(const std::string& host, const std::string& symbol, bool dark) {
  return host + "/chart/" + encodePathSegment(symbol) + "?theme=" + (dark ? "dark" : "light");
}

std::optional<std::string> WebChartSync::themeScript(bool dark) {
  if (!attached_ || lastDark_ == dark) return std::nullopt;
  lastDark_ = dark;
  return std::string(
             "if (typeof window.setVeltaroChartTheme === 'function') "
             "window.setVeltaroChartTheme('") +
         (dark ? "dark" : "light") + "');";
}

std::optional<std::string> WebChartSync::viewportScript(int width, int height) {
  if (!attached_ || lastSize_ == std::make_pair(width, height)) return std::nullopt;
  // The size is remembered only for comparison; the script carries no numbers and just fires
  // resize.
  lastSize_ = std::make_pair(width, height);
  return std::string("window.dispatchEvent(new Event('resize'));");
}

}  // namespace veltaro
