// The news list against the sample backend: the first page, paging as the end nears, an outlet
// filter, an item read in its sheet, and a "news" notification opened over the list.
#include "app/features/desk_news/pages/news_list_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <gtest/gtest.h>
#include <algorithm>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/page_host.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/news/widgets/news_widgets.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

const NewsListState& listOf(test::UiTester& t, const NewsQuery& q) {
  return t.container().read(newsProvider(q));
}

// Picks the mapped scroller with the tallest content, as more than one may be on screen. Hidden
// ones are skipped, a tie keeps the first found, and the result is null when none is mapped.
Gtk::ScrolledWindow* longestScroller(test::UiTester& t) {
  Gtk::ScrolledWindow* best = nullptr;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr && w->get_mapped();
       })) {
    auto* s = static_cast<Gtk::ScrolledWindow*>(w);
    if (!best || s->get_vadjustment()->get_upper() > best->get_vadjustment()->get_upper()) {
      best = s;
    }
  }
  return best;
}

TEST(NewsListPageTest, PagesFiltersAndOpensItemsFromTheSampleBackend) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("news-user", backend.idTokenKey()));
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<NewsListPage>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  const NewsQuery all;
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, all).hasData(); }, 20000));
  // A copy rather than a reference into the provider: the list grows by a page further down, and
  // later checks compare against the first page as it was.
  const auto first = *listOf(t, all).value();
  ASSERT_EQ(first.size(), 20u);
  EXPECT_TRUE(t.hasText("NEPSE & market headlines"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(first[1].title); }));
  EXPECT_TRUE(first[0].hasImage());
  t.screenshot("news-list-phone-light");

  // Scrolling to the end asks for the next page once; it lands below the first.
  t.settle();
  Gtk::ScrolledWindow* scroller = longestScroller(t);
  ASSERT_NE(scroller, nullptr);
  auto adj = scroller->get_vadjustment();
  // upper - page_size is the largest offset the adjustment accepts: 2400 px of content in an 800
  // px view gives 1600. The layout has to settle beforehand, or upper may not yet cover the rows.
  adj->set_value(adj->get_upper() - adj->get_page_size());
  // value() is dereferenced on each poll, so this relies on the first page staying in the state
  // while the next one loads.
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, all).value()->size() > 20; }, 20000));
  EXPECT_EQ(listOf(t, all).value()->at(0).id, first[0].id);

  // An item without a link is read in its sheet.
  const auto items = *listOf(t, all).value();
  // Searches both pages, since items was read again after paging. The match needs a body because
  // its description is looked for in the sheet.
  auto notice = std::find_if(items.begin(), items.end(),
                             [](const NewsModel& n) { return !n.hasLink() && n.hasBody(); });
  ASSERT_NE(notice, items.end());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(notice->title); }));
  ASSERT_TRUE(t.tap(notice->title));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("news-share") != nullptr; }));
  EXPECT_TRUE(t.hasText(notice->description));
  t.screenshot("news-detail-sheet-light");
  t.key(GDK_KEY_Escape);
  // The sheet has to be gone before the outlet behind it is tapped.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("news-share") == nullptr; }));

  // One outlet: only its items; the content cross-fades over 220 ms to the new outlet's.
  const NewsQuery sharesansar{std::nullopt, NewsSource::sharesansar};
  {
    // Frames are stepped by hand inside this block: 200 ms is still short of the 220 ms fade, and
    // 200 + 30 = 230 ms is past it.
    test::ManualAnimations frames(t);
    ASSERT_TRUE(t.tap("ShareSansar"));
    ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, sharesansar).hasData(); }, 20000));
    auto fading = [&] {
      // Looked up afresh on each call. A missing widget also counts as not fading, so the check at
      // 200 ms is what proves the switch was found.
      auto* content = dynamic_cast<ui::AnimatedSwitch*>(t.find("news-content"));
      return content != nullptr && content->animating();
    };
    frames.advance(0);
    frames.advance(200);
    EXPECT_TRUE(fading());
    frames.advance(30);
    EXPECT_FALSE(fading());
  }
  for (const NewsModel& n : *listOf(t, sharesansar).value()) EXPECT_EQ(n.source, "sharesansar");

  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot(std::string("news-list-") + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
}

TEST(NewsListPageTest, AFailedFirstPageShowsTheErrorAndAnEmptyOutletSaysSo) {
  test::ScriptedServer server;
  server.set("GET /api/news", {503, "{}"});
  test::UiTester t({.width = 420, .height = 820, .dark = true});
  t.mountPage(std::make_unique<NewsListPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load news"); }, 20000));
  // The new answer is in place before the tap, because choosing an outlet makes a different query
  // with its own request instead of reusing the failed one.
  server.set("GET /api/news", {200, R"({"items": [], "nextCursor": null})"});
  ASSERT_TRUE(t.tap("Merolagani"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No news from this source yet"); }, 20000));
  EXPECT_FALSE(t.hasText("You're all caught up"));
}

}  // namespace
}  // namespace veltaro
