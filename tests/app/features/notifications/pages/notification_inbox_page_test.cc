// The inbox in both layouts against the sample backend, with a watchlist alert the backend has
// fired for the signed-in user.
#include "app/features/notifications/pages/notification_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/bin.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/features/notification_views/widgets/notification_widgets.h"
#include "app/features/notifications/notifiers/desk_notification_focus.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/features/notifications/utils/notification_days.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

template <typename T>
T await(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> result;
  call([&](Outcome<T> r) { result.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 15000));
  if constexpr (!std::is_void_v<T>) return std::move(*result).value();
}

// The placeholder's bars take their row's share of the width beside the icon, whatever that
// width; its blocks shimmer while shown and stop once nothing of them is shown.
TEST(NotificationInboxPage, TheLoadingSkeletonShimmersInSharesOfTheFreeWidth) {
  const int before = runningShimmers();
  for (int width : {420, 760}) {
    test::UiTester t({.width = width, .height = 900});
    Gtk::Widget* skeleton = notificationLoadingSkeleton();
    t.mount(skeleton);
    auto named = [&](const std::string& name) {
      return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
    };
    ASSERT_EQ(named("notification-loading-row").size(), 8u);
    const auto titles = named("notification-loading-title");
    const auto bodies = named("notification-loading-body");
    ASSERT_EQ(titles.size(), 8u);
    ASSERT_EQ(bodies.size(), 16u);
    const double kTitle[] = {0.48, 0.62, 0.42, 0.55, 0.48};
    const double kBody[] = {0.78, 0.68, 0.86, 0.58, 0.78};
    for (int i : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", row " + std::to_string(i));
      auto bar = [](Gtk::Widget* share) {
        return static_cast<Gtk::Bin*>(share)->get_child()->get_allocated_width();
      };
      const double free = bodies[2 * i]->get_allocated_width();
      EXPECT_GT(free, width - 120);  // the row's width less the icon and the padding
      EXPECT_NEAR(bar(bodies[2 * i]), kBody[i] * free, 1);
      EXPECT_NEAR(bar(bodies[2 * i + 1]), kBody[i] * 0.72 * free, 1);
      EXPECT_NEAR(bar(titles[i]), kTitle[i] * titles[i]->get_allocated_width(), 1);
    }
    EXPECT_EQ(runningShimmers(), before + 8 * 5 + 1);
    skeleton->hide();
    EXPECT_EQ(runningShimmers(), before);
  }
}

TEST(NotificationInboxPage, AFiredAlertArrivesInBothLayouts) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("inbox-user", backend.idTokenKey()));
  WatchlistRepository repo(client);
  const auto always = LifetimeToken::always();

  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<notification_inbox::NotificationPage>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  // The shared notices load first.
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& s = t.container().read(paginatedNotificationsProvider);
        return !s.isLoading && !s.notifications.empty();
      },
      20000));
  EXPECT_TRUE(t.hasText("Notifications"));

  // An alert whose condition holds fires on the backend; a refresh brings it in, first.
  std::string symbol;
  {
    auto sub = t.container().listen(stockProvider, [](const auto&) {});
    ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(stockProvider).isSuccess(); }, 20000));
    symbol = (**t.container().read(stockProvider).data())[0].symbol;
  }
  const auto lists =
      await<std::vector<Watchlist>>([&](auto done) { repo.getWatchlists(always, done); });
  const std::string list = lists.at(0).id;
  const auto added = await<WatchlistItem>([&](auto done) {
    repo.addWatchlistItem({.watchlistId = list, .symbol = symbol}, always, done);
  });
  const double ltp = added.lastTradedPrice.value_or(0);
  await<void>([&](auto done) {
    repo.updateAlertSettings(list, symbol, true, AlertType::priceBelow, ltp + 100, always, done);
  });
  t.container().notifier(paginatedNotificationsProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol + " alert"); }, 20000));
  const auto& inbox = t.container().read(paginatedNotificationsProvider);
  ASSERT_EQ(inbox.notifications.front().type, "watchlist_alert");
  const std::string firedId = inbox.notifications.front().id;
  EXPECT_NE(t.find("notification:" + firedId), nullptr);
  EXPECT_TRUE(t.hasText("Today"));
  t.screenshot("inbox-420-light");

  // A filter keeps only its types; the chips stay, their colours cross-fading as the pill
  // slides over 280 ms.
  auto whiteness = [&](const std::string& label) {
    return t.find("filter-selected:" + label)->get_opacity();
  };
  {
    Gtk::Widget* chip = t.find("filter:Level Alert");
    test::ManualAnimations frames(t);
    ASSERT_TRUE(t.tap("filter:Level Alert"));
    frames.advance(60);
    EXPECT_GT(whiteness("Level Alert"), 0.0);
    EXPECT_LT(whiteness("Level Alert"), 1.0);
    EXPECT_GT(whiteness("All"), 0.0);
    frames.advance(300);
    EXPECT_EQ(whiteness("Level Alert"), 1.0);
    EXPECT_EQ(whiteness("All"), 0.0);
    EXPECT_EQ(t.find("filter:Level Alert"), chip);
  }
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(symbol + " alert"); }));
  EXPECT_TRUE(t.hasText("Target reached"));
  t.screenshot("inbox-level-alert-420-light");
  // The last chip, beyond the narrow strip's edge: the strip scrolls over 280 ms until the chip
  // ends 12 px inside it.
  {
    Gtk::Widget* premium = t.find("filter:Premium");
    auto* strip =
        dynamic_cast<Gtk::ScrolledWindow*>(premium->get_ancestor(Gtk::ScrolledWindow::get_type()));
    ASSERT_NE(strip, nullptr);
    auto adj = strip->get_hadjustment();
    ASSERT_GT(adj->get_upper(), adj->get_page_size());  // the chips overflow at 420 px
    const double before = adj->get_value();
    test::ManualAnimations frames(t);
    ASSERT_TRUE(t.tap("filter:Premium"));
    frames.advance(60);
    EXPECT_GT(adj->get_value(), before);
    const double partWay = adj->get_value();
    frames.advance(300);
    EXPECT_GT(adj->get_value(), partWay);
    int left = 0, top = 0;
    ASSERT_TRUE(premium->translate_coordinates(*strip, 0, 0, left, top));
    const double end = adj->get_value() + left + premium->get_allocated_width();
    EXPECT_NEAR(end + 12, adj->get_value() + adj->get_page_size(), 1.0);
  }
  ASSERT_TRUE(t.tap("filter:All"));
  // The detail sheet: the text in full and one action for the tool the data names.
  ui::BuildContext ctx(&t.container(), t.host(), t.host()->top(), nullptr);
  NotificationDetailSheet::show(ctx, "Momentum check",
                                "Run the scan and look at " + symbol + " again.",
                                {{"feature", "rsi_filter"}});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("detail-body") != nullptr; }));
  EXPECT_TRUE(t.hasText("Open RSI Filter"));
  t.screenshot("inbox-detail-sheet-420-light");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("detail-body") == nullptr; }));
  // A very long body scrolls inside the sheet, which stays within 80 % of the window's height
  // and keeps its action in view, on a short window and on a tall one.
  for (int height : {560, 1000}) {
    t.resize(420, height);
    std::string longBody;
    for (int i = 0; i < 60; ++i) longBody += "Run the scan again and compare the readings. ";
    NotificationDetailSheet::show(ctx, "Momentum check", longBody, {{"feature", "rsi_filter"}});
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("detail-body") != nullptr; }));
    t.settle();
    t.screenshot("inbox-detail-long-" + std::to_string(height));
    Gtk::Widget* body = t.find("detail-body");
    auto* scroller =
        dynamic_cast<Gtk::ScrolledWindow*>(body->get_ancestor(Gtk::ScrolledWindow::get_type()));
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->get_vadjustment()->get_upper(),
              scroller->get_vadjustment()->get_page_size());
    Gtk::Label* action = t.findText("Open RSI Filter");
    ASSERT_NE(action, nullptr);
    int x = 0, actionTop = 0, scrollTop = 0;
    ASSERT_TRUE(action->translate_coordinates(t.window(), 0, 0, x, actionTop));
    ASSERT_TRUE(scroller->translate_coordinates(t.window(), 0, 0, x, scrollTop));
    EXPECT_LE(actionTop + action->get_allocated_height(), height) << height;
    // The sheet's top (handle above the scroller) stays at or below a fifth of the window.
    EXPECT_GE(scrollTop, height / 5) << height;
    // On the tall window the body takes the room there is rather than a fixed box.
    if (height == 1000) {
      EXPECT_GT(scroller->get_allocated_height(), 560);
    }
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("detail-body") == nullptr; }));
  }
  t.resize(420, 820);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol + " alert"); }));

  // Desktop: three panes; the first entry is shown in the detail pane with its action. At
  // 900 px the window is below the desktop layout and shows the phone inbox.
  for (auto [w, dark] : {std::pair{1280, false}, {1280, true}, {900, true}, {900, false}}) {
    t.setDark(dark);
    t.resize(w, 820);
    const std::string row = (w >= 960 ? "desk-notification:" : "notification:") + firedId;
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(row) != nullptr; })) << w;
    t.settle();
    t.screenshot("inbox-desk-" + std::to_string(w) + (dark ? "-dark" : "-light"));
  }
  t.resize(1280, 820);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("View " + symbol); }));
  EXPECT_TRUE(t.hasText("Watchlist alert"));
  EXPECT_TRUE(t.hasText("All notifications"));
  // The alert names its stock: the detail pane carries the stock's live quote.
  EXPECT_NE(t.find("desk-detail-quote"), nullptr);
  // The list keeps 0.42 of the body (320 to 440 px), whichever notification is selected.
  auto listAndBody = [&t]() -> std::pair<int, int> {
    Gtk::Widget* w = t.findText("All notifications");
    while (w != nullptr && w->get_parent() != nullptr &&
           dynamic_cast<DeskListPanes*>(w->get_parent()) == nullptr) {
      w = w->get_parent();
    }
    if (w == nullptr || w->get_parent() == nullptr) return {0, 0};
    return {w->get_allocated_width(), w->get_parent()->get_allocated_width()};
  };
  const auto [listWidth, bodyWidth] = listAndBody();
  EXPECT_EQ(listWidth, std::clamp(static_cast<int>(0.42 * bodyWidth), 320, 440));

  // Arrow Down selects the next entry; the shell's focus request selects one and is cleared.
  const std::string second = inbox.notifications.at(1).id;
  t.key(GDK_KEY_Down);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("View " + symbol); }));
  t.settle();
  EXPECT_EQ(listAndBody().first, listWidth);
  t.container().notifier(deskNotificationFocusProvider).set(firedId);
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("View " + symbol) && !t.container().read(deskNotificationFocusProvider);
  }));
  (void)second;

  // Walking down the list keeps the selected row in view, and the day of the rows at the top
  // stays pinned over the list once its own heading has scrolled away.
  EXPECT_EQ(t.find("desk-pinned-day"), nullptr);
  std::vector<std::string> order;
  for (const auto& [day, group] :
       groupNotificationsByDay(inbox.notifications, DateTime::now().microsecondsSinceEpoch)) {
    for (const auto& n : group) order.push_back(n.id);
  }
  const std::size_t steps = std::min<std::size_t>(order.size() - 1, 20);
  for (std::size_t i = 0; i < steps; ++i) {
    t.key(GDK_KEY_Down);
    t.pump();
  }
  t.settle();
  Gtk::Widget* selectedRow = t.find("desk-notification:" + order[steps]);
  ASSERT_NE(selectedRow, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
      selectedRow->get_ancestor(Gtk::ScrolledWindow::get_type()));
  ASSERT_NE(scroller, nullptr);
  ASSERT_GT(scroller->get_vadjustment()->get_value(), 0);
  int x = 0, y = 0;
  ASSERT_TRUE(selectedRow->translate_coordinates(*scroller, 0, 0, x, y));
  EXPECT_GE(y, 0);
  EXPECT_LE(y + selectedRow->get_allocated_height(),
            scroller->get_vadjustment()->get_page_size() + 1);
  Gtk::Widget* pinned = t.find("desk-pinned-day");
  ASSERT_NE(pinned, nullptr);
  auto labels = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::Label*>(w) != nullptr && w->is_ancestor(*pinned);
  });
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_FALSE(static_cast<Gtk::Label*>(labels[0])->get_text().empty());
  t.screenshot("inbox-desk-scrolled-1280-light");
}

}  // namespace
}  // namespace veltaro
