// The tolerant JSON readers and the calendar-day parser the scanners and charts share.
#include "app/core/models/json_values.h"

#include <gtest/gtest.h>

#include "app/core/network/scanner_request.h"

namespace veltaro {
namespace {

using nlohmann::json;

TEST(JsonValuesTest, CoercesNumbersAndTexts) {
  const json v = json::parse(R"({"i": 12, "f": 12.9, "t": " 12 ", "h": "12.5", "n": null,
                                 "b": true, "neg": -3.7, "junk": "12x"})");
  EXPECT_EQ(asString(member(v, "t")), "12");
  EXPECT_EQ(asString(member(v, "missing")), "");
  EXPECT_EQ(asString(member(v, "n")), "");
  EXPECT_EQ(asDouble(member(v, "i")), 12.0);
  EXPECT_EQ(asDouble(member(v, "h")), 12.5);
  EXPECT_EQ(asDouble(member(v, "junk")), std::nullopt);
  EXPECT_EQ(asDouble(member(v, "b")), std::nullopt);
  EXPECT_EQ(asInt(member(v, "t")), 12);
  EXPECT_EQ(asInt(member(v, "f")), 12);
  EXPECT_EQ(asInt(member(v, "neg")), -3);
  EXPECT_EQ(asInt(member(v, "h")), std::nullopt);
  EXPECT_EQ(asInt(member(v, "n")), std::nullopt);
}

TEST(JsonValuesTest, MemberNamesKeepTheReplysOrder) {
  using Names = std::vector<std::string>;
  const std::string reply = R"({"a": {"z": 1}, "counts": {"sell": 2, "buy": {"x": 1, "y": [1]},
                                 "rare": [], "sell": 3}, "lists": [], "tail": {"q": 1}})";
  struct Case {
    const char* text;
    const char* section;
    Names names;
  } cases[] = {
      {reply.c_str(), "counts", {"sell", "buy", "rare"}},  // nested names left out, once each
      {reply.c_str(), "tail", {"q"}},
      {reply.c_str(), "lists", {}},  // not an object
      {reply.c_str(), "missing", {}},
      {R"([{"counts": {"a": 1}}])", "counts", {}},             // only the root's own members
      {R"({"counts": {"b": 1, "a": )", "counts", {"b", "a"}},  // cut short: what was read
      {"not json", "counts", {}},
      {"", "counts", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memberNamesAsSent(c.text, c.section), c.names) << c.text << " " << c.section;
  }
}

TEST(JsonValuesTest, ParsesCalendarDays) {
  using namespace std::chrono;
  struct Case {
    const char* text;
    const char* key;      // "" for none
    const char* written;  // the day as the text writes it, in its own zone
  } cases[] = {
      {"2024-01-05", "2024-01-05", "2024-01-05"},
      {" 2024-01-05 ", "2024-01-05", "2024-01-05"},
      {"2024-03-05T10:30:00", "2024-03-05", "2024-03-05"},
      {"2024-03-05 23:59", "2024-03-05", "2024-03-05"},
      // A zone suffix gives the UTC day: local midnight in Nepal is the previous UTC day.
      {"2024-03-05T00:00:00+05:45", "2024-03-04", "2024-03-05"},
      {"2024-03-05T00:00:00.000Z", "2024-03-05", "2024-03-05"},
      {"2024-03-05T20:00:00-05:00", "2024-03-06", "2024-03-05"},
      {"2024-02-30", "", ""},
      {"yesterday", "", ""},
      {"", "", ""},
      {"2024-03-05T25:00:00", "", ""},
  };
  for (const Case& c : cases) {
    const auto day = parseIsoDay(c.text);
    EXPECT_EQ(day ? dayKey(*day) : "", c.key) << c.text;
    const json value(c.text);
    const auto written = asWrittenDay(&value);
    EXPECT_EQ(written ? dayKey(*written) : "", c.written) << c.text;
  }
}

TEST(JsonValuesTest, BodyMessagesAndSymbolSegments) {
  const std::map<std::string, std::string> table{{"invalid_range", "Please choose a valid range."}};
  EXPECT_EQ(scannerBodyMessage(json{{"error", "  invalid_range "}}, table),
            "Please choose a valid range.");
  // "message" wins over "error"; other texts pass unchanged (untrimmed).
  EXPECT_EQ(scannerBodyMessage(json{{"message", " Try later "}, {"error", "x"}}, table),
            " Try later ");
  EXPECT_EQ(scannerBodyMessage(json{{"message", nullptr}, {"error", "x"}}, table), "x");
  EXPECT_EQ(scannerBodyMessage(json{{"message", "  "}}, table), std::nullopt);
  EXPECT_EQ(scannerBodyMessage(json("plain text"), table), "plain text");
  EXPECT_EQ(scannerBodyMessage(json(""), table), std::nullopt);
  // The symbol is one encoded path segment.
  EXPECT_EQ(symbolSegment(" nabil "), "NABIL");
  EXPECT_EQ(symbolSegment("a/b?c"), "A%2FB%3FC");
  EXPECT_EQ(symbolSegment(".."), "%2E%2E");
}

}  // namespace
}  // namespace veltaro
