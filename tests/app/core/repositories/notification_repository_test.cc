/*
 * Runs the notification repository and a real API client against a local HTTP server. A test sets
 * the status and body, calls fetch(), then checks the returned page or error, and in places the
 * query the server saw or the text that was logged. The fixture starts a fresh server for each
 * test and stops it afterwards.
 */
#include "app/core/repositories/notification_repository.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Keeps error records only, so the size of errors counts error calls and nothing else. Both
// vectors grow together: index i in each belongs to the same call, with "" standing for an absent
// error text.
class CapturingSink : public LogSink {
 public:
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& text, const std::optional<std::string>& error,
             const std::optional<std::string>&) override {
    errors.push_back(text);
    errorTexts.push_back(error.value_or(""));
  }
  std::vector<std::string> errors;
  std::vector<std::string> errorTexts;
};

// Serves /api/notifications with a reply chosen per test, on 127.0.0.1.
class NotificationRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // status_ and body_ are read when a request arrives, so a test must set them before calling
    // fetch().
    server_.Get("/api/notifications", [this](const httplib::Request& req, httplib::Response& res) {
      seenQuery_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    // Each connection closes after one request, so none sits idle in keep-alive when TearDown
    // stops the server.
    server_.set_keep_alive_max_count(1);
    // The system picks a free port, and it must be known before the client's base URL is built
    // from it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
    client_ = std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = "http://127.0.0.1:" + std::to_string(port_)},
        signedOutTokenSource());
    repo_ = std::make_unique<NotificationRepository>(client_);
  }
  void TearDown() override {
    // Stopping comes first because it ends the listening loop; joining before that would block
    // forever.
    server_.stop();
    thread_.join();
  }

  // Turns the callback interface into a plain return value by pumping until the reply is in, for
  // up to 10000 ms. On a timeout the expectation records the failure and the caller gets a failed
  // Outcome, so the empty optional is never dereferenced.
  Outcome<NotificationPage> fetch(std::optional<std::string> cursor = std::nullopt) {
    std::optional<Outcome<NotificationPage>> result;
    repo_->fetchNotifications(30, cursor, LifetimeToken::always(),
                              [&](Outcome<NotificationPage> r) { result = std::move(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    return result ? std::move(*result)
                  : Outcome<NotificationPage>::failure(
                        std::make_exception_ptr(std::runtime_error("no reply")));
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  int status_ = 200;
  std::string body_;
  std::multimap<std::string, std::string> seenQuery_;
  std::shared_ptr<VeltaroApiClient> client_;
  std::unique_ptr<NotificationRepository> repo_;
};

TEST_F(NotificationRepositoryTest, ReadsAPageAndItsCursor) {
  body_ = R"({"items": [{"id": "1", "title": "t", "body": "b", "type": "news",
              "createdAt": "2026-01-05T09:15:00Z"}], "nextCursor": "c2"})";
  auto page = fetch("c1").value();
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].type, "news");
  EXPECT_EQ(page.nextCursor, "c2");
  EXPECT_EQ(seenQuery_.find("limit")->second, "30");
  EXPECT_EQ(seenQuery_.find("cursor")->second, "c1");

  // With no cursor the parameter must be left out, not sent empty. The handler replaces seenQuery_
  // as a whole, so "c1" from the first request cannot linger.
  fetch();
  EXPECT_EQ(seenQuery_.count("cursor"), 0u);
}

TEST_F(NotificationRepositoryTest, EmptyPages) {
  // A reply without either field must read the same as an empty list with a null cursor.
  for (std::string body : {R"({"items": [], "nextCursor": null})", R"({})"}) {
    body_ = body;
    auto page = fetch().value();
    EXPECT_TRUE(page.items.empty()) << body;
    EXPECT_FALSE(page.hasMore()) << body;
  }
}

TEST_F(NotificationRepositoryTest, FailuresAreReportedNotEmptied) {
  // A rejected reply: the reader sees the status's fixed sentence, the log keeps the body.
  auto sink = std::make_shared<CapturingSink>();
  AppLogger::setSinkForTesting(sink);
  status_ = 404;
  body_ = R"({"error": "nope"})";
  auto notFound = fetch();
  // The sink is global to the logger, so it is removed before the first ASSERT, which could return
  // early and leave it installed for later tests.
  AppLogger::setSinkForTesting(nullptr);
  ASSERT_FALSE(notFound.ok());
  try {
    // Any type other than AppException escapes the catch below and fails the test.
    std::rethrow_exception(notFound.error());
  } catch (const AppException& e) {
    EXPECT_EQ(e.kind(), AppExceptionKind::notFound);
    EXPECT_STREQ(e.what(), "The requested data was not found.");
  }
  ASSERT_EQ(sink->errors.size(), 1u);
  EXPECT_NE(sink->errors[0].find("Error fetching notifications"), std::string::npos);
  EXPECT_EQ(sink->errorTexts[0], R"(Failed to fetch notifications: {"error": "nope"})");

  status_ = 200;
  // A 200 reply can still fail: this item has an id but none of the other fields, and the result
  // must be an error, not an empty or partial page.
  body_ = R"({"items": [{"id": "1"}]})";
  EXPECT_FALSE(fetch().ok());

  status_ = 500;
  body_ = "{}";
  auto server = fetch();
  ASSERT_FALSE(server.ok());
  // Checking the type matters, since the timeout fallback in fetch() is a failure too, but holds a
  // std::runtime_error.
  EXPECT_THROW(std::rethrow_exception(server.error()), AppException);
}

}  // namespace
}  // namespace veltaro
