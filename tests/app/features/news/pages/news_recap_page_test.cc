// The top-news recap on a fake clock against the sample backend, in both layouts.
#include "app/features/news/pages/news_recap_page.h"

#include "app/core/ui/look_fade.h"

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/page_host.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/news/pages/news_web_view.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// A digest of the backend's first three headlines, the second cut short, and one it never ran.
std::string digestOf(const std::vector<NewsModel>& news) {
  return "1. " + news[0].title + "\n2) " + news[1].title.substr(0, 12) + "...\n3. " +
         news[2].title + "\n4. Regulator reviews margin lending\nOpen the app for more.";
}

TEST(NewsRecapPageTest, PlaysADigestOnAFakeClockInBothLayouts) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("recap-user", backend.idTokenKey()));
  std::vector<NewsModel> news;
  {
    ProviderContainer probe({veltaroApiClientProvider.overrideWithValue(client)});
    auto sub = probe.listen(newsProvider(NewsQuery{}), [](const NewsListState&) {});
    ASSERT_TRUE(
        test::pumpUntil([&] { return probe.read(newsProvider(NewsQuery{})).hasData(); }, 20000));
    news = *probe.read(newsProvider(NewsQuery{})).value();
  }
  const NewsRecapRequest request{digestOf(news), DateTime::now()};

  for (bool dark : {true, false}) {
    test::UiTester t({.width = 420, .height = 820, .dark = dark});
    auto page = std::make_unique<NewsRecapPage>(request, "notification");
    NewsRecapPage* recap = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    ASSERT_TRUE(t.pumpUntil([&] { return recap->player().started(); }, 20000));
    const auto& top = recap->player().sessions()[0].stories;
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[1].news.id, news[1].id);  // the cut headline found its story
    EXPECT_EQ(top[3].news.id, "digest#3");
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("#1"); }));

    // The phone player first teaches its gestures; nothing runs meanwhile.
    if (recap->player().showGuide()) {
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap to skip"); }));
      if (dark) t.screenshot("news-recap-guide-phone-dark");
      EXPECT_FALSE(recap->player().running());
      ASSERT_TRUE(t.tap("Next"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Start reading"); }));
      ASSERT_TRUE(t.tap("Start reading"));
      ASSERT_TRUE(t.pumpUntil([&] { return !recap->player().showGuide(); }));
    }
    // The first story (a picture at most 1.5 s away) runs, then hands over to the next.
    t.advance(1500ms);
    ASSERT_TRUE(recap->player().running());
    t.advance(recap->player().duration());
    EXPECT_EQ(recap->player().index(), 1u);
    t.settle();
    t.screenshot(std::string("news-recap-phone-") + (dark ? "dark" : "light"));

    // The desktop: rail and frame; keys go back and forth, space pauses.
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot("news-recap-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
    t.resize(1280, 800);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top stories"); }));
    t.key(GDK_KEY_Left);
    EXPECT_EQ(recap->player().index(), 0u);
    // At the very first story there is no way back: the arrow is gone and takes no click.
    EXPECT_TRUE(t.pumpUntil([&] { return t.find("Previous") == nullptr && t.find("Next"); }));
    t.key(GDK_KEY_space);
    EXPECT_TRUE(recap->player().holding());
    t.key(GDK_KEY_space);
    EXPECT_FALSE(recap->player().holding());
    // A held space repeats its press: the hold toggles once, not on every repeat.
    for (int i = 0; i < 3; ++i) t.keyDown(GDK_KEY_space);
    EXPECT_TRUE(recap->player().holding());
    t.keyUp(GDK_KEY_space);
    t.key(GDK_KEY_space);
    EXPECT_FALSE(recap->player().holding());
    for (int i = 0; i < 4; ++i) t.key(GDK_KEY_Right);
    ASSERT_TRUE(recap->player().done());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You've seen the top 4 stories."); }));
    EXPECT_TRUE(t.find("Previous") != nullptr && t.find("Next") == nullptr);
    t.settle();
    t.screenshot(std::string("news-recap-end-1280-") + (dark ? "dark" : "light"));
    // More news continues with stories the digest did not name.
    ASSERT_TRUE(t.tap("More news"));
    ASSERT_TRUE(t.pumpUntil([&] { return recap->player().sessions().size() == 2; }, 20000));
    EXPECT_EQ(recap->player().session(), 1u);
  }
}

// A pointer event on the story frame (found afresh: a hold rebuilds it), at x, y inside it.
void pointer(test::UiTester& t, GdkEventType type, double x, double y, std::uint32_t time) {
  Gtk::Widget* frame = t.find("recap-frame");
  ASSERT_NE(frame, nullptr);
  GdkEvent* e = gdk_event_new(type);
  e->any.window = GDK_WINDOW(g_object_ref(frame->get_window()->gobj()));
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.x = e->motion.x_root = x;
    e->motion.y = e->motion.y_root = y;
    e->motion.time = time;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.button = 1;
    e->button.x = e->button.x_root = x;
    e->button.y = e->button.y_root = y;
    e->button.time = time;
  }
  gtk_widget_event(frame->gobj(), e);
  gdk_event_free(e);
  t.pump();
}

// The phone player's gestures: a swipe to the right reads a story with a link (in the reader
// over the recap, the story waiting until it closes), a fling to the left skips, a story without
// a link barely moves, taps split at 30 % of the width, and a hold pauses until it ends without
// skipping the story.
TEST(NewsRecapPageTest, TheStoryCardSwipesTapsAndHolds) {
  test::ScriptedServer server;
  server.set("GET /api/news", {200, R"({"items": [
               {"id": "a", "title": "Alpha story", "url": "https://example.com/a",
                "source": "sharesansar", "publishedAt": "2026-12-19T08:00:00Z"},
               {"id": "b", "title": "Beta story", "source": "sharesansar",
                "publishedAt": "2026-12-19T08:00:00Z"}]})"});
  test::UiTester t({.width = 420, .height = 820, .dark = true});
  auto page = std::make_unique<NewsRecapPage>(
      NewsRecapRequest{"1. Alpha story\n2. Beta story", DateTime::now()}, "notification");
  NewsRecapPage* recap = page.get();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return recap->player().started(); }, 20000));
  recap->player().setGuide(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alpha story"); }));
  ASSERT_TRUE(recap->player().running());

  // Right past the read distance: armed, read on release; the story waits meanwhile.
  pointer(t, GDK_BUTTON_PRESS, 150, 400, 1000);
  pointer(t, GDK_MOTION_NOTIFY, 180, 402, 1010);
  EXPECT_TRUE(recap->player().holding());
  EXPECT_TRUE(t.hasText("Read story"));
  // The badge and its line fade in with the drag (30 of the 96 px read distance).
  ASSERT_NE(t.find("recap-grow"), nullptr);
  EXPECT_NEAR(t.find("recap-grow")->get_opacity(), 30.0 / 96, 0.01);
  pointer(t, GDK_MOTION_NOTIFY, 250, 402, 1100);
  EXPECT_TRUE(t.hasText("Let go to read"));
  // The badge turns to its armed look over 160 ms, the move carried across the layer's
  // rebuilds as the card goes on moving.
  auto badge = [&t]() -> ui::LookFade* {
    Gtk::Widget* grow = t.find("recap-grow");
    auto all = t.findAll([grow](Gtk::Widget* w) {
      return grow != nullptr && dynamic_cast<ui::LookFade*>(w) != nullptr && w->is_ancestor(*grow);
    });
    return all.empty() ? nullptr : dynamic_cast<ui::LookFade*>(all.back());
  };
  ASSERT_NE(badge(), nullptr);
  EXPECT_LT(badge()->share(), 1.0);
  pointer(t, GDK_MOTION_NOTIFY, 254, 402, 1104);
  ASSERT_NE(badge(), nullptr);
  EXPECT_LT(badge()->share(), 1.0);
  EXPECT_TRUE(t.pumpUntil([&] { return badge() != nullptr && badge()->share() == 1.0; }, 3000));
  t.screenshot("news-recap-swipe-armed-dark");
  pointer(t, GDK_BUTTON_RELEASE, 250, 402, 1110);
  EXPECT_TRUE(recap->player().hasRead());
  EXPECT_FALSE(recap->player().holding());
  EXPECT_EQ(recap->player().index(), 0u);
  // The article opens in the reader over the recap, and the story waits until it is closed.
  if (NewsWebView::available()) {
    auto* reader = dynamic_cast<NewsWebView*>(t.host()->top());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->url(), "https://example.com/a");
    EXPECT_TRUE(recap->player().reading());
    EXPECT_FALSE(recap->player().running());
    t.host()->pop();
    ASSERT_TRUE(t.pumpUntil([&] { return t.host()->top() == recap && t.find("recap-frame"); }));
    EXPECT_FALSE(recap->player().reading());
    EXPECT_TRUE(recap->player().running());
  }

  // A fast fling to the left skips to the next story.
  pointer(t, GDK_BUTTON_PRESS, 300, 400, 2000);
  pointer(t, GDK_MOTION_NOTIFY, 290, 400, 2010);
  pointer(t, GDK_MOTION_NOTIFY, 250, 400, 2050);
  pointer(t, GDK_BUTTON_RELEASE, 250, 400, 2055);
  ASSERT_EQ(recap->player().index(), 1u);

  // Without a link the card never arms, and a slow release only springs back.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Beta story"); }));
  pointer(t, GDK_BUTTON_PRESS, 50, 400, 3000);
  pointer(t, GDK_MOTION_NOTIFY, 70, 400, 3100);
  pointer(t, GDK_MOTION_NOTIFY, 390, 400, 3900);
  EXPECT_FALSE(t.hasText("Let go to read"));
  pointer(t, GDK_BUTTON_RELEASE, 390, 400, 4500);
  EXPECT_EQ(recap->player().index(), 1u);

  // Taps: the left 30 % goes back, the rest goes on.
  pointer(t, GDK_BUTTON_PRESS, 125, 400, 5000);
  pointer(t, GDK_BUTTON_RELEASE, 125, 400, 5010);
  EXPECT_EQ(recap->player().index(), 0u);
  pointer(t, GDK_BUTTON_PRESS, 126, 400, 5100);
  pointer(t, GDK_BUTTON_RELEASE, 126, 400, 5110);
  EXPECT_EQ(recap->player().index(), 1u);

  // A hold pauses the story; letting go carries on with the same story.
  pointer(t, GDK_BUTTON_PRESS, 300, 400, 6000);
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(recap->player().holding());
  EXPECT_FALSE(recap->player().running());
  pointer(t, GDK_BUTTON_RELEASE, 300, 400, 6500);
  EXPECT_FALSE(recap->player().holding());
  EXPECT_EQ(recap->player().index(), 1u);
  EXPECT_TRUE(recap->player().running());
}

// A card let go short of the read distance springs back; a drag that catches it on its way
// moves it on from where it stands, and a hold leaves the spring running to rest.
TEST(NewsRecapPageTest, ACardCaughtOnItsWayBackMovesOnFromWhereItStands) {
  test::ScriptedServer server;
  server.set("GET /api/news", {200, R"({"items": [
               {"id": "a", "title": "Alpha story", "url": "https://example.com/a",
                "source": "sharesansar", "publishedAt": "2026-12-19T08:00:00Z"}]})"});
  test::UiTester t({.width = 420, .height = 820, .dark = true});
  test::ManualAnimations time(t);
  auto page = std::make_unique<NewsRecapPage>(NewsRecapRequest{"1. Alpha story", DateTime::now()},
                                              "notification");
  NewsRecapPage* recap = page.get();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return recap->player().started(); }, 20000));
  recap->player().setGuide(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alpha story"); }));
  // The read layer shows as far as the card has moved (of the 96 px read distance).
  auto reveal = [&t] {
    Gtk::Widget* grow = t.find("recap-grow");
    return grow != nullptr ? grow->get_opacity() : 0.0;
  };

  pointer(t, GDK_BUTTON_PRESS, 150, 400, 1000);
  pointer(t, GDK_MOTION_NOTIFY, 180, 402, 1010);
  pointer(t, GDK_MOTION_NOTIFY, 210, 402, 1500);
  EXPECT_NEAR(reveal(), 60.0 / 96, 0.01);
  pointer(t, GDK_BUTTON_RELEASE, 210, 402, 2000);
  EXPECT_FALSE(recap->player().hasRead());

  // Caught before the spring has moved it, 15 px more take it to 75.
  pointer(t, GDK_BUTTON_PRESS, 150, 400, 2100);
  pointer(t, GDK_MOTION_NOTIFY, 165, 400, 2110);
  EXPECT_NEAR(reveal(), 75.0 / 96, 0.01);
  pointer(t, GDK_MOTION_NOTIFY, 165, 400, 2500);
  pointer(t, GDK_BUTTON_RELEASE, 165, 400, 2600);
  EXPECT_FALSE(recap->player().hasRead());

  // A hold on the way back does not stop the spring: once let go the card comes to rest.
  pointer(t, GDK_BUTTON_PRESS, 300, 400, 3000);
  t.advance(std::chrono::milliseconds(400));
  pointer(t, GDK_BUTTON_RELEASE, 300, 400, 3500);
  time.advance(0);
  time.advance(400);
  EXPECT_NEAR(reveal(), 0, 0.01);
  EXPECT_EQ(recap->player().index(), 0u);
}

TEST(NewsRecapPageTest, TheGuidesStepsCrossFade) {
  test::ScriptedServer server;
  server.set("GET /api/news", {200, R"({"items": [
               {"id": "a", "title": "Alpha story", "url": "https://example.com/a",
                "source": "sharesansar", "publishedAt": "2026-12-19T08:00:00Z"}]})"});
  test::UiTester t({.width = 420, .height = 820, .dark = true});
  auto page = std::make_unique<NewsRecapPage>(NewsRecapRequest{"1. Alpha story", DateTime::now()},
                                              "notification");
  NewsRecapPage* recap = page.get();
  t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return recap->player().started(); }, 20000));
  recap->player().setGuide(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Tap to skip"); }));
  auto fading = [&] {
    auto* step = dynamic_cast<ui::AnimatedSwitch*>(t.find("recap-guide-step"));
    return step != nullptr && step->animating();
  };
  EXPECT_FALSE(fading());
  {
    test::ManualAnimations frames(t);
    ASSERT_TRUE(t.tap("Next"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Swipe right"); }));
    frames.advance(0);
    frames.advance(120);
    EXPECT_TRUE(fading());
    t.screenshot("news-recap-guide-step-change-dark");
    frames.advance(110);
    EXPECT_TRUE(fading());
    frames.advance(30);
    EXPECT_FALSE(fading());
  }
  EXPECT_TRUE(t.hasText("Start reading"));
}

TEST(NewsRecapPageTest, AFailedLoadOffersToTryAgain) {
  test::ScriptedServer server;
  server.set("GET /api/news", {503, "{}"});
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<NewsRecapPage>(NewsRecapRequest{"1. A", std::nullopt}, "news_page"),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load top news"); }, 20000));
  server.set("GET /api/news", {200, R"({"items": []})"});
  ASSERT_TRUE(t.tap("Try again"));
  // The lone headline matches nothing: it plays as a story of its own.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("#1"); }, 20000));
}

}  // namespace
}  // namespace veltaro
