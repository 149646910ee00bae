/*
 * Turns reads, writes and removals of secrets into calls on a native channel, and the answers back
 * into callbacks. ChannelSecretStore's methods build JSON arguments and go through invoke; failed
 * replies pass through replyError. FolderSecretStore does no I/O itself: it rewrites the key with
 * scoped and forwards the caller's callback to the store it wraps.
 */
#include "app/core/platform/cloud/secret_store.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/core/platform/keyring_calls.h"
#include "app/core/platform/platform_channel.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {

namespace {

constexpr const char* kChannel = "veltaro/secure_storage";

// Sends one bounded keyring call (KeyringCalls) over the channel.
void invoke(VeltaroMessenger* messenger, const char* method, nlohmann::json args,
            MethodChannel::Reply reply) {
  // The lambda owns its channel and arguments, so it needs no local of this frame if it runs
  // later. The method name stays a bare pointer and must outlive the call, as the string literals
  // passed below do.
  KeyringCalls::call(
      [channel = MethodChannel(kChannel, messenger), method, args = std::move(args)](
          MethodChannel::Reply answer) { channel.invoke(method, args, std::move(answer)); },
      std::move(reply));
}

CloudError replyError(const std::exception_ptr& error) {
  // The message is the native side's and never holds the stored value.
  std::string message = "unknown error";
  // Rethrowing is how the type behind an exception_ptr is found. An exception of another type
  // keeps the text "unknown error".
  try {
    std::rethrow_exception(error);
  } catch (const PlatformChannelException& e) {
    message = e.message();
  } catch (...) {
  }
  return CloudError{"unavailable", "The keyring is not available: " + message};
}

}  // namespace

ChannelSecretStore::ChannelSecretStore(VeltaroMessenger* messenger)
    : messenger_(veltaro_messenger_ref(messenger)) {}

ChannelSecretStore::~ChannelSecretStore() {
  veltaro_messenger_unref(messenger_);
}

void ChannelSecretStore::read(const std::string& key,
                              CloudCallback<std::optional<std::string>> done) {
  invoke(messenger_, "read", {{"key", key}}, [done](Outcome<nlohmann::json> r) {
    if (!r.ok()) return done(replyError(r.error()));
    const nlohmann::json& value = r.value();
    // A reply that is not a string, null included, succeeds with no value, so a caller can tell an
    // absent secret from a failed keyring.
    if (value.is_string()) return done(std::optional<std::string>(value.get<std::string>()));
    done(std::optional<std::string>());
  });
}

void ChannelSecretStore::write(const std::string& key, const std::string& value,
                               CloudStatusCallback done) {
  invoke(messenger_, "write", {{"key", key}, {"value", value}}, [done](Outcome<nlohmann::json> r) {
    if (!r.ok()) return done(replyError(r.error()));
    done(CloudDone{});
  });
}

void ChannelSecretStore::remove(const std::string& key, CloudStatusCallback done) {
  invoke(messenger_, "delete", {{"key", key}}, [done](Outcome<nlohmann::json> r) {
    if (!r.ok()) return done(replyError(r.error()));
    done(CloudDone{});
  });
}

FolderSecretStore::FolderSecretStore(std::shared_ptr<SecretStore> inner, std::string folder)
    : inner_(std::move(inner)), folder_(std::move(folder)) {}

// With folder "/tmp/b", key "session" becomes "session@/tmp/b". Read, write and remove must share
// this form, or a stored secret would not be found again.
std::string FolderSecretStore::scoped(const std::string& key) const {
  return folder_.empty() ? key : key + "@" + folder_;
}

void FolderSecretStore::read(const std::string& key,
                             CloudCallback<std::optional<std::string>> done) {
  inner_->read(scoped(key), std::move(done));
}

void FolderSecretStore::write(const std::string& key, const std::string& value,
                              CloudStatusCallback done) {
  inner_->write(scoped(key), value, std::move(done));
}

void FolderSecretStore::remove(const std::string& key, CloudStatusCallback done) {
  inner_->remove(scoped(key), std::move(done));
}

}  // namespace veltaro
