#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

enum class LaunchMode { platformDefault, externalApplication };

// What became of a link handed to the platform's opener: opened; not opened, the platform having
// nothing that opens it (`error` empty); or the opener failed with `error`.
struct LaunchResult {
  bool opened = false;
  std::exception_ptr error;
};

// Hands `url` as it is to the platform's opener through the "veltaro/url_launcher" channel and
// tells `done` on the main loop what became of it. Logs nothing: the caller says what it means.
void launchUrl(const std::string& url, std::function<void(const LaunchResult&)> done);

// Opens a link outside the app through the "veltaro/url_launcher" channel; `done(opened)` runs
// on the main loop. A failure of the opener is logged as "Could not open <link>". When the link
// did not open, `showError` (if given; a screen passes one that shows an error snack bar while it
// is still shown) gets `failureMessage`, "Could not open the link." unless the caller gives one.
void safeLaunchUrl(const std::optional<std::string>& target, std::function<void(bool)> done = {},
                   std::function<void(const std::string&)> showError = {},
                   const std::optional<std::string>& failureMessage = std::nullopt,
                   LaunchMode mode = LaunchMode::platformDefault);

// Whether `url` is an address the app may hand to the browser: an absolute http or https link
// with a host and no user part, without spaces or control characters (around it is trimmed).
bool isWebLink(std::string_view url);

// WhatsApp's click-to-chat link for the digits of `phone`, opened in an external application.
void openWhatsApp(const std::string& phone, std::function<void(const std::string&)> showError = {},
                  std::function<void(bool)> done = {});

// "https://wa.me/<digits>"
std::string whatsAppLink(const std::string& phone);

}  // namespace veltaro
