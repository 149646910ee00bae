#include "app/core/platform/cloud/secret_store.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "veltaro/engine/messenger.h"

namespace veltaro {

namespace {

constexpr const char* kChannel = "veltaro/secure_storage";

using Reply = std::function<void(const VeltaroReply*)>;

void invoke(VeltaroMessenger* messenger, const char* method, const nlohmann::json& args,
            Reply reply) {
  auto* boxed = new Reply(std::move(reply));
  veltaro_messenger_invoke_method(
      messenger, kChannel, method, args.dump().c_str(),
      [](const VeltaroReply* r, gpointer data) {
        std::unique_ptr<Reply> fn(static_cast<Reply*>(data));
        (*fn)(r);
      },
      boxed);
}

CloudError replyError(const VeltaroReply* r) {
  // The message is the native side's and never holds the stored value.
  return CloudError{"unavailable", std::string("The keyring is not available: ") +
                                       (r->error_message ? r->error_message : "unknown error")};
}

}  // namespace

ChannelSecretStore::ChannelSecretStore(VeltaroMessenger* messenger)
    : messenger_(veltaro_messenger_ref(messenger)) {}

ChannelSecretStore::~ChannelSecretStore() {
  veltaro_messenger_unref(messenger_);
}

void ChannelSecretStore::read(const std::string& key,
                              CloudCallback<std::optional<std::string>> done) {
  invoke(messenger_, "read", {{"key", key}}, [done](const VeltaroReply* r) {
    if (r->kind != VELTARO_REPLY_SUCCESS) return done(replyError(r));
    auto value = nlohmann::json::parse(r->result_json ? r->result_json : "null", nullptr, false);
    if (value.is_string()) return done(std::optional<std::string>(value.get<std::string>()));
    done(std::optional<std::string>());
  });
}

void ChannelSecretStore::write(const std::string& key, const std::string& value,
                               CloudStatusCallback done) {
  invoke(messenger_, "write", {{"key", key}, {"value", value}}, [done](const VeltaroReply* r) {
    if (r->kind != VELTARO_REPLY_SUCCESS) return done(replyError(r));
    done(CloudDone{});
  });
}

void ChannelSecretStore::remove(const std::string& key, CloudStatusCallback done) {
  invoke(messenger_, "delete", {{"key", key}}, [done](const VeltaroReply* r) {
    if (r->kind != VELTARO_REPLY_SUCCESS) return done(replyError(r));
    done(CloudDone{});
  });
}

}  // namespace veltaro
