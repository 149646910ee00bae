// The desktop news page's rules: feed changes, titles and footers, paging near the end, the arrow
// keys' selection and scrolling, the symbol filter and the reader's time line.
#include "app/features/desk_news/models/desk_news_rules.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {
namespace {

StockModel stock(const std::string& symbol, const std::string& company,
                 const std::string& security = "") {
  StockModel s;
  s.symbol = symbol;
  s.companyName = company;
  s.securityName = security;
  return s;
}

NewsModel news(const std::string& id, std::optional<std::string> source,
               std::int64_t publishedMicros, const std::string& body = "text") {
  NewsModel n;
  n.id = id;
  n.title = "Title " + id;
  n.description = body;
  n.source = std::move(source);
  n.publishedAt = DateTime::fromMicros(publishedMicros, true);
  return n;
}

TEST(DeskNewsFeed, ChangesOfFeedAndTopStories) {
  DeskNewsFeed feed;
  feed.selectedId = "a";
  feed.queryWatched = true;
  // The feed already shown: nothing happens, the selection stays.
  EXPECT_FALSE(feed.showFeed(std::nullopt, std::nullopt));
  EXPECT_EQ(feed.selectedId, "a");
  EXPECT_TRUE(feed.queryWatched);
  // An outlet: a new query, not yet watched, the selection cleared.
  EXPECT_TRUE(feed.showFeed(NewsSource::merolagani, std::nullopt));
  EXPECT_EQ(feed.query.source, NewsSource::merolagani);
  EXPECT_FALSE(feed.queryWatched);
  EXPECT_FALSE(feed.selectedId.has_value());
  EXPECT_EQ(deskNewsFeedTitle(feed), "Merolagani");
  // Top stories keeps the outlet and its query; choosing the outlet again switches back.
  feed.queryWatched = true;
  EXPECT_TRUE(feed.showTopStories());
  EXPECT_FALSE(feed.showTopStories());
  EXPECT_EQ(feed.query.source, NewsSource::merolagani);
  EXPECT_EQ(deskNewsFeedTitle(feed), "Top stories");
  EXPECT_TRUE(feed.showFeed(NewsSource::merolagani, std::nullopt));
  EXPECT_FALSE(feed.topStories);
  EXPECT_TRUE(feed.queryWatched);  // same query: still watched
  // A stock feed has no outlet.
  EXPECT_TRUE(feed.showFeed(std::nullopt, std::string("NABIL")));
  EXPECT_FALSE(feed.source.has_value());
  EXPECT_EQ(deskNewsFeedTitle(feed), "NABIL");
  EXPECT_EQ(deskNewsEmptyTitle(feed), "No news for NABIL");
  EXPECT_EQ(deskNewsSelectedKey(feed, false), "_symbol");
  EXPECT_EQ(deskNewsMenuValue(feed, false), "_all");
}

TEST(DeskNewsFeed, RecapFallbackKeysFootersAndEmptyTitles) {
  DeskNewsFeed feed;
  feed.showTopStories();
  EXPECT_TRUE(deskNewsShowsRecap(feed, false, 0));  // not loaded yet
  EXPECT_TRUE(deskNewsShowsRecap(feed, true, 3));
  EXPECT_FALSE(deskNewsShowsRecap(feed, true, 0));  // loaded without stories: the list
  EXPECT_EQ(deskNewsFeedTitle(feed), "Top stories");
  EXPECT_EQ(deskNewsSelectedKey(feed, true), "_top");
  EXPECT_EQ(deskNewsSelectedKey(feed, false), "_all");

  EXPECT_EQ(deskNewsFooter(true, true, true), DeskNewsFooter::none);
  EXPECT_EQ(deskNewsFooter(false, true, true), DeskNewsFooter::loading);
  EXPECT_EQ(deskNewsFooter(false, false, true), DeskNewsFooter::more);
  EXPECT_EQ(deskNewsFooter(false, false, false), DeskNewsFooter::none);

  DeskNewsFeed outlet;
  outlet.showFeed(NewsSource::sharesansar, std::nullopt);
  EXPECT_EQ(deskNewsEmptyTitle(outlet), "No news from ShareSansar");
  EXPECT_EQ(deskNewsEmptyTitle(DeskNewsFeed{}), "No news");
  EXPECT_EQ(deskNewsOutlets().size(), 6u);
  EXPECT_EQ(deskNewsOutlets().front(), NewsSource::nepse);
  EXPECT_EQ(deskNewsOutlets().back(), NewsSource::arthasansar);
}

TEST(DeskNewsList, PagingNearTheEndAndTheArrowKeys) {
  EXPECT_TRUE(deskNewsNearEnd(600, 1000));
  EXPECT_FALSE(deskNewsNearEnd(599, 1000));
  // No wrap-around.
  EXPECT_EQ(deskNewsMove(0, -1, 5), 0u);
  EXPECT_EQ(deskNewsMove(4, 1, 5), 4u);
  EXPECT_EQ(deskNewsMove(2, 1, 5), 3u);
  // Rows of 84 px under a 6 px gap, a viewport of 300 px.
  EXPECT_EQ(deskNewsRevealOffset(1, 0, 300, 2000), std::nullopt);         // 90..174 in view
  EXPECT_EQ(deskNewsRevealOffset(3, 0, 300, 2000), std::optional(42.0));  // bottom 342 - 300
  EXPECT_EQ(deskNewsRevealOffset(0, 200, 300, 2000), std::optional(6.0));
  EXPECT_EQ(deskNewsRevealOffset(30, 0, 300, 1000), std::optional(1000.0));  // clamped

  std::vector<NewsModel> items = {news("a", "nepse", 0), news("b", "nepse", 0)};
  EXPECT_EQ(deskNewsIndexOf(items, std::string("b")), 1u);
  EXPECT_EQ(deskNewsIndexOf(items, std::string("gone")), 0u);
  EXPECT_EQ(deskNewsIndexOf(items, std::nullopt), 0u);
}

TEST(DeskNewsSymbolFilter, MatchesNamesAndChips) {
  const std::vector<StockModel> stocks = {
      stock("NABILP", "Nabil Pref"),      stock("NABIL", "Nabil Bank Limited", "  Nabil Bank  "),
      stock("SANIMA", "Sanima Bank", ""), stock("ANL", "A N L", ""),
      stock("NBL", "Nepal Bank", ""),
  };
  EXPECT_TRUE(deskNewsSymbolMatches(stocks, "  ").empty());
  const auto matches = deskNewsSymbolMatches(stocks, "nab");
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].symbol, "NABIL");  // the shorter prefix match first
  EXPECT_EQ(matches[1].symbol, "NABILP");
  const auto contains = deskNewsSymbolMatches(stocks, "bank");
  ASSERT_EQ(contains.size(), 3u);  // by company or security name, in list order
  EXPECT_EQ(contains[0].symbol, "NABIL");

  EXPECT_EQ(deskNewsStockName(stocks, "nabil"), std::optional<std::string>("Nabil Bank"));
  EXPECT_EQ(deskNewsStockName(stocks, "NBL"), std::optional<std::string>("Nepal Bank"));
  EXPECT_EQ(deskNewsStockName(stocks, "XYZ"), std::nullopt);

  std::set<std::string> saved;
  EXPECT_TRUE(deskNewsSavedChips(saved).empty());
  for (const char* s : {"Z1", "A1", "M1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1"}) {
    saved.insert(s);
  }
  const auto chips = deskNewsSavedChips(saved);
  ASSERT_EQ(chips.size(), 10u);
  EXPECT_EQ(chips.front(), "A1");
  EXPECT_EQ(chips.back(), "M1");  // Z1 is the eleventh
}

TEST(DeskNewsReaderText, TimeAndMetaLines) {
  using std::chrono::hours;
  using std::chrono::microseconds;
  const std::int64_t now = 1'766'100'000'000'000;  // Dec 2025
  const std::int64_t twoHoursAgo = now - 2LL * 3600 * 1'000'000;
  // Approximate outlet: relative time with " ago", "Just now" for now or a time ahead.
  NewsModel approx = news("1", "arthasansar", twoHoursAgo);
  EXPECT_EQ(deskNewsWhen(approx, now), "2h ago");
  approx.publishedAt = DateTime::fromMicros(now + 60'000'000, true);
  EXPECT_EQ(deskNewsWhen(approx, now), "Just now");
  approx.publishedAt = DateTime::fromMicros(now - 10'000'000, true);
  EXPECT_EQ(deskNewsWhen(approx, now), "Just now");
  // Exact outlets: the local date and time of the desk format.
  NewsModel exact = news("2", "sharesansar", twoHoursAgo);
  EXPECT_EQ(deskNewsWhen(exact, now), DeskFormat::dateTime(DeskTime(microseconds(twoHoursAgo))));
  exact.author = "   ";
  EXPECT_EQ(deskNewsMetaLine(exact, now), deskNewsWhen(exact, now));
  exact.author = " Ram Thapa ";
  EXPECT_EQ(deskNewsMetaLine(exact, now), deskNewsWhen(exact, now) + "  \u00B7  By Ram Thapa");

  NewsModel digest = news("3", std::nullopt, now, "  ");
  EXPECT_TRUE(deskNewsIsDigest(digest));
  digest.source = "nepse";
  EXPECT_FALSE(deskNewsIsDigest(digest));
  EXPECT_FALSE(deskNewsIsDigest(news("4", std::nullopt, now, "body")));
}

}  // namespace
}  // namespace veltaro
