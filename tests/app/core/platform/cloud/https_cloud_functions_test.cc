/*
 * Checks HttpsCloudFunctions over real HTTP, first against a small local server and then against
 * the sample backend. The fixture's server runs on its own thread and records the last body and
 * the number of requests, so tests can look at what went over the wire as well as at what came
 * back. Each test builds a client with a fixed token or none, makes a call and waits for the
 * callback through test::await. The tests outside the fixture cover an unreachable port, the
 * default origin and the backend's own refusals.
 */
#include "app/core/platform/cloud/https_cloud_functions.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "app/core/app_identity.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

// A token source that answers at once, inside getIdToken(), and ignores the bool argument, so a
// call always gets the same token. nullopt stands for nobody signed in.
class FixedTokens : public IdTokenSource {
 public:
  explicit FixedTokens(std::optional<std::string> token) : token_(std::move(token)) {}
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    done(token_);
  }

 private:
  std::optional<std::string> token_;
};

// A functions server at /<project>/<region>/<name>: "echo" answers with the data and the
// Authorization header it got, "refuse" with an error that carries details.
class HttpsCloudFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capture group takes a name of letters, digits, "_" and "-" and becomes req.matches[1].
    // Any other path misses this handler and is not counted in requests_.
    server_.Post(R"(/demo-veltaro/us-central1/([A-Za-z0-9_-]+))",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   // The handler runs on a server thread while the test reads from its own, hence
                   // the atomic counter and the lock around the body.
                   ++requests_;
                   {
                     std::lock_guard<std::mutex> lock(bodyLock_);
                     lastBody_ = req.body;
                   }
                   // With `false` as the last argument, text that is not JSON gives a discarded
                   // value instead of an exception.
                   const auto body = nlohmann::json::parse(req.body, nullptr, false);
                   if (req.matches[1] == "echo") {
                     nlohmann::json result = {
                         {"data", body.value("data", nlohmann::json())},
                         {"authorization", req.get_header_value("Authorization")}};
                     res.set_content(nlohmann::json{{"result", result}}.dump(), "application/json");
                     return;
                   }
                   // Reached for any name other than "echo", not just "refuse".
                   res.status = 400;
                   res.set_content(R"({"error":{"status":"FAILED_PRECONDITION",)"
                                   R"("message":"Account not linked","details":{"boid":"130"}}})",
                                   "application/json");
                 });
    // Binding comes before the listening thread starts, so port_ is known when functions() builds
    // the origin. The system picks a free port, so parallel runs do not collide.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
  }
  void TearDown() override {
    // stop() has to come before join(): it ends the listening loop the thread is in, and without
    // it join() would wait forever.
    server_.stop();
    thread_.join();
  }

  // The origin ends with project and region, and the client adds the function's name, so "echo" is
  // posted to /demo-veltaro/us-central1/echo.
  HttpsCloudFunctions functions(std::optional<std::string> token) {
    FunctionsSettings settings;
    settings.origin = "http://127.0.0.1:" + std::to_string(port_) + "/demo-veltaro/us-central1";
    return HttpsCloudFunctions(settings, std::make_shared<FixedTokens>(std::move(token)));
  }
  static CloudResult<CloudJson> call(HttpsCloudFunctions& f, const std::string& name,
                                     CloudJson data) {
    return test::await<CloudJson>([&](CloudCallback<CloudJson> done) { f.call(name, data, done); });
  }

  std::string lastBody() {
    std::lock_guard<std::mutex> lock(bodyLock_);
    return lastBody_;
  }

  httplib::Server server_;
  std::mutex bodyLock_;
  std::string lastBody_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
};

TEST_F(HttpsCloudFunctionsTest, PostsTheDataWithTheSignedInTokenAndAnswersTheResult) {
  auto signedIn = functions("id-token-1");
  auto out = call(signedIn, "echo", {{"symbol", "NABIL"}, {"count", 3}});
  ASSERT_TRUE(out.ok()) << out.error().toString();
  EXPECT_EQ(out.value()["data"], (CloudJson{{"symbol", "NABIL"}, {"count", 3}}));
  EXPECT_EQ(out.value()["authorization"], "Bearer id-token-1");

  auto signedOut = functions(std::nullopt);
  out = call(signedOut, "echo", CloudJson::object());
  ASSERT_TRUE(out.ok()) << out.error().toString();
  // get_header_value() gives an empty string for a header that is absent, so this checks that a
  // signed-out call sends no bearer token.
  EXPECT_EQ(out.value()["authorization"], "");
}

TEST_F(HttpsCloudFunctionsTest, DataBuiltInOrderGoesOutInThatOrder) {
  auto f = functions("t");
  // ordered_json keeps keys in the order they were inserted, whereas nlohmann::json sorts them.
  // Were it converted to a plain value on the way, "crn" would come out before "dpId" and the
  // comparison of raw text below would fail.
  nlohmann::ordered_json login = nlohmann::ordered_json::object();
  login["boid"] = "1301";
  login["dpId"] = "13";
  login["username"] = "u";
  login["password"] = "p";
  login["transactionPin"] = "1";
  login["crn"] = "C";
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["credential"] = login;
  auto out = test::await<CloudJson>([&](CloudCallback<CloudJson> done) {
    f.callInOrder("echo", data, {.carriesLogin = true}, done);
  });
  ASSERT_TRUE(out.ok()) << out.error().toString();
  // Compares the text that was received, since comparing parsed objects would not show the order
  // of the keys.
  EXPECT_EQ(lastBody(),
            R"({"data":{"credential":{"boid":"1301","dpId":"13","username":"u","password":"p",)"
            R"("transactionPin":"1","crn":"C"}}})");
  // A plain value's keys go out sorted, as before.
  ASSERT_TRUE(call(f, "echo", {{"symbol", "NABIL"}, {"count", 3}}).ok());
  EXPECT_EQ(lastBody(), R"({"data":{"count":3,"symbol":"NABIL"}})");
}

TEST_F(HttpsCloudFunctionsTest, ServerErrorsKeepCodeMessageAndDetails) {
  auto f = functions("t");
  auto out = call(f, "refuse", CloudJson::object());
  ASSERT_FALSE(out.ok());
  // The status on the wire is FAILED_PRECONDITION; the client reports it in lower case with
  // hyphens.
  EXPECT_EQ(out.error().code, "failed-precondition");
  EXPECT_EQ(out.error().message, "Account not linked");
  EXPECT_EQ(out.error().details, (CloudJson{{"boid", "130"}}));
}

TEST_F(HttpsCloudFunctionsTest, NamesThatAreNotPlainAreRefusedWithoutARequest) {
  auto f = functions("t");
  // The names cover an empty string, a path that climbs out of the region, an extra path segment,
  // a query string, a space and a percent escape. Each could change which URL is requested if it
  // were simply appended to the origin.
  for (const std::string name : {"", "../admin", "echo/x", "echo?x=1", "a b", "echo%2F"}) {
    auto out = call(f, name, CloudJson::object());
    ASSERT_FALSE(out.ok()) << name;
    EXPECT_EQ(out.error().code, "invalid-argument") << name;
  }
  // The error code alone could also have come from a reply; the zero count shows that no call got
  // as far as the handler.
  EXPECT_EQ(requests_.load(), 0);
  EXPECT_TRUE(isValidFunctionName("list_meroshare-banks2"));
}

TEST(HttpsCloudFunctionsErrorsTest, AnUnreachableServerIsUnavailable) {
  FunctionsSettings settings;
  // Port 1 is one where no server is expected to listen, so the connection itself fails and there
  // is no HTTP status to translate.
  settings.origin = "http://127.0.0.1:1";
  HttpsCloudFunctions f(settings, nullptr);
  auto out = test::await<CloudJson>(
      [&](CloudCallback<CloudJson> done) { f.call("echo", CloudJson::object(), done); });
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().code, "unavailable");
}

TEST(HttpsCloudFunctionsErrorsTest, TheDefaultOriginIsTheBackendWithProjectAndRegion) {
  EXPECT_EQ(defaultFunctionsOrigin(), std::string(backendBaseUrl()) + "/demo-veltaro/us-central1");
}

TEST(HttpsCloudFunctionsErrorsTest, CallsTheSampleBackendsFunctions) {
  test::SampleBackend backend({"--market", "open"});
  FunctionsSettings settings;
  settings.origin = backend.baseUrl() + "/demo-veltaro/us-central1";
  HttpsCloudFunctions f(settings, test::sampleUserTokens(backend));
  auto call = [&](const std::string& name, CloudJson data) {
    return test::await<CloudJson>([&](CloudCallback<CloudJson> done) { f.call(name, data, done); });
  };
  // Nobody signed in: the backend's functions answer only its signed-in users.
  HttpsCloudFunctions signedOut(settings, nullptr);
  auto refused = test::await<CloudJson>([&](CloudCallback<CloudJson> done) {
    signedOut.call("get_market_depth", {{"symbol", "NABIL"}}, done);
  });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "unauthenticated");

  httplib::Client rest(backend.host(), backend.port());
  auto stocks = rest.Get("/api/stocks");
  ASSERT_TRUE(stocks && stocks->status == 200);
  // The symbol is taken from the backend's own list, so the test does not depend on a particular
  // stock being in its sample data.
  const std::string symbol = CloudJson::parse(stocks->body)["stocks"][0]["symbol"];
  auto depth = call("get_market_depth", {{"symbol", symbol}});
  ASSERT_TRUE(depth.ok()) << depth.error().toString();
  EXPECT_EQ(depth.value()["success"], true);
  EXPECT_TRUE(depth.value()["data"].is_object());
  auto missing = call("no_such_function", CloudJson::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "not-found");
  // The function exists and the user is signed in, so the refusal is about the argument: a number
  // where a symbol's text belongs.
  auto bad = call("get_market_depth", {{"symbol", 5}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().code, "invalid-argument");
}

}  // namespace
}  // namespace veltaro
