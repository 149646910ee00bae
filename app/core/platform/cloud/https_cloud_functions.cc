#include "app/core/platform/cloud/https_cloud_functions.h"

#include <cctype>
#include <exception>

#include "app/core/app_identity.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

FunctionsSettings withDefaults(FunctionsSettings settings) {
  if (settings.projectId.empty()) settings.projectId = kCloudProjectId;
  if (settings.region.empty()) settings.region = kCloudFunctionsRegion;
  if (settings.origin.empty()) settings.origin = defaultFunctionsOrigin();
  return settings;
}

CloudError errorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FirebaseFunctionsException& e) {
    return CloudError{e.code(), e.message(), e.details().value_or(nullptr)};
  } catch (const std::exception& e) {
    return CloudError{"internal", e.what()};
  } catch (...) {
    return CloudError{"internal", "The function call failed."};
  }
}

}  // namespace

std::string defaultFunctionsOrigin() {
  std::string base = backendBaseUrl();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
}

bool isValidFunctionName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

HttpsCloudFunctions::HttpsCloudFunctions(FunctionsSettings settings,
                                         std::shared_ptr<IdTokenSource> tokens)
    : functions_(withDefaults(std::move(settings)),
                 tokens ? std::move(tokens) : signedOutTokenSource()) {}

void HttpsCloudFunctions::call(const std::string& name, const CloudJson& data,
                               CloudCallback<CloudJson> done) {
  callWith(name, data, CallOptions{}, std::move(done));
}

void HttpsCloudFunctions::callWith(const std::string& name, const CloudJson& data,
                                   const CallOptions& options, CloudCallback<CloudJson> done) {
  callInOrder(name, nlohmann::ordered_json(data), options, std::move(done));
}

void HttpsCloudFunctions::callInOrder(const std::string& name, const nlohmann::ordered_json& data,
                                      const CallOptions& options, CloudCallback<CloudJson> done) {
  // The name becomes part of the address: anything but a plain name is refused before sending.
  if (!isValidFunctionName(name)) {
    postToMainLoop([done = std::move(done)] {
      done(CloudError{"invalid-argument", "The function name is not valid."});
    });
    return;
  }
  if (options.carriesLogin && !isLoginSafeUrl(functions_.functionUrl(name))) {
    postToMainLoop([done = std::move(done)] {
      done(CloudError{"failed-precondition", "Logins are only sent over a secure connection."});
    });
    return;
  }
  functions_.httpsCallable(name, HttpsCallableOptions{.timeout = options.timeout})
      .call(data, LifetimeToken::always(),
            [done = std::move(done)](Outcome<nlohmann::json> outcome) {
              if (outcome.ok()) {
                done(std::move(outcome).value());
              } else {
                done(errorOf(outcome.error()));
              }
            });
}

bool isLoginSafeUrl(const std::string& url) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string u = lower(url);
  if (u.rfind("https://", 0) == 0) return u.size() > 8;
  if (u.rfind("http://", 0) != 0) return false;
  std::string rest = u.substr(7);
  const auto end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  if (authority.find('@') != std::string::npos) return false;
  std::string host;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return false;
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

}  // namespace veltaro
