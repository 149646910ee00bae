/*
 * Hands links to the platform's opener over a method channel and reports what happened through
 * callbacks. The WhatsApp helper builds its link and goes through the general opener, which trims
 * the target, logs a failure, shows the message and then calls `done`. The web link test stands
 * apart: the opening functions do not call it, so a caller that needs it must run it first.
 */
#include "app/core/utils/safe_launch_url.h"

#include <algorithm>
#include <cctype>

#include "app/core/platform/platform_channel.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

void launchUrl(const std::string& url, std::function<void(const LaunchResult&)> done) {
  MethodChannel("veltaro/url_launcher")
      .invoke("launch", {{"url", url}}, [done](Outcome<nlohmann::json> r) {
        LaunchResult result;
        if (r.ok()) {
          // Comparing the JSON value with `true` makes a reply of another type, such as null or a
          // number, count as not opened instead of throwing.
          result.opened = r.value() == true;
        } else {
          result.error = r.error();
        }
        if (done) done(result);
      });
}

void safeLaunchUrl(const std::optional<std::string>& target, std::function<void(bool)> done,
                   std::function<void(const std::string&)> showError,
                   const std::optional<std::string>& failureMessage, LaunchMode mode) {
  const std::string message = failureMessage.value_or("Could not open the link.");
  auto finish = [done, showError, message](bool opened) {
    if (!opened && showError) showError(message);
    if (done) done(opened);
  };
  const std::string url = target ? trimmed(*target) : std::string();
  if (url.empty()) {
    // A missing or blank target reports failure through the main loop, without reaching the opener
    // or the log.
    postToMainLoop([finish] { finish(false); });
    return;
  }
  // Both modes open in the desktop's own handler, outside the app.
  (void)mode;
  launchUrl(url, [url, finish](const LaunchResult& r) {
    if (!r.opened) AppLogger::w("Could not open " + url, r.error);
    finish(r.opened);
  });
}

std::string whatsAppLink(const std::string& phone) {
  std::string digits;
  for (char c : phone) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return "https://wa.me/" + digits;
}

void openWhatsApp(const std::string& phone, std::function<void(const std::string&)> showError,
                  std::function<void(bool)> done) {
  safeLaunchUrl(whatsAppLink(phone), std::move(done), std::move(showError),
                "Could not open WhatsApp.", LaunchMode::externalApplication);
}

bool isWebLink(std::string_view url) {
  const std::string text = trimmed(url);
  const std::string lower = asciiLower(text);
  std::size_t start = 0;
  if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else {
    return false;
  }
  // The lambda takes `unsigned char` because the cctype tests are undefined for negative values,
  // which UTF-8 bytes can be as plain `char`.
  if (std::any_of(text.begin(), text.end(),
                  [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); }))
    return false;
  // The host ends at the first '/', '?' or '#', so an '@' in the path or query is accepted and one
  // before them is refused.
  const std::size_t end = text.find_first_of("/?#", start);
  const std::string host = text.substr(start, end == std::string::npos ? end : end - start);
  return !host.empty() && host.find('@') == std::string::npos;
}

}  // namespace veltaro
