#include "app/features/notifications/notifiers/paginated_notifications.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// One scripted reply of the inbox route: after `delayMs`, `status` with `body`.
struct Reply {
  int status = 200;
  std::string body;
  int delayMs = 0;
};

std::string page(std::initializer_list<const char*> ids, const char* next) {
  nlohmann::json items = nlohmann::json::array();
  for (const char* id : ids) {
    items.push_back({{"id", id},
                     {"title", std::string("t") + id},
                     {"body", "b"},
                     {"type", "news"},
                     {"createdAt", "2026-01-05T09:15:00Z"}});
  }
  return nlohmann::json{{"items", items},
                        {"nextCursor", next ? nlohmann::json(next) : nlohmann::json(nullptr)}}
      .dump();
}

std::vector<std::string> idsOf(const PaginatedNotificationsState& s) {
  std::vector<std::string> ids;
  for (const auto& n : s.notifications) ids.push_back(n.id);
  return ids;
}

// The inbox against a real HTTP server on 127.0.0.1 whose replies each test scripts in order.
class PaginatedNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/api/notifications", [this](const httplib::Request& req, httplib::Response& res) {
      Reply reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        cursors_.push_back(req.has_param("cursor") ? req.get_param_value("cursor") : "");
        limits_.push_back(req.get_param_value("limit"));
        if (!replies_.empty()) {
          reply = replies_.front();
          replies_.pop_front();
        } else {
          reply = {500, R"({"message":"unscripted"})", 0};
        }
      }
      if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        veltaroApiClientProvider.overrideWithValue(std::make_shared<VeltaroApiClient>(
            ApiClientSettings{.baseUrl = "http://127.0.0.1:" + std::to_string(port_)},
            signedOutTokenSource()))});
  }
  void TearDown() override {
    sub_.close();
    container_.reset();
    server_.stop();
    thread_.join();
  }

  void script(std::initializer_list<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.insert(replies_.end(), replies);
  }
  std::size_t requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return cursors_.size();
  }
  std::string cursorOf(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    return cursors_.at(i);
  }
  const PaginatedNotificationsState& state() {
    return container_->read(paginatedNotificationsProvider);
  }
  PaginatedNotifications& inbox() { return container_->notifier(paginatedNotificationsProvider); }
  // Creates the provider (its first page starts at once) and waits for the first page.
  void open() {
    sub_ = container_->listen(paginatedNotificationsProvider, [](const auto&) {});
    ASSERT_TRUE(state().isLoading);
    ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  }
  // Lets replies that are still on their way arrive.
  void settle(int ms = 400) {
    test::pumpUntil([] { return false; }, ms);
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::deque<Reply> replies_;
  std::vector<std::string> cursors_;
  std::vector<std::string> limits_;
  std::unique_ptr<ProviderContainer> container_;
  ProviderSubscription sub_;
};

TEST_F(PaginatedNotificationsTest, FirstPageLoadsAtCreationAndPagesAppendByCursor) {
  script({{200, page({"1", "2"}, "2")}, {200, page({"2", "3"}, nullptr)}});
  open();
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(state().hasMore);
  EXPECT_EQ(state().nextCursor, "2");
  EXPECT_EQ(limits_.at(0), "30");
  EXPECT_EQ(cursorOf(0), "");

  // Many calls while one page loads send one request; repeated entries are kept.
  inbox().loadMore();
  inbox().loadMore();
  inbox().loadMore();
  EXPECT_TRUE(state().isLoadingMore);
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoadingMore; }));
  EXPECT_EQ(requests(), 2u);
  EXPECT_EQ(cursorOf(1), "2");
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_FALSE(state().hasMore);
  EXPECT_EQ(state().nextCursor, std::nullopt);

  // The last page reached: nothing more is asked for.
  inbox().loadMore();
  settle(100);
  EXPECT_EQ(requests(), 2u);
}

TEST_F(PaginatedNotificationsTest, RefreshReplacesTheListAndAFailureKeepsIt) {
  script({{200, page({"1", "2"}, "2")}, {200, page({"9"}, "9"), 150}});
  open();
  inbox().refresh();
  // The old list stays shown while the reply is on its way.
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"1", "2"}));
  ASSERT_TRUE(test::pumpUntil([&] { return idsOf(state()) == std::vector<std::string>{"9"}; }));
  EXPECT_EQ(state().nextCursor, "9");

  // A failed refresh keeps what was loaded, with its cursor, also while a further page was on
  // its way (that page is dropped, and the list can ask for it again).
  script({{200, page({"late"}, nullptr), 300}, {500, R"({"message":"down"})"}});
  inbox().loadMore();
  ASSERT_TRUE(test::pumpUntil([&] { return requests() == 3; }));
  inbox().refresh();
  ASSERT_TRUE(test::pumpUntil([&] { return state().error.has_value(); }, 10000));
  settle(500);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"9"}));
  EXPECT_FALSE(state().isLoading);
  EXPECT_FALSE(state().isLoadingMore);
  EXPECT_EQ(state().nextCursor, "9");

  // With nothing loaded, a failure leaves an empty list with the error and no cursor.
  inbox().fetchInitial();
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }, 10000));
  EXPECT_TRUE(state().notifications.empty());
  EXPECT_TRUE(state().error.has_value());
  EXPECT_TRUE(state().hasMore);
  EXPECT_EQ(state().nextCursor, std::nullopt);
  // No cursor: a further page is not asked for.
  const auto before = requests();
  inbox().loadMore();
  settle(100);
  EXPECT_EQ(requests(), before);

  // A fresh start shows loading again and clears the error.
  script({{200, page({"5"}, nullptr), 100}});
  inbox().fetchInitial();
  EXPECT_TRUE(state().isLoading);
  EXPECT_TRUE(state().notifications.empty());
  ASSERT_TRUE(test::pumpUntil([&] { return !state().isLoading; }));
  EXPECT_EQ(state().error, std::nullopt);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"5"}));
}

TEST_F(PaginatedNotificationsTest, AFailedFurtherPageKeepsTheListAndRetriesTheSameCursor) {
  script({{200, page({"1"}, "c1")}, {400, R"({"message":"bad"})"}, {200, page({"2"}, nullptr)}});
  open();
  inbox().loadMore();
  ASSERT_TRUE(test::pumpUntil([&] { return state().error.has_value(); }));
  EXPECT_FALSE(state().isLoadingMore);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(state().hasMore);
  EXPECT_EQ(state().nextCursor, "c1");
  inbox().loadMore();
  ASSERT_TRUE(test::pumpUntil([&] { return state().notifications.size() == 2; }));
  EXPECT_EQ(cursorOf(1), "c1");
  EXPECT_EQ(cursorOf(2), "c1");
}

TEST_F(PaginatedNotificationsTest, OvertakenAndLateRepliesNeverLand) {
  script({{200, page({"1"}, "c1")}});
  open();
  // An older refresh that answers last does not overwrite the newer one.
  script({{200, page({"old"}, nullptr), 300}, {200, page({"new"}, nullptr)}});
  inbox().refresh();
  test::pumpUntil([&] { return requests() == 2; });
  inbox().refresh();
  ASSERT_TRUE(test::pumpUntil([&] { return idsOf(state()) == std::vector<std::string>{"new"}; }));
  settle(500);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"new"}));

  // A further page of a list that a refresh replaced meanwhile is dropped.
  script({{200, page({"a"}, "ca")}, {200, page({"more"}, nullptr), 300}, {200, page({"b"}, "cb")}});
  inbox().refresh();
  ASSERT_TRUE(test::pumpUntil([&] { return idsOf(state()) == std::vector<std::string>{"a"}; }));
  inbox().loadMore();
  test::pumpUntil([&] { return requests() == 5; });
  inbox().refresh();
  ASSERT_TRUE(test::pumpUntil([&] { return idsOf(state()) == std::vector<std::string>{"b"}; }));
  settle(500);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(state().isLoadingMore);

  // After sign-out drops the provider, a reply of the old inbox changes nothing.
  script({{200, page({"gone"}, nullptr), 300}, {200, page({"next-user"}, nullptr)}});
  inbox().refresh();
  test::pumpUntil([&] { return requests() == 7; });
  container_->invalidate(paginatedNotificationsProvider);
  ASSERT_TRUE(
      test::pumpUntil([&] { return idsOf(state()) == std::vector<std::string>{"next-user"}; }));
  settle(500);
  EXPECT_EQ(idsOf(state()), (std::vector<std::string>{"next-user"}));
}

}  // namespace
}  // namespace veltaro
