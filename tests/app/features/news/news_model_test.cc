/*
 * Pins how news items and replies are read from JSON and how their outlet, time and link are
 * shown. Items are strict, so a missing id or an unreadable time throws, while a reply is lenient
 * about its outer shape and gives an empty page for a 404 or a body that is not an object. A bad
 * item inside a good reply still throws, so the two sets of rules meet in the reply test. Times
 * are compared against a clock passed in, which keeps the labels repeatable.
 */
#include "app/features/news/models/news_model.h"

#include <gtest/gtest.h>

#include "app/features/news/repository/news_repository.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Times here are in microseconds.
constexpr std::int64_t kSecond = 1'000'000;

TEST(NewsModelTest, ReadsTheWireItemWithItsDefaults) {
  const NewsModel full = NewsModel::fromJson(json::parse(R"({
      "id": "n1", "title": "NEPSE gains", "body": "Up 12 points", "publishedAt":
      "2026-12-17T08:00:00Z", "symbol": "NABIL", "url": "https://a.example/x",
      "imageUrl": "http://b.example/p.svg", "source": "ShareSansar", "author": "Desk"})"));
  // The wire's "body" fills the description when no description is sent, and toJson() writes it
  // back under "description".
  EXPECT_EQ(full.description, "Up 12 points");
  EXPECT_TRUE(full.publishedAt.isUtc);
  EXPECT_EQ(full.sourceKind(), NewsSource::sharesansar);
  EXPECT_EQ(full.sourceLabel(), "ShareSansar");
  EXPECT_EQ(full.toJson()["description"], "Up 12 points");
  EXPECT_FALSE(full.toJson().contains("body"));
  // An absent value is written as an explicit null, not left out.
  EXPECT_EQ(full.toJson()["content"], nullptr);

  const NewsModel bare =
      NewsModel::fromJson(json::parse(R"({"id": "n2", "publishedAt": "2026-12-17T08:00:00"})"));
  EXPECT_EQ(bare.title, "");
  EXPECT_EQ(bare.description, "");
  EXPECT_EQ(bare.source, "NEPSE");
  EXPECT_EQ(bare.sourceLabel(), "NEPSE");
  EXPECT_FALSE(bare.hasBody());
  EXPECT_FALSE(bare.hasLink());
  // rfind() with position 0 tests the start of the text; the rest of it is left open.
  EXPECT_TRUE(bare.toString().rfind("NewsModel(id: n2, title: , description: ", 0) == 0);
}

TEST(NewsModelTest, RefusesItemsWithMissingOrMistypedValues) {
  const char* bad[] = {
      R"({"publishedAt": "2026-12-17T08:00:00Z"})",             // no id
      R"({"id": 7, "publishedAt": "2026-12-17T08:00:00Z"})",    // id not text
      R"({"id": "a"})",                                         // no time
      R"({"id": "a", "publishedAt": "yesterday"})",             // unreadable time
      R"({"id": "a", "publishedAt": "2026-12-17", "url": 3})",  // mistyped optional
      R"({"id": "a", "publishedAt": "2026-12-17", "title": []})",
  };
  for (const char* text : bad) {
    EXPECT_THROW(NewsModel::fromJson(json::parse(text)), std::invalid_argument) << text;
  }
}

TEST(NewsModelTest, OutletsFromRawNamesAndTheirLabels) {
  struct Case {
    std::optional<std::string> raw;
    NewsSource kind;
    // An unknown outlet's label is the raw name in lower case with its first character raised:
    // "ABC NEWS" gives "Abc news". In " ShareSansar" that first character is the blank, so the "s"
    // stays small. An empty or absent name gives "News".
    std::string label;
  } cases[] = {
      {"ShareSansar", NewsSource::sharesansar, "ShareSansar"},
      {" ShareSansar", NewsSource::unknown, " sharesansar"},  // no trimming
      {"ABC NEWS", NewsSource::unknown, "Abc news"},
      {"xyz", NewsSource::unknown, "Xyz"},
      {"", NewsSource::unknown, "News"},
      {std::nullopt, NewsSource::unknown, "News"},
      {"bajarkochirfar", NewsSource::bajarkochirfar, "बजारको चिरफार"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(newsSourceFromRaw(c.raw), c.kind) << c.raw.value_or("(none)");
    EXPECT_EQ(newsSourceLabelFor(c.kind, c.raw), c.label) << c.raw.value_or("(none)");
  }
  EXPECT_EQ(newsFilterSources().size(), 6u);
  // The order of the filter list is part of what is checked, not just its six entries.
  EXPECT_EQ(newsFilterSources()[2], NewsSource::bajarkochirfar);
}

TEST(NewsModelTest, BlankPartsDoNotCount) {
  NewsModel n;
  n.imageUrl = "   ";
  n.url = " \t";
  n.description = "  ";
  EXPECT_FALSE(n.hasImage());
  EXPECT_FALSE(n.hasLink());
  EXPECT_FALSE(n.hasBody());
}

TEST(NewsModelTest, RelativeTimeOnAFixedClock) {
  const std::int64_t now = 1'800'000'000 * kSecond;
  struct Case {
    std::int64_t agoSeconds;
    // Values are rounded, not cut: 89 s is 1m but 90 s is 2m, and 100 minutes (1.67 h) is 2h. The
    // unit changes before it is full, at 45 s and at 45 minutes, and a single hour, day, month or
    // year carries "~". A time ahead of the clock reads "just now".
    const char* text;
  } cases[] = {
      {-5, "just now"},     {44, "now"},           {45, "1m"},           {89, "1m"},
      {90, "2m"},           {44 * 60 + 29, "44m"}, {45 * 60, "~1h"},     {100 * 60, "2h"},
      {23 * 3600, "23h"},   {24 * 3600, "~1d"},    {50 * 3600, "2d"},    {29 * 86400, "29d"},
      {45 * 86400, "~1mo"}, {75 * 86400, "3mo"},   {400 * 86400, "~1y"}, {3 * 365 * 86400, "3y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(newsRelativeTime(now - c.agoSeconds * kSecond, now), c.text) << c.agoSeconds;
  }
  NewsModel artha;
  artha.source = "arthasansar";
  artha.publishedAt = DateTime::fromMicros(now - 10 * kSecond, true);
  // For this outlet the detail label is the relative time alone; the other one below joins two
  // parts with a bullet.
  EXPECT_EQ(artha.detailTimeLabel(now), "now");
  NewsModel other = artha;
  other.source = "nepse";
  EXPECT_NE(other.detailTimeLabel(now).find(" \u2022 "), std::string::npos);
}

TEST(NewsModelTest, OnlyWebAddressesAreLinks) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"https://a.example/x", true},  {"HTTP://a.example", true},    {" http://a.example/ ", true},
      {"javascript:alert(1)", false}, {"file:///etc/passwd", false}, {"https://", false},
      {"ftp://a.example", false},     {"a.example/x", false},        {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebLink(c.url), c.web) << c.url;
}

TEST(NewsReplyTest, ReadsPagesAndTreatsOtherRepliesAsEmpty) {
  const NewsListResult page = readNewsReply(200, json::parse(R"({"items": [
      {"id": "a", "publishedAt": "2026-12-17T08:00:00Z"}, 3, "text",
      {"id": "b", "publishedAt": "2026-12-17T07:00:00Z"}], "nextCursor": "b"})"));
  // The number and the text among the items are skipped because they are not objects.
  ASSERT_EQ(page.items.size(), 2u);
  EXPECT_EQ(page.items[1].id, "b");
  EXPECT_EQ(page.nextCursor, "b");

  EXPECT_EQ(readNewsReply(200, json::parse(R"({"items": null})")), NewsListResult{});
  // The status decides before the body is read: this item has no time and would throw in a 200
  // reply, as the last check shows.
  EXPECT_EQ(readNewsReply(404, json::parse(R"({"items": [{"id": "a"}]})")), NewsListResult{});
  EXPECT_EQ(readNewsReply(200, json::parse(R"([1, 2])")), NewsListResult{});
  // A null list is an empty page, but a value of another type is an error.
  EXPECT_THROW(readNewsReply(200, json::parse(R"({"items": {}})")), std::invalid_argument);
  EXPECT_THROW(readNewsReply(200, json::parse(R"({"items": [{"id": "a"}]})")),
               std::invalid_argument);
}

}  // namespace
}  // namespace veltaro
