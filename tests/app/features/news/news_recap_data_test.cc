/*
 * Checks the path from a digest notification to the stories a recap plays, and the batches, day
 * labels and deep links around it. Numbered lines of a digest are parsed into headlines, matched
 * against loaded news items and turned into ranked stories, with a stand-alone item where nothing
 * matches. Digests are first narrowed to today's, or to the newest one if none is from today.
 * Batches work on a pool of items and a set of keys already seen. Times are in microseconds, and
 * "today" is the market's calendar day.
 */
#include "app/features/news/recap/news_recap_data.h"

#include <gtest/gtest.h>

#include <ctime>

#include "app/features/news/news_deep_link.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

constexpr std::int64_t kHour = 3600LL * 1'000'000;

NewsModel item(const std::string& id, const std::string& title,
               std::optional<std::string> url = std::nullopt, std::int64_t at = 0) {
  NewsModel n;
  n.id = id;
  n.title = title;
  n.url = std::move(url);
  n.publishedAt = DateTime::fromMicros(at, true);
  return n;
}

// Noon today in Nepal, so that a few hours either way stay on the same day.
std::int64_t localNoon() {
  std::time_t now = MarketTime::nowSeconds();
  // Both conversions go through the market's zone, so the result does not depend on the zone of
  // the machine.
  std::tm tm = MarketTime::fields(now);
  tm.tm_hour = 12;
  tm.tm_min = tm.tm_sec = 0;
  return static_cast<std::int64_t>(MarketTime::fromFields(tm)) * 1'000'000;
}

TEST(DigestHeadlinesTest, ParsesNumberedLinesOnly) {
  EXPECT_EQ(
      DigestHeadlines::parse("1. Market gains\n2) Bank shares slide...\nRead more in the app"),
      (std::vector<std::string>{"Market gains", "Bank shares slide..."}));
  // Blanks may stand around the number and its dot, and the text is trimmed. Numbers with no text
  // after them, like 3 and 4 here, give no headline.
  EXPECT_EQ(DigestHeadlines::parse("  12 .  Spaced out  \n3.\n4.   \nx. not a number"),
            (std::vector<std::string>{"Spaced out"}));
  EXPECT_TRUE(DigestHeadlines::parse("").empty());
}

TEST(DigestHeadlinesTest, MatchesWholeOrCutHeadlines) {
  const std::vector<NewsModel> items = {item("a", "NEPSE  closes higher"),
                                        item("b", "Bank shares slide as rates rise"),
                                        item("c", "Market gains")};
  struct Case {
    const char* headline;
    // Case and runs of blanks are ignored on both sides. Three dots or the ellipsis character mark
    // a cut headline, which matches by prefix; the first item in list order wins. A blank headline
    // has no such mark and matches nothing.
    const char* id;  // "" for no match
  } cases[] = {
      {"Market gains", "c"},
      {"market   GAINS", "c"},
      {"Market", ""},                 // a whole headline must equal the title
      {"Bank shares slide...", "b"},  // a cut one is a prefix
      {"Bank shares slide\u2026", "b"},
      {"...", "a"},  // the empty prefix: the first item
      {"   ", ""},
      {"nepse closes higher", "a"},
  };
  for (const Case& c : cases) {
    auto found = DigestHeadlines::match(c.headline, items);
    EXPECT_EQ(found ? found->id : "", c.id) << c.headline;
  }
}

TEST(DigestHeadlinesTest, UnmatchedHeadlinesBecomeItemsWithoutALink) {
  const DateTime at = DateTime::fromMicros(5 * kHour, true);
  const auto stories =
      DigestHeadlines::stories("1. Market gains\n2. Hydro rally fades...",
                               {item("c", "Market gains", "https://x/c")}, "digest", at);
  ASSERT_EQ(stories.size(), 2u);
  EXPECT_EQ(stories[0].news.id, "c");
  EXPECT_EQ(stories[0].rank, 1);
  EXPECT_EQ(stories[1].rank, 2);
  // The id is made from the digest's id and the line's index from 0, while the rank counts from 1:
  // the second line is "digest#1" with rank 2.
  EXPECT_EQ(stories[1].news.id, "digest#1");
  // The three dots are replaced by one ellipsis character.
  EXPECT_EQ(stories[1].news.title, "Hydro rally fades\u2026");
  EXPECT_EQ(stories[1].news.publishedAt, at);
  EXPECT_FALSE(stories[1].news.hasLink());
  EXPECT_EQ(stories[1].news.sourceLabel(), "News");
}

TEST(DigestHeadlinesTest, ChoosesTodaysDigestsAndDropsRepeatedStories) {
  const std::int64_t noon = localNoon();
  auto digest = [](const std::string& id, const std::string& body, std::int64_t at) {
    AppNotification n;
    n.id = id;
    n.type = "news_digest";
    n.body = body;
    n.createdAt = DateTime::fromMicros(at, true);
    return n;
  };
  const std::vector<NewsModel> items = {item("a", "Alpha", "https://x/a"),
                                        item("b", "Beta", "https://x/b")};
  // Newest first, one hour either side of noon, so both fall on today.
  const std::vector<AppNotification> both = {digest("new", "1. Beta\n2. Gamma", noon + kHour),
                                             digest("old", "1. Alpha\n2. Beta", noon - kHour)};
  const auto play = recapDigestsToPlay(both, noon);
  ASSERT_EQ(play.size(), 2u);
  const auto stories = recapStoriesOf(play, items);
  // Four lines give three stories: "Beta" matches item b in both digests and the second one is
  // dropped. "Gamma" matches nothing and becomes "new#1".
  ASSERT_EQ(stories.size(), 3u);  // Beta once, where the newer digest has it
  EXPECT_EQ(stories[0].news.id, "b");
  EXPECT_EQ(stories[1].news.id, "new#1");
  EXPECT_EQ(stories[2].news.id, "a");

  // Three and four days old: with none from today, the newest alone is played.
  const std::vector<AppNotification> stale = {digest("d3", "1. Alpha", noon - 72 * kHour),
                                              digest("d4", "1. Beta", noon - 96 * kHour)};
  const auto onlyNewest = recapDigestsToPlay(stale, noon);
  ASSERT_EQ(onlyNewest.size(), 1u);
  EXPECT_EQ(onlyNewest[0].id, "d3");
  EXPECT_TRUE(recapDigestsToPlay({}, noon).empty());
}

TEST(RecapBatchesTest, DurationsBatchesAndDayLabels) {
  EXPECT_EQ(recapStoryDurationMs(std::string(33, 'x')), 6000);
  EXPECT_EQ(recapStoryDurationMs(std::string(50, 'x')), 6750);
  EXPECT_EQ(recapStoryDurationMs(std::string(100, 'x')), 9000);
  EXPECT_EQ(recapStoryDurationMs("\u0928\u0947"), 6000);

  const std::int64_t noon = localNoon();
  std::vector<NewsModel> pool;
  for (int i = 0; i < 12; ++i) {
    // Odd items have a link with a leading blank, even ones have none. The first six are from
    // 11:00 today, the others from 06:00 yesterday.
    pool.push_back(
        item("n" + std::to_string(i), i == 3 ? "  " : "Story",
             i % 2 ? std::optional<std::string>(" https://x/" + std::to_string(i)) : std::nullopt,
             noon - (i < 6 ? 1 : 30) * kHour));
  }
  // The key is the trimmed link, or "id:" and the id when there is no link. Keys in the seen set
  // must be built the same way, or an item would come round again.
  EXPECT_EQ(RecapBatches::keyOf(pool[0]), "id:n0");
  EXPECT_EQ(RecapBatches::keyOf(pool[1]), "https://x/1");
  const std::set<std::string> seen = {"id:n0", "https://x/1"};
  const auto batch = RecapBatches::next(pool, seen);
  // A batch stops at eight, so n11 is left for the next one. It is not limited to today: n6 to n10
  // are from yesterday.
  ASSERT_EQ(batch.size(), 8u);  // n2, n4..n10 (n3 has no title)
  EXPECT_EQ(batch.front().id, "n2");
  EXPECT_EQ(batch.back().id, "n10");
  EXPECT_EQ(RecapBatches::remainingToday(pool, seen, noon), 4);  // n2..n5

  EXPECT_EQ(recapDayLabel(noon - kHour, noon), "Today");
  EXPECT_EQ(recapDayLabel(noon - 24 * kHour, noon), "Yesterday");
  const std::string older = recapDayLabel(noon - 72 * kHour, noon);  // e.g. "Mon, 3 Mar"
  // The weekday is three letters long, so the comma sits at index 3 whatever the date.
  EXPECT_EQ(older.find(", "), 3u);
  EXPECT_NE(older, "Today");
  // Only the same calendar day counts as today (not a time later than now).
  EXPECT_TRUE(recapIsToday(noon - kHour, noon));
  EXPECT_FALSE(recapIsToday(noon + 24 * kHour, noon));
  EXPECT_FALSE(recapIsToday(noon - 24 * kHour, noon));
  // A backdrop's seed counts UTF-16 code units, not bytes.
  EXPECT_EQ(recapTitleUnits("\u0928\u0947\u092A\u093E\u0932"), 5);
  // Five units for "Bank " and two for the emoji, which lies outside the basic plane and takes a
  // surrogate pair.
  EXPECT_EQ(recapTitleUnits("Bank \U0001F4C8"), 7);
}

TEST(NewsDeepLinkTest, ResolvesTheItemAndHowToOpenIt) {
  using nlohmann::json;
  struct Case {
    json data;
    std::string title;
    // The reader needs both the exact route "webview", case included, and a web address; either
    // one alone is not enough.
    bool reader;
  } cases[] = {
      {{{"route", "webview"}, {"url", "https://x.example/a"}}, "T", true},
      {{{"route", "webview"}, {"url", "  "}}, "T", false},
      {{{"route", "WebView"}, {"url", "https://x.example/a"}}, "T", false},
      {{{"route", "webview"}, {"url", "javascript:alert(1)"}}, "T", false},
      {{{"url", "https://x.example/a"}}, "T", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewsDeepLinkTarget::fromPushData(c.data, "b", c.title).openInReader, c.reader)
        << c.data.dump();
  }
  const auto t = NewsDeepLinkTarget::fromPushData(
      {{"news_id", 42}, {"source", "arthasansar"}, {"symbol", "NABIL"}}, "Body", "");
  // A push may carry the id as a number and it is turned into text, whereas NewsModel::fromJson()
  // refuses a number there.
  EXPECT_EQ(t.news.id, "42");
  // The empty push title falls back to "News".
  EXPECT_EQ(t.news.title, "News");
  EXPECT_EQ(t.news.description, "Body");
  EXPECT_EQ(t.news.symbol, "NABIL");
  EXPECT_FALSE(t.news.url.has_value());
  EXPECT_EQ(t.news.relativeTime(), "now");  // no time: now
  const auto dated =
      NewsDeepLinkTarget::fromPushData({{"published_at", "2026-12-17T08:00:00Z"}}, "", "Headline");
  EXPECT_EQ(dated.news.publishedAt.toIso8601(), "2026-12-17T08:00:00.000Z");
}

}  // namespace
}  // namespace veltaro
