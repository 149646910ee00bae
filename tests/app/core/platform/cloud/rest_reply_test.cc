// The hosted cloud's exchange against a local server: every reply body goes through the one
// decoder with its caps, whichever content type it comes with and whichever way it is sent.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <optional>
#include <string>

#include "app/core/platform/cloud/rest/rest_auth.h"
#include "app/core/platform/cloud/rest/rest_exchange.h"
#include "app/core/platform/http/json_depth.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

constexpr std::size_t kMillion = 1'000'000;

class RestReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string deep = std::string(kMillion, '[') + std::string(kMillion, ']');
    auto& routes = server_.routes();
    routes.Get("/deep-json", [deep](const httplib::Request&, httplib::Response& res) {
      res.set_content(deep, "application/json");
    });
    routes.Get("/deep-text", [deep](const httplib::Request&, httplib::Response& res) {
      res.set_content(deep, "text/plain");
    });
    routes.Get("/json-as-text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"name":"projects/p","n":[1,2]})", "text/plain");
    });
    routes.Get("/normal", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ok":true})", "application/json; charset=utf-8");
    });
    // 300 MB of one JSON text, sent a megabyte at a time for as long as the client reads (as a
    // type the server does not compress, so what it writes is what the client receives).
    routes.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [this](std::size_t, httplib::DataSink& sink) {
                                         static const std::string chunk(1 << 20, 'x');
                                         if (sent_ == 0 && !sink.write("[\"", 2)) return false;
                                         while (sent_ < 300 * kMillion) {
                                           if (!sink.write(chunk.data(), chunk.size()))
                                             return false;
                                           sent_ += chunk.size();
                                         }
                                         sink.write("\"]", 2);
                                         sink.done();
                                         return true;
                                       });
    });
    server_.start();
  }

  RestReply sendAndPump(const std::string& path) {
    std::optional<RestReply> out;
    RestRequest r;
    r.method = "GET";
    r.url = server_.url(path);
    sendRest(r, [&out](RestReply reply) { out.emplace(std::move(reply)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 60'000)) << path;
    return out ? std::move(*out) : RestReply{};
  }

  test::LocalHttpServer server_;
  std::atomic<std::size_t> sent_{0};
};

TEST_F(RestReplyTest, EveryBodyIsDecodedWithinTheCapsOrRefusedWithItsReason) {
  struct Case {
    const char* path;
    const char* refused;  // null: decoded
    CloudJson json;
  };
  const Case cases[] = {
      {"/deep-json", kReplyTooDeep, nullptr},
      {"/deep-text", kReplyTooDeep, nullptr},
      {"/huge", kReplyTooLarge, nullptr},
      {"/json-as-text", nullptr, CloudJson{{"name", "projects/p"}, {"n", {1, 2}}}},
      {"/normal", nullptr, CloudJson{{"ok", true}}},
  };
  for (bool blocking : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (blocking ? " (waiting)" : ""));
      sent_ = 0;
      RestRequest r;
      r.method = "GET";
      r.url = server_.url(c.path);
      const RestReply reply = blocking ? sendRestAndWait(r) : sendAndPump(c.path);
      if (c.refused) {
        ASSERT_TRUE(reply.error.has_value());
        EXPECT_EQ(reply.error->message, c.refused);
        EXPECT_FALSE(reply.ok());
        EXPECT_TRUE(reply.json.is_null());
        EXPECT_TRUE(reply.body.empty());
        // The huge reply was not read whole: the client stopped soon after the cap (what the
        // socket buffers hold on top of it aside).
        EXPECT_LT(sent_.load(), 2 * kMaxReplyBytes);
      } else {
        EXPECT_TRUE(reply.ok());
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json, c.json);
      }
    }
  }
}

// An ID token is the identity service's text too: its claims take the same caps.
TEST(RestTokenClaims, DeepClaimsReadAsNoToken) {
  const auto read = readIdTokenClaims(test::unsignedIdToken(R"({"sub":"u1","iat":1,"exp":2})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->expirationTimeSeconds, 2);
  const std::string deep =
      R"({"sub":"u1","x":)" + std::string(kMillion, '[') + std::string(kMillion, ']') + "}";
  EXPECT_FALSE(readIdTokenClaims(test::unsignedIdToken(deep)).has_value());
}

}  // namespace
}  // namespace veltaro
