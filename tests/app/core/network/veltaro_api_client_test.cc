/*
 * Drives the API client against a real HTTP server on a loopback port and checks both what was
 * sent and which outcome came back. A request leaves the test thread through the client, an
 * httplib thread answers it and logs it in seen_ under mutex_, and the outcome arrives while the
 * test pumps the main loop. Tokens come from a fake shared by the fixture and its clients, so a
 * test can change the account state at any point. Nothing is delivered unless the loop is pumped,
 * so a test that only sends would see no answer.
 */
#include "app/core/network/veltaro_api_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/core/errors/app_exception.h"
#include "app/core/state/main_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// A token source whose current token is "stale" and whose refreshed token is "fresh"
// (or nobody signed in); answers asynchronously, as the real one does.
class FakeTokens : public IdTokenSource {
 public:
  // When false, the answer is nullopt even for a forced call, which stands for having no account
  // at all.
  bool signedIn = true;
  std::string refreshed = "fresh";
  // Counts forced calls, and also decides what unforced calls return from then on.
  int refreshes = 0;
  void getIdToken(bool force, std::function<void(std::optional<std::string>)> done) override {
    if (force) ++refreshes;
    std::optional<std::string> token;
    // The first unforced call gives "stale". After one forced call refreshes is 1, so later
    // unforced calls give the refreshed token too, as a cached new token would.
    if (signedIn) token = force ? refreshed : std::string(refreshes ? refreshed : "stale");
    // The token is settled before posting, so changing the fields afterwards does not alter an
    // answer already under way.
    postToMainLoop([done, token] { done(token); });
  }
};

// A local port that was free a moment ago.
int unusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
  // reads back the number chosen.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port is stored in network byte order, so it is converted before it goes into a URL.
  return ntohs(addr.sin_port);
}

struct Seen {
  std::string path;
  std::string authorization;
  std::string body;
  // Decoded parameters written as "key=value;", in the order of httplib's container, so this field
  // cannot show the order in which they were sent.
  std::string query;
  std::string rawQuery;  // as sent, after the "?"
};

// A real HTTP server on 127.0.0.1 with a log of the requests it saw.
class ApiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers run on the server's threads while the test thread reads the log, which is why they
    // log through record() and its lock.
    server_.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(R"({"stocks":[{"symbol":"NABIL","ltp":512.5}]})", "application/json");
    });
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(req.body, "application/json; charset=utf-8");
    });
    server_.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("plain words", "text/plain");
    });
    // 401 unless the refreshed token is presented.
    server_.Get("/protected", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      if (req.get_header_value("Authorization") == "Bearer fresh") {
        res.set_content(R"({"secret":42})", "application/json");
      } else {
        res.status = 401;
        res.set_content(R"({"error":"expired token for user 17"})", "application/json");
      }
    });
    // 401 first, then a server failure.
    server_.Get("/flaky-auth", [this](const httplib::Request& req, httplib::Response& res) {
      // Recording comes before counting, so the first request counts itself: it sees 1 and gets
      // 401, the retry sees 2 and gets 500. Both helpers lock mutex_ themselves, so neither may be
      // called with it held.
      record(req);
      res.status = count("/flaky-auth") == 1 ? 401 : 500;
    });
    // The wanted status is part of the path: /status/404 captures "404" and answers 404. The body
    // carries server text that must not end up in the message shown to the user.
    server_.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = std::stoi(req.matches[1]);
      res.set_content(R"({"message":"db host 10.1.2.3 down"})", "application/json");
    });
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // Longer than the 300 ms receive timeout used by the transport test, so that client gives up
      // before the reply is written.
      std::this_thread::sleep_for(800ms);
      res.set_content("{}", "application/json");
    });
    // One request per connection, so that stopping the server never waits for an idle one.
    server_.set_keep_alive_max_count(1);
    // Binding happens before the listening thread starts, so port_ is already known when client()
    // builds its base URL.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = test::listenInBackground(server_);
  }

  void TearDown() override {
    // Stopping first makes the listen call return; joining first would wait forever. After the
    // join no handler can touch the fixture's members.
    server_.stop();
    thread_.join();
  }

  void record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    std::string query;
    for (const auto& [k, v] : req.params) query += k + "=" + v + ";";
    // The raw target keeps the escapes and the order that httplib loses when it parses the
    // parameters.
    const auto mark = req.target.find('?');
    seen_.push_back({req.path, req.get_header_value("Authorization"), req.body, query,
                     mark == std::string::npos ? "" : req.target.substr(mark + 1)});
  }
  int count(const std::string& path) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.path == path; }));
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  std::unique_ptr<VeltaroApiClient> client(std::chrono::milliseconds receive = 30s) {
    ApiClientSettings settings;
    // The base URL ends in a slash and the request paths begin with one. The client has to join
    // them with a single slash, or the handler for "/ok" would not match.
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_) + "/";
    settings.receiveTimeout = receive;
    return std::make_unique<VeltaroApiClient>(settings, tokens_);
  }

  // Sends one request and waits for its outcome.
  std::optional<Outcome<HttpResponse>> run(VeltaroApiClient& c, HttpRequest request) {
    std::optional<Outcome<HttpResponse>> out;
    c.send(std::move(request), LifetimeToken::always(),
           [&](Outcome<HttpResponse> o) { out.emplace(std::move(o)); });
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a
    // timeout the caller gets nullopt.
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10'000));
    return out;
  }
  std::optional<Outcome<HttpResponse>> get(VeltaroApiClient& c, const std::string& path) {
    HttpRequest r;
    r.path = path;
    return run(c, r);
  }

  // Gets the typed failure out of the stored exception by rethrowing it. The outcome must be a
  // failed one; an exception of another type leaves this function and fails the test.
  static HttpFailure failureOf(const Outcome<HttpResponse>& o) {
    try {
      std::rethrow_exception(o.error());
    } catch (const HttpFailure& f) {
      return f;
    }
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::shared_ptr<FakeTokens> tokens_ = std::make_shared<FakeTokens>();
};

TEST_F(ApiClientTest, DecodesJsonSendsBodyQueryAndBearerToken) {
  auto c = client();
  auto ok = get(*c, "/ok");
  ASSERT_TRUE(ok->ok());
  EXPECT_EQ(ok->value().statusCode, 200);
  // The body is already parsed into JSON here, while the text reply further down arrives as a
  // plain JSON string.
  EXPECT_EQ(ok->value().data["stocks"][0]["symbol"], "NABIL");

  HttpRequest post;
  post.method = HttpMethod::post;
  post.path = "/echo";
  post.body = nlohmann::json{{"symbol", "NICA"}, {"qty", 10}};
  // The space and the "&" have to be escaped on the way out; a bare "&" would split the value into
  // two parameters and change the logged query.
  post.queryParameters = {{"q", "a b&c"}};
  auto echo = run(*c, post);
  ASSERT_TRUE(echo->ok());
  EXPECT_EQ(echo->value().data, *post.body);

  auto text = get(*c, "/text");
  ASSERT_TRUE(text->ok());
  EXPECT_EQ(text->value().data, "plain words");

  auto requests = seen();
  // The log is in sending order because each request was awaited before the next: 0 is /ok, 1 is
  // /echo, 2 is /text.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].authorization, "Bearer stale");
  EXPECT_EQ(requests[1].query, "q=a b&c;");
}

// Uses rawQuery because a repeated key and the sending order both matter: limit appears twice,
// with sector between the two, and neither entry may be merged or moved.
TEST_F(ApiClientTest, TheQueryGoesOutInTheGivenOrder) {
  auto c = client();
  std::optional<Outcome<HttpResponse>> out;
  c->get("/ok", LifetimeToken::always(),
         [&](Outcome<HttpResponse> o) { out.emplace(std::move(o)); },
         {{"windowDays", "10"}, {"limit", "30"}, {"sector", "Hotels & Tourism"}, {"limit", "5"}});
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10'000));
  ASSERT_TRUE(out->ok());
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].rawQuery, "windowDays=10&limit=30&sector=Hotels%20%26%20Tourism&limit=5");
}

// A handler that reads the reply with a throwing reader (a member of the wrong kind) gets the
// reply's failure next; nothing unwinds through the main loop.
TEST_F(ApiClientTest, AReplyItsHandlerCannotReadBecomesItsFailure) {
  auto c = client();
  std::vector<bool> calls;
  HttpRequest r;
  r.path = "/ok";
  c->send(r, LifetimeToken::always(), [&](Outcome<HttpResponse> o) {
    calls.push_back(o.ok());
    // "stocks" is an array, so reading it as a string throws inside the handler. The ok() check
    // keeps the second call, which carries the failure, from reading a value.
    if (o.ok()) (void)o.value().data.at("stocks").get<std::string>();
  });
  ASSERT_TRUE(test::pumpUntil([&] { return calls.size() == 2; }, 10'000));
  // True is the delivered reply, false the failure that follows the throw.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(ApiClientTest, PathsThatNameAHostAreRefusedWithoutBeingSent) {
  auto c = client();
  // Points at the fixture's own server, so a path that did get through would be seen in its log.
  const std::string here = "127.0.0.1:" + std::to_string(port_) + "/ok";
  for (const std::string& path :
       {"http://" + here, "HTTPS://" + here, "//" + here, "@" + here, std::string("ok")}) {
    auto out = get(*c, path);
    ASSERT_TRUE(out.has_value()) << path;
    ASSERT_FALSE(out->ok()) << path;
    const HttpFailure failure = failureOf(*out);
    EXPECT_EQ(failure.message(), "Something went wrong. Please try again later.") << path;
  }
  // An empty log shows that the refusal came before any traffic. The request after it shows that
  // the client still works once it has refused paths.
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(get(*c, "/ok")->ok());
}

TEST_F(ApiClientTest, NoAuthorizationHeaderWhileSignedOut) {
  tokens_->signedIn = false;
  auto c = client();
  ASSERT_TRUE(get(*c, "/ok")->ok());
  // httplib gives an empty string for a missing header, so this covers a header that was never
  // sent.
  EXPECT_EQ(seen().at(0).authorization, "");
}

TEST_F(ApiClientTest, A401IsRetriedOnceWithARefreshedToken) {
  auto c = client();
  auto out = get(*c, "/protected");
  ASSERT_TRUE(out->ok());
  EXPECT_EQ(out->value().data["secret"], 42);
  auto requests = seen();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].authorization, "Bearer stale");
  EXPECT_EQ(requests[1].authorization, "Bearer fresh");
  // One forced call for one 401; the retry uses that token instead of asking for another.
  EXPECT_EQ(tokens_->refreshes, 1);
}

TEST_F(ApiClientTest, FailedRetriesReportTheFirst401) {
  // The requests column counts what reached the server: 2 means the original and one retry, 1
  // means there was no usable token to retry with.
  const struct {
    const char* name;
    std::string path;
    bool signedIn;
    std::string refreshed;
    int requests;
  } cases[] = {
      {"second 401", "/protected", true, "still-bad", 2},
      {"retry gets 500", "/flaky-auth", true, "fresh", 2},
      {"empty refreshed token", "/protected", true, "", 1},
      {"nobody signed in", "/protected", false, "fresh", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    {
      std::lock_guard lock(mutex_);
      // Paths repeat between cases and /flaky-auth answers by its count, so the log has to start
      // empty each time.
      seen_.clear();
    }
    // The refreshes counter is not reset. After the first case, unforced calls already return the
    // case's refreshed token, so "stale" is sent only once in this test.
    tokens_->signedIn = k.signedIn;
    tokens_->refreshed = k.refreshed;
    auto c = client();
    auto out = get(*c, k.path);
    ASSERT_FALSE(out->ok());
    auto f = failureOf(*out);
    auto e = AppException::fromError(out->error());
    // Holds for the case whose retry got 500 as well: the first 401 is reported, so the user is
    // asked to sign in instead of seeing a server error.
    EXPECT_EQ(e.kind(), AppExceptionKind::authentication);
    EXPECT_EQ(e.statusCode(), 401);
    EXPECT_EQ(f.message(), "Authentication error. Please sign in again.");
    ASSERT_TRUE(f.response().has_value());
    EXPECT_EQ(f.response()->statusCode, 401);
    EXPECT_EQ(count(k.path), k.requests);
  }
}

TEST_F(ApiClientTest, StatusesBelow500AreResponsesExcept401And403) {
  auto c = client();
  // These come back as ordinary responses, so callers must look at the status code themselves;
  // ok() does not mean a 2xx status.
  for (int status : {404, 409, 418, 429}) {
    auto out = get(*c, "/status/" + std::to_string(status));
    ASSERT_TRUE(out->ok()) << status;
    EXPECT_EQ(out->value().statusCode, status);
  }
  const struct {
    int status;
    AppExceptionKind kind;
  } failures[] = {{403, AppExceptionKind::permission},
                  {500, AppExceptionKind::server},
                  {502, AppExceptionKind::server}};
  for (const auto& k : failures) {
    auto out = get(*c, "/status/" + std::to_string(k.status));
    ASSERT_FALSE(out->ok()) << k.status;
    auto f = failureOf(*out);
    auto e = AppException::fromHttpError(f);
    EXPECT_EQ(e.kind(), k.kind);
    EXPECT_EQ(e.statusCode(), k.status);
    // The sentence replaces the server's text, which stays reachable through the response.
    EXPECT_EQ(f.message(), e.message());
    EXPECT_NE(f.response()->text.find("10.1.2.3"), std::string::npos);
  }
  EXPECT_EQ(count("/status/403"), 1);  // a 403 is never repeated
}

TEST_F(ApiClientTest, TransportFailuresAreMapped) {
  // 300 ms against a handler that takes 800 ms, so the reply cannot arrive in time.
  auto c = client(300ms);
  auto slow = get(*c, "/slow");
  ASSERT_FALSE(slow->ok());
  EXPECT_EQ(failureOf(*slow).type(), HttpFailureType::receiveTimeout);
  EXPECT_EQ(AppException::fromError(slow->error()).kind(), AppExceptionKind::timeout);

  // A port nobody listens on.
  int freePort = unusedPort();
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:" + std::to_string(freePort);
  VeltaroApiClient refused(settings, tokens_);
  // A refused connection is reported as having no internet, with the matching sentence for the
  // user.
  auto out = get(refused, "/ok");
  ASSERT_FALSE(out->ok());
  EXPECT_EQ(AppException::fromError(out->error()).kind(), AppExceptionKind::noInternet);
  EXPECT_EQ(failureOf(*out).message(),
            "No internet connection. Please check your connection and try again.");
}

// Covers two ways to lose a callback: the owner's lifetime ends while its client lives on, and the
// client itself is destroyed while /slow is still being answered.
TEST_F(ApiClientTest, CallbacksOfADestroyedClientOrADeadOwnerNeverRun) {
  bool called = false;
  {
    auto c = client();
    Lifetime owner;
    c->get("/ok", owner.token(), [&](Outcome<HttpResponse>) { called = true; });
    owner.end();
    auto c2 = client();
    c2->get("/slow", LifetimeToken::always(), [&](Outcome<HttpResponse>) { called = true; });
    // Gives the first request time to reach the server before the clients go. The result is
    // ignored, since the test does not require it to be sent after its owner ended.
    test::pumpUntil([&] { return count("/ok") == 1; }, 2000);
  }
  // The condition never holds, so this pumps for the full 300 ms and would run a callback that had
  // been posted.
  test::pumpUntil([] { return false; }, 300);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace veltaro
