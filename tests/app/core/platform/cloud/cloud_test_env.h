/*
 * Lets cloud tests call a callback-based API as if it were synchronous, with secrets kept in
 * memory and time under the test's control. CloudEnv opens an embedded cloud on a folder in its
 * constructor, and its methods wrap the auth and document calls in await, which pumps the main
 * loop until the answer comes. The secret store posts its answers to that same loop, so they
 * arrive only while something is pumping it.
 */
#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/state/main_loop.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

// Runs an asynchronous cloud call and pumps the main loop until it answers.
template <typename T>
CloudResult<T> await(const std::function<void(CloudCallback<T>)>& start) {
  std::optional<CloudResult<T>> out;
  start([&out](CloudResult<T> r) { out.emplace(std::move(r)); });
  if (!pumpUntil([&] { return out.has_value(); }, 30000)) {
    ADD_FAILURE() << "the cloud call did not answer";
    // A missing answer is both a test failure and an ordinary error result, so callers need no
    // separate path for it.
    return CloudError{"test-timeout", "no answer"};
  }
  return std::move(*out);
}

// A token in the identity service's form around `payload` (its signature is the service's
// business, so it is not checked here).
inline std::string unsignedIdToken(const std::string& payload) {
  // GLib allocates the encoded text, which is freed once it has been copied into a string.
  gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(payload.data()), payload.size());
  std::string body = b64;
  g_free(b64);
  // Tokens use the URL form of base64, with - for +, _ for / and no padding. The payload {}
  // encodes to e30= and ends up as e30.
  for (auto& c : body) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!body.empty() && body.back() == '=') body.pop_back();
  // The first and last parts are fixed, so two tokens differ in their payload alone.
  return "eyJhbGciOiJSUzI1NiJ9." + body + ".c2ln";
}

// A status is a result that carries CloudDone, so calls without a value share the same wait and
// the same timeout error.
inline CloudStatus awaitStatus(const std::function<void(CloudStatusCallback)>& start) {
  return await<CloudDone>(start);
}

// A secure store in memory; `available` false makes it answer like a missing keyring.
class MemorySecretStore : public SecretStore {
 public:
  // Public, so a test can look at what was stored or plant entries of its own.
  std::map<std::string, std::string> values;
  bool available = true;

  void read(const std::string& key, CloudCallback<std::optional<std::string>> done) override {
    // The answer is worked out now and delivered later: it reflects the store at the time of the
    // call, and the callback does not run inside read. A key that is not there is a success
    // holding nullopt, not an error.
    auto r = answer<std::optional<std::string>>([&]() -> std::optional<std::string> {
      auto it = values.find(key);
      return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }());
    postToMainLoop([done, r] { done(r); });
  }
  void write(const std::string& key, const std::string& value, CloudStatusCallback done) override {
    // An unavailable store must change nothing, as the caller is told that the write failed.
    if (available) values[key] = value;
    auto r = answer<CloudDone>(CloudDone{});
    postToMainLoop([done, r] { done(r); });
  }
  void remove(const std::string& key, CloudStatusCallback done) override {
    if (available) values.erase(key);
    auto r = answer<CloudDone>(CloudDone{});
    postToMainLoop([done, r] { done(r); });
  }

 private:
  template <typename T>
  CloudResult<T> answer(T value) {
    // The value is worked out before this test, so when the store is unavailable it is simply
    // dropped in favour of the error.
    if (!available) return CloudError{"unavailable", "no keyring"};
    return value;
  }
};

// One app's view of an embedded cloud folder, with a clock the test moves.
class CloudEnv {
 public:
  using FunctionsMaker = std::function<std::shared_ptr<CloudFunctions>(std::shared_ptr<CloudAuth>)>;

  // `functions` makes the client that the cloud's own functions hand other names to.
  explicit CloudEnv(
      const std::string& dataDir,
      std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>(),
      FunctionsMaker functions = {})
      : secrets_(std::move(secrets)),
        clock_(std::make_shared<std::atomic<std::int64_t>>(Timestamp::now().micros)) {
    EmbeddedCloudOptions options;
    options.dataDir = dataDir;
    // Shared with the cloud, so a test can switch the store to unavailable during use or hand the
    // same one to a second CloudEnv.
    options.secrets = secrets_;
    options.functions = std::move(functions);
    // The lambda has its own reference to the clock, which stays valid if the cloud outlives this
    // object. An atomic lets the test move it while another thread reads it.
    options.auth.clock = [c = clock_] { return c->load(); };
    options.auth.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    options.auth.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    auto opened = await<CloudServices>(
        [&](CloudCallback<CloudServices> cb) { openEmbeddedCloud(options, cb); });
    // gtest's ASSERT macros return from the function, which a constructor does not allow. After a
    // failed open services stays as constructed, and auth() and docs() must not be used.
    EXPECT_TRUE(opened.ok()) << opened.error().toString();
    if (opened) services = opened.value();
  }

  CloudAuth& auth() { return *services.auth; }
  CloudDocuments& docs() { return *services.documents; }
  MemorySecretStore& secrets() { return *secrets_; }
  // The clock counts microseconds, so 60 adds 60,000,000. It starts at the real time and then
  // stands still until moved here.
  void advanceSeconds(std::int64_t s) { clock_->fetch_add(s * 1000000); }

  CloudResult<CloudUser> signUp(const std::string& email,
                                const std::string& password = "secret-1") {
    // The arguments are captured by reference, which works because await does not return before it
    // has called this lambda.
    return await<CloudUser>([&](CloudCallback<CloudUser> cb) {
      auth().createUserWithEmailAndPassword(email, password, cb);
    });
  }
  // The default password matches the one in signUp, so an account made there can sign in by email
  // alone.
  CloudResult<CloudUser> signIn(const std::string& email,
                                const std::string& password = "secret-1") {
    return await<CloudUser>([&](CloudCallback<CloudUser> cb) {
      auth().signInWithEmailAndPassword(email, password, cb);
    });
  }
  CloudResult<IdTokenResult> token(bool force = false) {
    return await<IdTokenResult>(
        [&](CloudCallback<IdTokenResult> cb) { auth().getIdTokenResult(force, cb); });
  }
  CloudStatus set(const std::string& path, CloudJson data, bool merge = false) {
    return awaitStatus([&](CloudStatusCallback cb) { docs().set(path, data, merge, cb); });
  }
  CloudStatus update(const std::string& path, CloudJson data) {
    return awaitStatus([&](CloudStatusCallback cb) { docs().update(path, data, cb); });
  }
  CloudResult<DocumentSnapshot> get(const std::string& path) {
    return await<DocumentSnapshot>(
        [&](CloudCallback<DocumentSnapshot> cb) { docs().get(path, cb); });
  }
  CloudResult<QuerySnapshot> query(const Query& q) {
    return await<QuerySnapshot>([&](CloudCallback<QuerySnapshot> cb) { docs().query(q, cb); });
  }

  CloudServices services;

 private:
  // Members are destroyed in reverse order, so this and the clock go before services; the cloud
  // was given its own shared pointers to both.
  std::shared_ptr<MemorySecretStore> secrets_;
  std::shared_ptr<std::atomic<std::int64_t>> clock_;
};

}  // namespace veltaro::test
