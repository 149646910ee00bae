#include "app/shell/desktop/widgets/desk_notification_host.h"

#include <gtest/gtest.h>
#include <gtkmm/bin.h>

#include <algorithm>
#include <deque>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/features/auth/utils/logout_flow.h"
#include "app/features/notifications/notifiers/desk_notification_focus.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/manual_timers.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

class HostPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    host = Gtk::make_managed<DeskNotificationHost>(ctx.container(), *ui::text("content"));
    host->show();
    return host;
  }
  DeskNotificationHost* host = nullptr;
};

// A banner host over a scripted inbox; the first poll (an empty inbox) sets what was seen, so
// every later notification is an arrival.
class BannerHostTest : public ::testing::Test {
 protected:
  BannerHostTest() : tester({.width = 1280, .height = 800, .dark = false}) {
    auto page = std::make_unique<HostPage>();
    host = page.get();
    replies.push_back({});
    tester.mountPage(
        std::move(page),
        {deskPollClockProvider.overrideWithValue(
             DeskPollClock{timers, [] { return Clock::now(); }}),
         deskPrefsProvider.overrideWithValue(std::make_shared<MemoryDeskPrefs>()),
         deskNotificationsUserProvider.overrideWithValue(DeskUserIdFn([this] { return uid; })),
         deskNotificationsFetchProvider.overrideWithValue(DeskNotificationsFetch(
             [this](LifetimeToken, std::function<void(Outcome<NotificationPage>)> done) {
               fetchedAs.push_back(uid.value_or(""));
               auto page = replies.empty() ? std::vector<AppNotification>{} : replies.front();
               if (!replies.empty()) replies.pop_front();
               done(Outcome<NotificationPage>::success(NotificationPage{page, std::nullopt}));
             }))});
    poll();
  }

  void poll() {
    timers->fireAll();
    tester.pump();
  }
  // A notification made `ago` before now.
  AppNotification item(const std::string& id, const std::string& title, std::chrono::seconds ago) {
    AppNotification n;
    n.id = id;
    n.title = title;
    n.body = "  Price   crossed\n your target ";
    n.createdAt = DateTime::fromMicros(std::chrono::duration_cast<std::chrono::microseconds>(
                                           (Clock::now() - ago).time_since_epoch())
                                           .count(),
                                       true);
    return n;
  }
  std::vector<Gtk::Widget*> motions() {
    return tester.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-banner-motion"; });
  }

  test::UiTester tester;
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  std::deque<std::vector<AppNotification>> replies;
  std::optional<std::string> uid = "u1";
  std::vector<std::string> fetchedAs;
  HostPage* host = nullptr;
};

TEST_F(BannerHostTest, BannersSlideInWithTheLogoAndTheOldestLeavesBeyondThree) {
  {
    test::ManualAnimations time(tester);
    replies.push_back({item("n4", "Fourth", 1s), item("n3", "Third", 2s), item("n2", "Second", 3s),
                       item("n1", "First", 4s)});
    poll();
    // The three newest, the newest on top; part-way in, each slot has not yet grown to its card.
    ASSERT_EQ(host->host->liveBannerCount(), 3u);
    const auto moving = motions();
    ASSERT_EQ(moving.size(), 3u);
    EXPECT_FALSE(tester.hasText("First"));
    Gtk::Widget* card = tester.find("desk-banner");
    ASSERT_NE(card, nullptr);
    time.advance(60);
    EXPECT_GT(moving[0]->get_allocated_height(), 1);
    EXPECT_LT(moving[0]->get_allocated_height(), card->get_allocated_height());
  }
  EXPECT_TRUE(tester.hasText("Fourth"));
  EXPECT_TRUE(tester.hasText("Price crossed your target"));
  EXPECT_TRUE(tester.hasText("now"));
  EXPECT_EQ(
      tester
          .findAll([](Gtk::Widget* w) { return w->get_name() == "assets/images/veltaro_logo.png"; })
          .size(),
      3u);

  // One more arrival (the banners above are still up: no time has passed): it goes on top and
  // grows to its full card; the oldest of the three leaves, then is gone.
  replies.push_back({item("n5", "Fifth", 0s), item("n4", "Fourth", 1s)});
  poll();
  EXPECT_EQ(host->host->liveBannerCount(), 3u);
  ASSERT_TRUE(tester.pumpUntil([&] { return motions().size() == 3u; }));
  EXPECT_TRUE(tester.hasText("Fifth"));
  EXPECT_FALSE(tester.hasText("Second"));
  auto* top = static_cast<Gtk::Bin*>(motions().front());
  EXPECT_TRUE(tester.pumpUntil([&] {
    return top->get_allocated_height() > 1 &&
           top->get_allocated_height() == top->get_child()->get_allocated_height();
  }));
  tester.screenshot("desk_banners");

  // Each banner stays its 6 s from when it came, however long the steps above took.
  tester.advance(5999ms);
  EXPECT_EQ(host->host->liveBannerCount(), 3u);
  tester.advance(1ms);
  EXPECT_EQ(host->host->liveBannerCount(), 0u);
}

TEST_F(BannerHostTest, SignOutAndSignInStartTheBadgeOverForTheNewAccount) {
  replies.push_back({item("a2", "First account two", 1s), item("a1", "First account one", 2s)});
  poll();
  ProviderContainer& container = tester.container();
  ASSERT_EQ(container.read(deskUnreadNotificationsProvider), 2);
  ASSERT_EQ(host->host->liveBannerCount(), 2u);

  // Sign-out: the first account's count and banners go at once, not at the next poll.
  uid.reset();
  resetPerUserProviders(container);
  tester.pump();
  EXPECT_EQ(container.read(deskUnreadNotificationsProvider), 0);
  EXPECT_EQ(host->host->liveBannerCount(), 0u);
  poll();

  // Another account signs in: the host's new poller asks for its inbox at once and counts only it.
  fetchedAs.clear();
  uid = "u2";
  resetPerUserProviders(container);
  replies = {{item("b1", "Second account", 1s)}};
  poll();
  EXPECT_EQ(fetchedAs, std::vector<std::string>{"u2"});
  EXPECT_EQ(container.read(deskUnreadNotificationsProvider), 1);
  replies = {{item("b2", "Second account again", 0s), item("b1", "Second account", 1s)}};
  poll();
  EXPECT_EQ(fetchedAs, (std::vector<std::string>{"u2", "u2"}));
  EXPECT_EQ(container.read(deskUnreadNotificationsProvider), 2);
  EXPECT_TRUE(tester.pumpUntil([&] { return tester.hasText("Second account again"); }));
  EXPECT_FALSE(tester.hasText("First account two"));
}

// The real pointer over a banner shows its close button and holds the banner up; moving onto
// the button keeps both, leaving re-arms the banner's 3 s, and a click on the button dismisses
// the banner without opening it.
TEST_F(BannerHostTest, ThePointerOnTheCloseButtonKeepsItAndItsClickDismisses) {
  replies.push_back({item("c1", "Close me", 1s)});
  poll();
  ASSERT_TRUE(tester.pumpUntil([&] {
    auto m = motions();
    return m.size() == 1u && m.front()->get_allocated_height() > 40;
  }));
  tester.settle();
  Gtk::Widget* card = tester.find("desk-banner");
  ASSERT_NE(card, nullptr);
  test::ServerPointer pointer(tester);
  pointer.moveOnto(card);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.find("desk-banner-close") != nullptr; }));
  Gtk::Widget* close = tester.find("desk-banner-close");
  int hides = 0;
  close->signal_hide().connect([&] { ++hides; });
  // Onto the close button, which overlaps the card's top-left corner: the banner stays hovered
  // (its button does not blink out under the pointer and back).
  pointer.moveOnto(close);
  tester.settle();
  EXPECT_FALSE(tester.pumpUntil([&] { return hides > 0; }, 400));
  EXPECT_TRUE(close->get_visible());
  tester.advance(10s);
  EXPECT_EQ(host->host->liveBannerCount(), 1u);

  // Away from the banner: the button goes and the banner leaves 3 s later, unless the pointer
  // comes back first.
  pointer.moveOnto(card, std::pair{-40, card->get_allocated_height() / 2});
  ASSERT_TRUE(tester.pumpUntil([&] { return !close->get_visible(); }));
  tester.advance(2900ms);
  EXPECT_EQ(host->host->liveBannerCount(), 1u);
  pointer.moveOnto(card);
  ASSERT_TRUE(tester.pumpUntil([&] { return close->get_visible(); }));
  tester.advance(10s);
  EXPECT_EQ(host->host->liveBannerCount(), 1u);
  pointer.moveOnto(close);
  tester.settle();
  tester.click(close);
  EXPECT_EQ(host->host->liveBannerCount(), 0u);
  EXPECT_FALSE(tester.container().read(deskNotificationFocusProvider).has_value());
}

}  // namespace
}  // namespace veltaro
