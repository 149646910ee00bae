#include "app/core/network/query_parameters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltaro {
namespace {

TEST(QueryParameters, UrlKeepsTheGivenOrder) {
  struct Case {
    const char* what;
    std::string url;
    QueryParameters query;
    std::string expected;
  } cases[] = {
      {"no entries", "http://h/api/x", {}, "http://h/api/x"},
      {"order as given, not by key",
       "http://h/api/trending",
       {{"windowDays", "10"}, {"minTurnover", "1000000"}, {"limit", "30"}},
       "http://h/api/trending?windowDays=10&minTurnover=1000000&limit=30"},
      {"a repeated key goes out twice, in place",
       "http://h/x",
       {{"symbol", "NABIL"}, {"page", "1"}, {"symbol", "NICA"}},
       "http://h/x?symbol=NABIL&page=1&symbol=NICA"},
      {"outside text stays one value",
       "http://h/x",
       {{"sector", "Hotels & Tourism"}, {"q", "a=b?c#d/e+f%"}, {"n", "जलविद्युत"}},
       "http://h/x?sector=Hotels%20%26%20Tourism&q=a%3Db%3Fc%23d%2Fe%2Bf%25"
       "&n=%E0%A4%9C%E0%A4%B2%E0%A4%B5%E0%A4%BF%E0%A4%A6%E0%A5%8D%E0%A4%AF%E0%A5%81%E0%A4%A4"},
      {"keys are encoded too, empty values kept",
       "http://h/x",
       {{"a b", ""}, {"direction", ""}},
       "http://h/x?a%20b=&direction="},
      {"a path that has a query already",
       "http://h/x?fixed=1",
       {{"b", "2"}},
       "http://h/x?fixed=1&b=2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withQuery(c.url, c.query), c.expected) << c.what;
  }
}

TEST(QueryParameters, SetKeepsThePlaceAddAppends) {
  QueryParameters q{{"page", "1"}, {"size", "100"}, {"page", "9"}};
  q.set("page", "2");
  q.set("sector", "banking");
  q.add("size", "1");
  EXPECT_EQ(
      q, (QueryParameters{{"page", "2"}, {"size", "100"}, {"sector", "banking"}, {"size", "1"}}));
  EXPECT_EQ(q.at("size"), "100");  // the first entry of a repeated key
  EXPECT_TRUE(q.contains("sector"));
  EXPECT_EQ(q.find("limit"), q.end());
  EXPECT_THROW(q.at("limit"), std::out_of_range);
  EXPECT_NE(q,
            (QueryParameters{{"size", "100"}, {"page", "2"}, {"sector", "banking"}, {"size", "1"}}))
      << "the order is part of the value";
}

}  // namespace
}  // namespace veltaro
