#include "app/features/news/recap/recap_player.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1'800'000'000LL * 1'000'000;

NewsModel item(const std::string& id, std::size_t titleLength, bool picture = false,
               bool link = true) {
  NewsModel n;
  n.id = id;
  n.title = std::string(titleLength, 'x');
  if (link) n.url = "https://news.example/" + id;
  if (picture) n.imageUrl = "http://127.0.0.1/p.svg";
  n.publishedAt = DateTime::fromMicros(kNow - 3'600'000'000LL, true);
  return n;
}

struct Fixture {
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  RecapPlayer player{clock};
  std::vector<std::string> events;
  Fixture() {
    player.log = [this](const std::string& e, const nlohmann::json&) { events.push_back(e); };
    player.wallNow = [] { return kNow; };
  }
  void start(std::vector<NewsModel> top, std::vector<NewsModel> pool = {},
             std::optional<std::string> cursor = std::nullopt) {
    NewsRecap recap;
    for (std::size_t i = 0; i < top.size(); ++i) recap.stories.push_back({top[i], int(i) + 1});
    recap.news = std::move(pool);
    recap.nextCursor = std::move(cursor);
    player.start(recap, "news_page", false);
  }
};

TEST(RecapPlayerTest, StoriesRunOnTheirTimerWaitForPicturesAndPause) {
  Fixture f;
  f.start({item("a", 10), item("b", 60, true), item("c", 120)});
  EXPECT_EQ(f.events, std::vector<std::string>{"news_recap_opened"});
  EXPECT_TRUE(f.player.running());  // no picture: at once
  EXPECT_EQ(f.player.duration(), 6000ms);
  f.clock->advance(3000ms);
  EXPECT_DOUBLE_EQ(f.player.progress(), 0.5);

  // Holding stops the bar where it is; letting go goes on from there.
  f.player.setHolding(true);
  f.clock->advance(10'000ms);
  EXPECT_DOUBLE_EQ(f.player.progress(), 0.5);
  f.player.setHolding(false);
  f.clock->advance(2999ms);
  EXPECT_EQ(f.player.index(), 0u);
  f.clock->advance(1ms);
  ASSERT_EQ(f.player.index(), 1u);

  // A story with a picture waits for it, at most 1.5 s; a stale ready is ignored.
  EXPECT_EQ(f.player.duration(), 7200ms);
  EXPECT_FALSE(f.player.running());
  f.player.begin("https://news.example/a");
  EXPECT_FALSE(f.player.running());
  f.clock->advance(1500ms);
  EXPECT_TRUE(f.player.running());

  // A window in the background stops the timer too.
  f.player.setAppPaused(true);
  f.clock->advance(20'000ms);
  EXPECT_EQ(f.player.index(), 1u);
  f.player.setAppPaused(false);
  f.clock->advance(7200ms);
  EXPECT_EQ(f.player.index(), 2u);
  EXPECT_EQ(f.player.duration(), 9000ms);
  f.clock->advance(9000ms);
  EXPECT_TRUE(f.player.done());
  EXPECT_EQ(f.events.back(), "news_recap_completed");
}

// Each story fetches the pictures of the next two of its session ahead, skipping stories
// without one (a blank address is none).
TEST(RecapPlayerTest, ThePicturesOfTheNextTwoStoriesAreFetchedAhead) {
  Fixture f;
  std::vector<std::string> fetched;
  f.player.precache = [&](const std::string& address) { fetched.push_back(address); };
  auto pictured = [](const std::string& id) {
    NewsModel n = item(id, 10, true);
    n.imageUrl = "http://127.0.0.1/" + id + ".png";
    return n;
  };
  NewsModel blank = item("c", 10);
  blank.imageUrl = "  ";
  f.start({item("a", 10), pictured("b"), blank, pictured("d"), pictured("e")});
  EXPECT_EQ(fetched, std::vector<std::string>{"http://127.0.0.1/b.png"});
  fetched.clear();
  f.player.next();
  EXPECT_EQ(fetched, (std::vector<std::string>{"http://127.0.0.1/d.png"}));
  fetched.clear();
  f.player.next();
  EXPECT_EQ(fetched,
            (std::vector<std::string>{"http://127.0.0.1/d.png", "http://127.0.0.1/e.png"}));
  fetched.clear();
  f.player.goTo(0, 4);  // the last story: nothing after it
  EXPECT_TRUE(fetched.empty());
}

TEST(RecapPlayerTest, BackAndForthAcrossTheEndOfASession) {
  Fixture f;
  f.start({item("a", 10), item("b", 10)});
  f.player.prev();  // the first story starts again
  EXPECT_EQ(f.player.index(), 0u);
  f.player.next();
  f.player.next();
  EXPECT_TRUE(f.player.done());
  f.player.next();  // nothing past the end card
  EXPECT_TRUE(f.player.done());
  f.player.prev();
  EXPECT_FALSE(f.player.done());
  EXPECT_EQ(f.player.index(), 1u);
  EXPECT_DOUBLE_EQ(f.player.progress(), 0.0);
}

TEST(RecapPlayerTest, ContinueFetchesWhenFewAreLeftAndNeverRepeatsAStory) {
  Fixture f;
  std::vector<std::string> asked;
  std::function<void(Outcome<NewsListResult>)> pending;
  f.player.fetch = [&](const std::string& cursor, auto done) {
    asked.push_back(cursor);
    pending = done;
  };
  // The pool holds a top story again and three unseen items.
  f.start({item("a", 10)},
          {item("a", 10), item("p1", 20), item("p2", 20), item("p3", 20, false, false)}, "c1");
  f.player.next();
  ASSERT_TRUE(f.player.done());
  EXPECT_TRUE(f.player.hasMore());

  f.player.continueWatching();
  ASSERT_EQ(asked, std::vector<std::string>{"c1"});
  EXPECT_TRUE(f.player.loadingMore());
  f.player.continueWatching();  // one fetch at a time
  EXPECT_EQ(asked.size(), 1u);
  NewsListResult more;
  more.items = {item("a", 20), item("q1", 20), item("q2", 0)};  // a top story and a blank title
  pending(Outcome<NewsListResult>::success(more));
  EXPECT_FALSE(f.player.loadingMore());
  ASSERT_EQ(f.player.sessions().size(), 2u);
  const RecapSession& s = f.player.sessions()[1];
  EXPECT_EQ(s.title, "More news today");
  std::vector<std::string> ids;
  for (const auto& st : s.stories) {
    ids.push_back(st.news.id);
    EXPECT_EQ(st.rank, 0);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2", "p3", "q1"}));
  EXPECT_EQ(f.player.session(), 1u);
  EXPECT_EQ(f.events.back(), "news_recap_continue");

  // Nothing left and no cursor: no new session, and no continue offered.
  f.player.goTo(1, 3);
  f.player.next();
  f.player.continueWatching();
  EXPECT_EQ(f.player.sessions().size(), 2u);
  EXPECT_FALSE(f.player.hasMore());
}

TEST(RecapPlayerTest, OnlyStoriesWithAWebAddressOpen) {
  Fixture f;
  NewsModel odd = item("b", 10);
  odd.url = "javascript:alert(1)";
  f.start({item("a", 10, false, false), odd, item("c", 10)});
  EXPECT_FALSE(f.player.openStory());
  f.player.next();
  EXPECT_FALSE(f.player.openStory());
  f.player.next();
  EXPECT_TRUE(f.player.openStory());
  EXPECT_TRUE(f.player.hasRead());
  EXPECT_EQ(f.events.back(), "news_recap_read");

  // The story waits while its article is read, and goes on where it stopped.
  f.clock->advance(1000ms);
  const double before = f.player.progress();
  f.player.setReading(true);
  f.clock->advance(60'000ms);
  EXPECT_EQ(f.player.index(), 2u);
  EXPECT_DOUBLE_EQ(f.player.progress(), before);
  f.player.setReading(false);
  EXPECT_TRUE(f.player.running());
}

}  // namespace
}  // namespace veltaro
