#include "app/core/network/http_firebase_functions.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

class StaticTokens : public IdTokenSource {
 public:
  explicit StaticTokens(std::optional<std::string> token) : token_(std::move(token)) {}
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    done(token_);
  }

 private:
  std::optional<std::string> token_;
};

struct Reply {
  int status;
  std::string body;
};

class CallableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set_keep_alive_max_count(1);
    // The reply to send is named by the function; the request is kept.
    server_.Post(R"(/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        lastBody_ = req.body;
        lastAuthorization_ = req.get_header_value("Authorization");
        lastContentType_ = req.get_header_value("Content-Type");
      }
      if (req.matches[1] == "slow") std::this_thread::sleep_for(700ms);
      auto it = replies_.find(req.matches[1]);
      if (it == replies_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }

  Outcome<nlohmann::json> call(const std::string& name, nlohmann::json params = {},
                               std::optional<std::string> token = std::nullopt,
                               std::chrono::milliseconds timeout = 60s) {
    HttpFirebaseFunctions functions(
        {.projectId = "demo", .origin = "http://127.0.0.1:" + std::to_string(port_) + "/"},
        std::make_shared<StaticTokens>(token));
    std::optional<Outcome<nlohmann::json>> out;
    functions.httpsCallable(name, HttpsCallableOptions{timeout})
        .call(std::move(params), LifetimeToken::always(),
              [&](Outcome<nlohmann::json> o) { out.emplace(std::move(o)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10'000));
    return std::move(*out);
  }

  static FirebaseFunctionsException errorOf(const Outcome<nlohmann::json>& o) {
    try {
      std::rethrow_exception(o.error());
    } catch (const FirebaseFunctionsException& e) {
      return e;
    }
  }

  std::map<std::string, Reply> replies_ = {
      {"both", {200, R"({"result":{"banks":["NABIL"]},"data":"ignored"})"}},
      {"dataOnly", {200, R"({"data":[1,2]})"}},
      {"errorAt200",
       {200, R"({"error":{"status":"INVALID_ARGUMENT","message":"bad boid","details":{"f":1}}})"}},
      {"emptyAt500", {500, ""}},
      {"notFound", {404, R"({"error":{"status":"NOT_FOUND"}})"}},
      {"statusless", {400, R"({"error":{"message":"no"}})"}},
      {"notJson", {200, "<html>"}},
      {"int64", {200, R"({"result":{"big":{"@type":"type.googleapis.com/google.protobuf.Int64Value",
                 "value":"9007199254740993"},"neg":[{"@type":"x.Int64Value","value":"-42"}],
                 "huge":{"@type":"x.UInt64Value","value":"18446744073709551615"},
                 "bad":{"@type":"x.Int64Value","value":"12a"}}})"}},
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string lastBody_, lastAuthorization_, lastContentType_;
};

TEST_F(CallableTest, PostsDataWithTheTokenAndReturnsTheResult) {
  auto both = call("both", {{"boid", "1301"}}, "tok");
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both.value(), (nlohmann::json{{"banks", {"NABIL"}}}));
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(nlohmann::json::parse(lastBody_), (nlohmann::json{{"data", {{"boid", "1301"}}}}));
    EXPECT_EQ(lastAuthorization_, "Bearer tok");
    EXPECT_EQ(lastContentType_, "application/json");
  }
  auto data = call("dataOnly");
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), nlohmann::json::array({1, 2}));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(lastAuthorization_, "");  // signed out: no header
}

TEST_F(CallableTest, ErrorsAreMappedToCodes) {
  const struct {
    std::string name;
    std::string code;
    std::string message;
  } cases[] = {
      {"errorAt200", "invalid-argument", "bad boid"},
      {"emptyAt500", "internal", "Request failed (500)"},
      {"notFound", "not-found", "Request failed"},
      {"statusless", "invalid-argument", "no"},
      {"notJson", "internal", "Request failed (200)"},
      {"missing", "not-found", "Request failed (404)"},  // a 404 without a body
  };
  for (const auto& c : cases) {
    auto out = call(c.name);
    ASSERT_FALSE(out.ok()) << c.name;
    auto e = errorOf(out);
    EXPECT_EQ(e.code(), c.code) << c.name;
    EXPECT_EQ(e.message(), c.message) << c.name;
    EXPECT_STREQ(e.plugin(), "firebase_functions");
  }
  EXPECT_EQ(errorOf(call("errorAt200")).details(), (nlohmann::json{{"f", 1}}));
  EXPECT_EQ(errorOf(call("errorAt200")).toString(),
            "[firebase_functions/invalid-argument] bad boid");
}

TEST_F(CallableTest, SixtyFourBitIntegersComeBackExact) {
  auto out = call("int64");
  ASSERT_TRUE(out.ok());
  const auto& v = out.value();
  EXPECT_EQ(v["big"].get<std::int64_t>(), 9007199254740993LL);
  EXPECT_EQ(v["neg"][0].get<std::int64_t>(), -42);
  EXPECT_EQ(v["huge"].get<std::uint64_t>(), 18446744073709551615ULL);
  EXPECT_EQ(v["bad"], "12a");  // does not parse: the value unchanged
}

TEST_F(CallableTest, TimeoutsAndRefusedConnections) {
  auto slow = call("slow", {}, std::nullopt, 200ms);
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(errorOf(slow).code(), "deadline-exceeded");

  HttpFirebaseFunctions functions({.projectId = "demo", .origin = "http://127.0.0.1:1"}, nullptr);
  std::optional<Outcome<nlohmann::json>> out;
  functions.httpsCallable("x").call({}, LifetimeToken::always(),
                                    [&](Outcome<nlohmann::json> o) { out.emplace(std::move(o)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
  ASSERT_FALSE(out->ok());
  EXPECT_EQ(errorOf(*out).code(), "unavailable");
  EXPECT_FALSE(errorOf(*out).message().empty());
}

TEST(CallableAddressTest, FollowsTheRegionalScheme) {
  HttpFirebaseFunctions functions({.projectId = "veltaro-prod"}, nullptr);
  EXPECT_EQ(functions.functionUrl("getBanks"),
            "https://us-central1-veltaro-prod.cloudfunctions.net/getBanks");
  EXPECT_EQ(functions.region(), "us-central1");
}

}  // namespace
}  // namespace veltaro
