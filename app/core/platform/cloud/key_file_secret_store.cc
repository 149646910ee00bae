#include "app/core/platform/cloud/key_file_secret_store.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>

#include "app/core/platform/cloud/embedded_auth.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

CloudError fileError(const char* what, const std::string& path, GError* error) {
  CloudError e{"unavailable", std::string("Cannot ") + what + " the ID token key file " + path +
                                  ": " + (error != nullptr ? error->message : "unknown error")};
  g_clear_error(&error);
  return e;
}

}  // namespace

KeyFileSecretStore::KeyFileSecretStore(std::shared_ptr<SecretStore> inner, std::string keyFile)
    : inner_(std::move(inner)), keyFile_(std::move(keyFile)) {}

void KeyFileSecretStore::read(const std::string& key,
                              CloudCallback<std::optional<std::string>> done) {
  if (key != kSigningKeySecret) return inner_->read(key, std::move(done));
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  CloudResult<std::optional<std::string>> result = std::optional<std::string>();
  if (g_file_get_contents(keyFile_.c_str(), &contents, &length, &error)) {
    std::string text(contents, length);
    g_free(contents);
    while (!text.empty() && g_ascii_isspace(text.back())) text.pop_back();
    if (!text.empty()) result = std::optional<std::string>(std::move(text));
  } else if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
    g_clear_error(&error);
  } else {
    result = fileError("read", keyFile_, error);
  }
  postToMainLoop([done = std::move(done), result = std::move(result)] { done(result); });
}

void KeyFileSecretStore::write(const std::string& key, const std::string& value,
                               CloudStatusCallback done) {
  if (key != kSigningKeySecret) return inner_->write(key, value, std::move(done));
  GError* error = nullptr;
  const std::string text = value + "\n";
  CloudStatus status = CloudDone{};
  if (!g_file_set_contents_full(keyFile_.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    status = fileError("write", keyFile_, error);
  }
  postToMainLoop([done = std::move(done), status = std::move(status)] { done(status); });
}

void KeyFileSecretStore::remove(const std::string& key, CloudStatusCallback done) {
  if (key != kSigningKeySecret) return inner_->remove(key, std::move(done));
  CloudStatus status = CloudDone{};
  if (std::remove(keyFile_.c_str()) != 0 && errno != ENOENT) {
    status = CloudError{"unavailable", "Cannot remove the ID token key file " + keyFile_};
  }
  postToMainLoop([done = std::move(done), status = std::move(status)] { done(status); });
}

}  // namespace veltaro
