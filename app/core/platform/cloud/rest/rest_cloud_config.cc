#include "app/core/platform/cloud/rest/rest_cloud_config.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/core/app_identity.h"
#include "app/core/platform/cloud/cloud_functions.h"

namespace veltaro {
namespace {

bool validProjectId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

}  // namespace

std::string restCloudConfigFile() {
  if (const char* file = g_getenv("VELTARO_CLOUD_CONFIG"); file != nullptr && *file != '\0') {
    return file;
  }
  return std::string(g_get_user_config_dir()) + "/" + kApplicationId + "/cloud.json";
}

CloudResult<RestCloudConfig> parseRestCloudConfig(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    return CloudError{"invalid-argument", "The cloud configuration is not a JSON object."};
  }
  RestCloudConfig c;
  auto readString = [&](const char* key, std::string& into) -> bool {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return false;
    into = j[key].get<std::string>();
    return true;
  };
  for (auto [key, into] : {std::pair<const char*, std::string*>{"projectId", &c.projectId},
                           {"apiKey", &c.apiKey},
                           {"databaseId", &c.databaseId},
                           {"storageBucket", &c.storageBucket},
                           {"authOrigin", &c.authOrigin},
                           {"tokenOrigin", &c.tokenOrigin},
                           {"documentsOrigin", &c.documentsOrigin},
                           {"storageOrigin", &c.storageOrigin},
                           {"googleAuthOrigin", &c.googleAuthOrigin},
                           {"googleTokenOrigin", &c.googleTokenOrigin},
                           {"googleClientId", &c.googleClientId},
                           {"googleClientSecret", &c.googleClientSecret}}) {
    if (!readString(key, *into)) {
      return CloudError{"invalid-argument",
                        std::string("The cloud configuration's \"") + key + "\" is not text."};
    }
  }
  if (!validProjectId(c.projectId)) {
    return CloudError{"invalid-argument",
                      "The cloud configuration needs a \"projectId\" of a-z, 0-9 and \"-\"."};
  }
  if (c.apiKey.empty()) {
    return CloudError{"invalid-argument", "The cloud configuration needs an \"apiKey\"."};
  }
  if (c.databaseId.empty() || c.databaseId.find('/') != std::string::npos) {
    return CloudError{"invalid-argument", "The cloud configuration's \"databaseId\" is not valid."};
  }
  if (c.storageBucket.empty()) c.storageBucket = c.projectId + ".appspot.com";
  if (c.storageBucket.find('/') != std::string::npos) {
    return CloudError{"invalid-argument",
                      "The cloud configuration's \"storageBucket\" is not valid."};
  }
  for (std::string* origin : {&c.authOrigin, &c.tokenOrigin, &c.documentsOrigin, &c.storageOrigin,
                              &c.googleAuthOrigin, &c.googleTokenOrigin}) {
    while (!origin->empty() && origin->back() == '/') origin->pop_back();
    // An origin gets paths appended: no query or fragment, and credentials go over https only
    // (plain http only to this machine, for an emulator).
    if (!isLoginSafeUrl(*origin) || origin->find_first_of("?#") != std::string::npos) {
      return CloudError{"invalid-argument",
                        "The cloud configuration names an address that is not https: " + *origin};
    }
  }
  if (j.contains("livePollSeconds")) {
    if (!j["livePollSeconds"].is_number()) {
      return CloudError{"invalid-argument",
                        "The cloud configuration's \"livePollSeconds\" is not a number."};
    }
    const double seconds = j["livePollSeconds"].get<double>();
    auto ms = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    c.livePollInterval = std::clamp(ms, kMinLivePoll, kMaxLivePoll);
  }
  return c;
}

CloudResult<std::optional<RestCloudConfig>> readRestCloudConfig(const std::string& file) {
  if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return std::optional<RestCloudConfig>{};
  std::ifstream in(file, std::ios::binary);
  if (!in) return CloudError{"unavailable", "The cloud configuration could not be read: " + file};
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = parseRestCloudConfig(text.str());
  if (!parsed) return parsed.error();
  return std::optional<RestCloudConfig>(std::move(parsed).value());
}

}  // namespace veltaro
