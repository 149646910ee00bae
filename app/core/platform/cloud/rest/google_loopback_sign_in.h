#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/platform/cloud/rest/rest_auth.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"

namespace veltaro {

// Google sign-in on the desktop by the loopback redirect: the app listens on 127.0.0.1 at a
// port of the system's choosing, opens the consent page in the system browser with a PKCE
// challenge and a random state, takes the one redirect that comes back with the same state,
// answers the browser with a short page, and exchanges the code (with its verifier) for the
// provider's ID token. No answer within `timeout` ends it as "popup-closed-by-user".
struct GoogleLoopbackOptions {
  // Opens an address in the system browser; false when it could not.
  std::function<void(const std::string& url, std::function<void(bool opened)> done)> openBrowser;
  std::chrono::milliseconds timeout{std::chrono::minutes(5)};
};
ProviderTokenFlow googleLoopbackSignIn(const RestCloudConfig& config,
                                       GoogleLoopbackOptions options);

// The parts of a loopback redirect's request line ("GET /?code=..&state=.. HTTP/1.1"): its query
// values, decoded; nothing for a line that is not a GET of "/" with a query.
std::optional<std::map<std::string, std::string>> readRedirectLine(std::string_view line);

// base64url without padding of SHA-256(verifier): the PKCE S256 challenge.
std::string pkceChallenge(std::string_view verifier);

}  // namespace veltaro
