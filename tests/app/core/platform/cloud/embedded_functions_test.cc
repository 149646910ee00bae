#include "app/core/platform/cloud/embedded_functions.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"

namespace veltaro::test {
namespace {

class EmbeddedFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { env = std::make_unique<CloudEnv>(dir.path() + "/cloud"); }

  CloudResult<CloudJson> call(const std::string& name, const CloudJson& data) {
    return await<CloudJson>(
        [&](CloudCallback<CloudJson> cb) { env->services.functions->call(name, data, cb); });
  }
  CloudResult<CloudJson> check(const std::string& email) {
    return call(EmbeddedFunctions::kCheckEmailInUse, {{"email", email}});
  }
  // Signs `email` up (which signs it in) and writes its own users document.
  std::string account(const std::string& email) {
    auto user = env->signUp(email);
    EXPECT_TRUE(user.ok());
    const std::string uid = user.ok() ? user.value().uid : "";
    EXPECT_TRUE(env->set("users/" + uid, {{"email", email}, {"fullName", "X"}}).ok());
    return uid;
  }

  TempDir dir;
  std::unique_ptr<CloudEnv> env;
};

TEST_F(EmbeddedFunctionsTest, EmailCheckAnswersOnlyTakenOrNotForAPlainAccount) {
  // Signed out: nobody may ask.
  auto signedOut = check("owner@example.com");
  ASSERT_FALSE(signedOut.ok());
  EXPECT_EQ(signedOut.error().code, "unauthenticated");

  account("owner@example.com");
  account("plain@example.com");  // no operator claim; it cannot list `users` itself
  ASSERT_FALSE(
      env->query(Query::collection("users").whereEqualTo("email", "owner@example.com")).ok());

  auto other = check("owner@example.com");
  ASSERT_TRUE(other.ok()) << other.error().toString();
  EXPECT_EQ(other.value(), (CloudJson{{"taken", true}}));  // the answer and nothing else
  auto own = check("plain@example.com");
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.value()["taken"], false);  // the caller's own document does not count
  auto nobody = check("nobody@example.com");
  ASSERT_TRUE(nobody.ok());
  EXPECT_EQ(nobody.value()["taken"], false);
  EXPECT_EQ(check("OWNER@example.com").value()["taken"], false);  // exact match only

  for (const CloudJson& bad : {CloudJson(), CloudJson{{"email", 5}}, CloudJson{{"email", ""}},
                               CloudJson{{"email", std::string(400, 'a')}}}) {
    auto r = call(EmbeddedFunctions::kCheckEmailInUse, bad);
    ASSERT_FALSE(r.ok()) << bad.dump();
    EXPECT_EQ(r.error().code, "invalid-argument");
  }
}

TEST_F(EmbeddedFunctionsTest, OtherNamesGoToTheNextClientOrAreNotFound) {
  auto missing = call("get_supply_demand", nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "not-found");

  struct Next : CloudFunctions {
    std::vector<std::string> names;
    void call(const std::string& name, const CloudJson&, CloudCallback<CloudJson> done) override {
      names.push_back(name);
      postToMainLoop([done] { done(CloudJson{{"ok", true}}); });
    }
  };
  auto next = std::make_shared<Next>();
  auto functions = std::make_shared<EmbeddedFunctions>(
      nullptr, [](std::function<void(AuthContext)> give) { give(AuthContext{}); }, next);
  auto r = await<CloudJson>(
      [&](CloudCallback<CloudJson> cb) { functions->call("get_supply_demand", nullptr, cb); });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(next->names, std::vector<std::string>{"get_supply_demand"});
}

// A payload built in a set key order reaches the next client in that order.
TEST_F(EmbeddedFunctionsTest, APayloadInOrderGoesOnInOrder) {
  struct Next : CloudFunctions {
    std::string seen;
    void call(const std::string&, const CloudJson&, CloudCallback<CloudJson> done) override {
      postToMainLoop([done] { done(CloudJson::object()); });
    }
    void callInOrder(const std::string&, const nlohmann::ordered_json& data, const CallOptions&,
                     CloudCallback<CloudJson> done) override {
      seen = data.dump();
      postToMainLoop([done] { done(CloudJson::object()); });
    }
  };
  auto next = std::make_shared<Next>();
  auto functions = std::make_shared<EmbeddedFunctions>(
      nullptr, [](std::function<void(AuthContext)> give) { give(AuthContext{}); }, next);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["boid"] = "1";
  data["dpId"] = "2";
  data["crn"] = "3";
  auto r = await<CloudJson>([&](CloudCallback<CloudJson> cb) {
    functions->callInOrder("list_meroshare_banks", data, {.carriesLogin = true}, cb);
  });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(next->seen, R"({"boid":"1","dpId":"2","crn":"3"})");
}

// The backend's functions on `host` at /demo-veltaro/us-central1/<name>: "echo" answers with
// the data at once, "held" not before the server stops.
class FunctionsServer {
 public:
  explicit FunctionsServer(const std::string& host) {
    server_.Post(R"(/demo-veltaro/us-central1/(\w+))", [this](const httplib::Request& req,
                                                              httplib::Response& res) {
      ++requests;
      if (req.matches[1] == "held") {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
      }
      const auto body = nlohmann::json::parse(req.body, nullptr, false);
      res.set_content(nlohmann::json{{"result", body.value("data", CloudJson())}}.dump(),
                      "application/json");
    });
    port_ = server_.bind_to_any_port(host);
    origin = "http://" + host + ":" + std::to_string(port_) + "/demo-veltaro/us-central1";
    thread_ = listenInBackground(server_);
  }
  ~FunctionsServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string origin;
  std::atomic<int> requests{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
};

// The default set-up: the embedded cloud's own functions in front of the backend's client.
std::unique_ptr<CloudEnv> cloudWithBackendAt(const TempDir& dir, const std::string& origin) {
  return std::make_unique<CloudEnv>(dir.path() + "/cloud", std::make_shared<MemorySecretStore>(),
                                    [origin](std::shared_ptr<CloudAuth> auth) {
                                      return std::make_shared<HttpsCloudFunctions>(
                                          FunctionsSettings{.origin = origin},
                                          std::make_shared<CloudAuthTokenSource>(auth));
                                    });
}

CloudResult<CloudJson> callThroughCloud(CloudEnv& env, const std::string& name,
                                        const CloudJson& data,
                                        const CloudFunctions::CallOptions& options) {
  return await<CloudJson>([&](CloudCallback<CloudJson> cb) {
    env.services.functions->callWith(name, data, options, cb);
  });
}

TEST(EmbeddedCloudFunctionsTest, ALoginIsNeverSentToARemotePlainHttpBackend) {
  // 127.0.0.2 stays on this machine, but counts as remote: only 127.0.0.1, ::1 and localhost
  // are trusted with a login over plain http.
  FunctionsServer remote("127.0.0.2");
  TempDir dir;
  auto env = cloudWithBackendAt(dir, remote.origin);
  const CloudJson login = {{"credential", {{"password", "pw-1"}, {"transactionPin", "1234"}}}};

  auto refused = callThroughCloud(*env, "echo", login, {.carriesLogin = true});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "failed-precondition");
  EXPECT_EQ(remote.requests.load(), 0);

  // The same address takes a call that carries no login: the refusal was the guard's.
  auto plain = callThroughCloud(*env, "echo", {{"symbol", "NABIL"}}, {});
  ASSERT_TRUE(plain.ok()) << plain.error().toString();
  EXPECT_EQ(remote.requests.load(), 1);
}

TEST(EmbeddedCloudFunctionsTest, TheCallersTimeOutReachesTheTransport) {
  FunctionsServer backend("127.0.0.1");
  TempDir dir;
  auto env = cloudWithBackendAt(dir, backend.origin);
  // The reply is held far beyond this time-out; on the default 60 seconds it would come first.
  auto out = callThroughCloud(*env, "held", CloudJson::object(),
                              {.timeout = std::chrono::milliseconds(300)});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().code, "deadline-exceeded");
}

}  // namespace
}  // namespace veltaro::test
