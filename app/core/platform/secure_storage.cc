/*
 * Turns each storage operation into a JSON call on the channel and the answer into a typed
 * outcome. The operations all go through invoke, which hands KeyringCalls the sending step and the
 * reply, so the time limit covers each of them. The callbacks hold copies of what they need and no
 * pointer to the storage object, so it may be destroyed while a call is pending.
 */
#include "app/core/platform/secure_storage.h"

#include "app/core/platform/keyring_calls.h"

namespace veltaro {

namespace {

// Drops the answer's value and keeps only success or the error. An empty done is accepted here,
// while read and readAll need one that holds a function.
std::function<void(Outcome<nlohmann::json>)> voidReply(std::function<void(Outcome<void>)> done) {
  return [done = std::move(done)](Outcome<nlohmann::json> r) {
    if (!done) return;
    done(r.ok() ? Outcome<void>::success() : Outcome<void>::failure(r.error()));
  };
}

}  // namespace

void SecureStorage::invoke(const std::string& method, nlohmann::json args,
                           MethodChannel::Reply reply) const {
  KeyringCalls::call(
      [channel = channel_, method, args = std::move(args)](MethodChannel::Reply answer) {
        channel.invoke(method, args, std::move(answer));
      },
      std::move(reply));
}

void SecureStorage::read(const std::string& key,
                         std::function<void(Outcome<std::optional<std::string>>)> done) {
  invoke("read", {{"key", key}}, [done = std::move(done)](Outcome<nlohmann::json> r) {
    using R = Outcome<std::optional<std::string>>;
    if (!r.ok()) return done(R::failure(r.error()));
    const nlohmann::json& v = r.value();
    if (v.is_string()) return done(R::success(v.get<std::string>()));
    // Null means the key is not stored, which is a success without a value; a number or an object
    // falls through to the bad-reply failure.
    if (v.is_null()) return done(R::success(std::nullopt));
    done(R::failure(std::make_exception_ptr(
        PlatformChannelException("bad-reply", "secure storage answered with a non-text value"))));
  });
}

void SecureStorage::write(const std::string& key, const std::string& value,
                          std::function<void(Outcome<void>)> done) {
  invoke("write", {{"key", key}, {"value", value}}, voidReply(std::move(done)));
}

void SecureStorage::remove(const std::string& key, std::function<void(Outcome<void>)> done) {
  invoke("delete", {{"key", key}}, voidReply(std::move(done)));
}

void SecureStorage::readAll(std::function<void(Outcome<std::map<std::string, std::string>>)> done) {
  invoke("readAll", nlohmann::json::object(), [done = std::move(done)](Outcome<nlohmann::json> r) {
    using R = Outcome<std::map<std::string, std::string>>;
    if (!r.ok()) return done(R::failure(r.error()));
    std::map<std::string, std::string> out;
    if (r.value().is_object()) {
      for (const auto& [k, v] : r.value().items()) {
        // Entries whose value is not text are left out: {"a": "x", "b": 3} gives only a. An answer
        // that is not an object gives an empty map, still as a success.
        if (v.is_string()) out.emplace(k, v.get<std::string>());
      }
    }
    done(R::success(std::move(out)));
  });
}

void SecureStorage::deleteAll(std::function<void(Outcome<void>)> done) {
  invoke("deleteAll", nlohmann::json::object(), voidReply(std::move(done)));
}

}  // namespace veltaro
