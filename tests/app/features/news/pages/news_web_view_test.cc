// The article reader over an address nothing answers at: its bar, its failure with a retry, and
// an address of another kind that never reaches the web view.
#include "app/features/news/pages/news_web_view.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A local port bound but not listening: a connection to it is refused at once.
class RefusingPort {
 public:
  RefusingPort() {
    // Port 0 in the zeroed address lets the kernel pick a free one, so parallel runs don't fight
    // over a fixed number; getsockname then reads back which it chose.
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  // The socket stays bound until here, so keep the object alive for as long as a test expects
  // refusals: once closed, the port may go to another process.
  ~RefusingPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class NewsWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before anything is built and the test body does not run, but gtest still
    // calls TearDown, which therefore checks tester for null.
    if (!NewsWebView::available()) GTEST_SKIP() << "no web engine on this computer";
    tester = std::make_unique<test::UiTester>(test::UiTester::Options{.width = 900, .height = 700});
    container = std::make_unique<ProviderContainer>();
    host = Gtk::make_managed<ui::PageHost>(container.get());
    tester->mount(host);
    // The lambda's constant true is the only condition handed to the route configuration, so no
    // sign-in state has to be set up.
    router = std::make_unique<Router>(appRouterConfig([] { return true; }));
    router->start();
    sync = std::make_unique<RouterPageSync>(*router, *host, routePageTable());
  }
  void TearDown() override {
    if (!tester) return;
    // The order matters: sync refers to both router and host, so it goes first; host was built on
    // the container's raw pointer, so it shuts down before the container is freed. The tester, in
    // whose window host is mounted, goes last.
    sync.reset();
    host->shutdown();
    container.reset();
    tester.reset();
  }

  // Goes through the router rather than building the page, so the route's location has to survive
  // being written out and parsed again. Returns null when the top page is of another type; the
  // host keeps ownership, so don't use the pointer after a pop.
  NewsWebView* open(const NewsWebViewRoute& route) {
    router->push(route.location());
    tester->pump();
    return dynamic_cast<NewsWebView*>(host->top());
  }

  std::unique_ptr<test::UiTester> tester;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<Router> router;
  std::unique_ptr<RouterPageSync> sync;
};

TEST_F(NewsWebViewTest, AnUnreachableArticleShowsItsFailureWithARetry) {
  RefusingPort port;
  const std::string url = "http://127.0.0.1:" + std::to_string(port.port()) + "/news/7/bank";
  NewsWebView* page = open({.url = url, .title = "Bank profits rise 20%", .source = "sharesansar"});
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(tester->hasText("Bank profits rise 20%"));
  EXPECT_TRUE(tester->hasText("ShareSansar"));
  EXPECT_TRUE(page->state().loading);
  EXPECT_NE(tester->find("news-reader-web"), nullptr);

  ASSERT_TRUE(tester->pumpUntil([&] { return tester->hasText("Retry"); }));
  EXPECT_TRUE(tester->hasText("Something went wrong"));
  tester->settle();
  tester->screenshot("news-reader-failure");
  EXPECT_FALSE(page->state().loading);
  // The web widget exists only while there is something to show: it was found during loading and
  // is gone once the failure takes its place.
  EXPECT_EQ(tester->find("news-reader-web"), nullptr);

  // A retry loads again and, refused again, comes back to the failure.
  EXPECT_EQ(page->attempts(), 1);
  ASSERT_TRUE(tester->tap("Retry"));
  EXPECT_EQ(page->attempts(), 2);
  // Waits for the state and the button together, since the failure has to be both recorded and
  // drawn.
  ASSERT_TRUE(tester->pumpUntil([&] { return page->state().failed && tester->hasText("Retry"); }));

  // Without an outlet the bar says the address's host.
  router->pop();
  tester->pump();
  NewsWebView* plain = open({.url = "https://www.sharesansar.example/news/9", .title = "Plain"});
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(tester->hasText("sharesansar.example"));
}

TEST_F(NewsWebViewTest, AnAddressOfAnotherKindIsNeverLoaded) {
  NewsWebView* page = open({.url = "file:///etc/passwd", .title = "Notice", .source = "nepse"});
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->state().failed);
  EXPECT_FALSE(page->state().loading);
  // Zero, where the refused http address above counted one: the address is turned down before a
  // load is attempted, so the failure stands as soon as the page opens.
  EXPECT_EQ(page->attempts(), 0);
  tester->pump();
  EXPECT_TRUE(tester->hasText("Something went wrong"));
  EXPECT_TRUE(tester->hasText("NEPSE"));
}

}  // namespace
}  // namespace veltaro
