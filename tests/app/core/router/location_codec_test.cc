/*
 * Pins the text rules under the routes: escaping, refusal of malformed input, and parsing and
 * building of whole locations. The functions are free and share no state, and bad input comes back
 * as nullopt.
 */
#include "app/core/router/location_codec.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(LocationCodec, EncodesPathAndQueryValues) {
  struct Case {
    std::string text, uri, query;
  } cases[] = {
      {"NABIL", "NABIL", "NABIL"},
      {"Commercial Banks", "Commercial%20Banks", "Commercial+Banks"},
      {"a/b", "a%2Fb", "a%2Fb"},
      {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
      {"-._~", "-._~", "-._~"},
      {"!*'()", "%21%2A%27%28%29", "!*'()"},
      {"+", "%2B", "%2B"},
      {"नेपाल", "%E0%A4%A8%E0%A5%87%E0%A4%AA%E0%A4%BE%E0%A4%B2",
       "%E0%A4%A8%E0%A5%87%E0%A4%AA%E0%A4%BE%E0%A4%B2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encodeUriComponent(c.text), c.uri);
    // The two encoders differ on a space, "%20" against "+", and on !*'(), which the query form
    // leaves alone.
    EXPECT_EQ(encodeQueryComponent(c.text), c.query);
    EXPECT_EQ(decodeUriComponent(c.uri), c.text);
    EXPECT_EQ(decodeQueryComponent(encodeQueryComponent(c.text)), c.text);
  }
  EXPECT_EQ(decodeQueryComponent("a+b"), "a b");
  EXPECT_EQ(decodeUriComponent("a+b"), "a+b");
}

TEST(LocationCodec, MalformedEscapesAndBadUtf8AreRefused) {
  // The last four are well-formed escapes with bad UTF-8: a lead byte without its second byte, a
  // byte UTF-8 never uses, an overlong "/" and a surrogate.
  for (const char* bad : {"%", "%4", "%zz", "abc%G1", "%C3", "%FF", "%C0%AF", "%ED%A0%80"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(decodeUriComponent(bad), std::nullopt);
    EXPECT_EQ(decodeQueryComponent(bad), std::nullopt);
  }
  EXPECT_EQ(parseLocation("/stock-detail?symbol=%ZZ"), std::nullopt);
}

TEST(LocationCodec, ParsesLocations) {
  auto p = parseLocation("stock-detail/?symbol=A&symbol=B&flag&&x=1+2#frag");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->path, "/stock-detail");
  EXPECT_EQ(p->query.at("symbol"), "B");  // the last repeated key wins
  EXPECT_EQ(p->query.at("flag"), "");     // a key without "=" reads as empty
  EXPECT_EQ(p->query.at("x"), "1 2");
  EXPECT_EQ(p->query.size(), 3u);
  // The path is normalised, but the query text is kept as given, with repeats and the empty part.
  // The fragment is dropped.
  EXPECT_EQ(p->text(), "/stock-detail?symbol=A&symbol=B&flag&&x=1+2");

  EXPECT_EQ(normalisePath("/"), "/");
  EXPECT_EQ(normalisePath(""), "/");
  EXPECT_EQ(normalisePath("/home/"), "/home");
  EXPECT_EQ(normalisePath("home"), "/home");
}

TEST(LocationCodec, BuildsLocations) {
  EXPECT_EQ(buildLocation("/top-traders", {}), "/top-traders");
  EXPECT_EQ(
      buildLocation("/sector-stocks", {{"index-name", "Commercial Banks"}, {"sub-index-id", "5"}}),
      "/sector-stocks?index-name=Commercial+Banks&sub-index-id=5");
  EXPECT_EQ(buildLocation("/stock-detail", {{"symbol", ""}}), "/stock-detail?symbol");
}

}  // namespace
}  // namespace veltaro
