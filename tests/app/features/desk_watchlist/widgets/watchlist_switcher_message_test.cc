// The switcher's failure messages come after a request: they reach the page while it is shown,
// and are dropped, touching no freed widget, once the person has left it.
#include "app/features/desk_watchlist/widgets/watchlist_switcher.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The switcher is built with this page's own context, so popping the page takes away the place its
// later messages would go.
class SwitcherPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::column({ui::expanded(ui::text("Lists")), watchlistSwitcher(ctx)});
  }
};

// Stays beneath the pushed page, so the pop in the leaving round has a page to go back to.
class RootPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

TEST(WatchlistSwitcherMessage, AFailureAfterTheWaitReachesOnlyAPageStillShown) {
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the person left the page" : "the page is still shown");
    test::ScriptedServer server;
    server.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
    server.set("GET /api/watchlists/A/items", {200, R"({"items": []})"});
    // The held reply waits for release(), which lets the test choose whether the page goes before
    // or after the failure arrives.
    server.set("POST /api/watchlists", {500, R"({"message":"down"})", 0, /*held=*/true});
    test::UiTester t({.width = 420, .height = 700});
    ui::PageHost& host = t.mountPage(std::make_unique<RootPage>(),
                                     {veltaroApiClientProvider.overrideWithValue(server.client())});
    host.push(std::make_unique<SwitcherPage>());
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:Mine") != nullptr; }));
    ASSERT_TRUE(t.tap("add-watchlist"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-name") != nullptr; }));
    ASSERT_TRUE(t.enter("watchlist-name", "Swing"));
    ASSERT_TRUE(t.tap("Create"));
    // The POST must have reached the server before the page is popped; otherwise the leaving round
    // might have no pending request to fail.
    ASSERT_TRUE(t.pumpUntil([&] { return server.count("POST", "/api/watchlists") == 1; }));
    if (leaves) {
      ASSERT_TRUE(host.pop());
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("add-watchlist") == nullptr; }));
      t.settle();  // the page's widgets are freed
    }
    AppSnackBar::clearQueue();  // nothing left over from earlier screens
    // Read before the release, as a baseline: the check is for exactly one more drop, whatever the
    // count was.
    const std::size_t dropped = AppSnackBar::dropped();
    server.release();
    if (leaves) {
      // Waiting for the drop shows the failure was handled; an absent message alone would also
      // hold before the reply came.
      ASSERT_TRUE(t.pumpUntil([&] { return AppSnackBar::dropped() == dropped + 1; }));
      EXPECT_FALSE(AppSnackBar::currentMessage());
    } else {
      ASSERT_TRUE(t.pumpUntil([&] {
        const auto shown = AppSnackBar::currentMessage();
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the error text after it open.
        return shown && shown->rfind("Failed to create watchlist: ", 0) == 0;
      }));
    }
    AppSnackBar::clearQueue();
  }
}

}  // namespace
}  // namespace veltaro
