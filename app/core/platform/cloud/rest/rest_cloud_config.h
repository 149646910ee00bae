#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

// The hosted cloud project the app keeps its accounts, documents and files in, when one is
// configured. Read from a JSON file (`restCloudConfigFile()`):
//   {"projectId": "my-project", "apiKey": "AIza...",
//    "storageBucket": "my-project.appspot.com",            optional
//    "databaseId": "(default)",                             optional
//    "authOrigin": "https://identitytoolkit.googleapis.com", optional, for an emulator too
//    "tokenOrigin": "https://securetoken.googleapis.com",   optional
//    "documentsOrigin": "https://firestore.googleapis.com", optional
//    "storageOrigin": "https://firebasestorage.googleapis.com", optional
//    "livePollSeconds": 5,                                  optional, 1..60
//    "googleClientId": "...", "googleClientSecret": "..."} optional, for Google sign-in
// With no file the embedded cloud runs, as before.
struct RestCloudConfig {
  std::string projectId;
  std::string apiKey;
  std::string databaseId = "(default)";
  std::string storageBucket;
  std::string authOrigin = "https://identitytoolkit.googleapis.com";
  std::string tokenOrigin = "https://securetoken.googleapis.com";
  std::string documentsOrigin = "https://firestore.googleapis.com";
  std::string storageOrigin = "https://firebasestorage.googleapis.com";
  std::string googleAuthOrigin = "https://accounts.google.com";
  std::string googleTokenOrigin = "https://oauth2.googleapis.com";
  // How often a live query asks again while no streaming transport exists.
  std::chrono::milliseconds livePollInterval{5000};
  std::string googleClientId;
  std::string googleClientSecret;

  bool operator==(const RestCloudConfig&) const = default;
};

inline constexpr std::chrono::milliseconds kMinLivePoll{1000};
inline constexpr std::chrono::milliseconds kMaxLivePoll{60000};

// `$VELTARO_CLOUD_CONFIG` when set, else `$XDG_CONFIG_HOME/app.zembrak.veltaro/cloud.json`.
std::string restCloudConfigFile();

// Reads `text` as the configuration. "invalid-argument" with the reason for a file that is not
// an object, lacks the project id or key, names an origin that is not https (plain http only to
// this machine, for an emulator) or a project id with characters other than a-z, 0-9 and "-".
CloudResult<RestCloudConfig> parseRestCloudConfig(std::string_view text);

// The configuration in `file`: nothing when the file does not exist, an error when it cannot be
// read or parsed.
CloudResult<std::optional<RestCloudConfig>> readRestCloudConfig(const std::string& file);

}  // namespace veltaro
