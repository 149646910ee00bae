#include "app/core/utils/safe_launch_url.h"

#include "app/core/platform/platform_channel.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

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
    postToMainLoop([finish] { finish(false); });
    return;
  }
  // Both modes open in the desktop's own handler, outside the app.
  (void)mode;
  MethodChannel("veltaro/url_launcher")
      .invoke("launch", {{"url", url}}, [url, finish](Outcome<nlohmann::json> r) {
        const bool opened = r.ok() && r.value() == true;
        if (!opened) {
          AppLogger::w("Could not open " + url, r.ok() ? nullptr : r.error());
        }
        finish(opened);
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

}  // namespace veltaro
