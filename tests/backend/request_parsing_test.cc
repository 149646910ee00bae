// Reading request bodies before any route sees them.
#include "request_parsing.h"

#include <gtest/gtest.h>

#include "app/core/platform/http/json_depth.h"

namespace veltaro::backend {
namespace {

// The nesting check the backend shares with the app's readers of replies.
TEST(RequestParsing, CountsNestingOutsideStringsOnly) {
  // `maxDepth` is the deepest nesting allowed, itself included; text without brackets has depth 0.
  struct Case {
    std::string text;
    int maxDepth;
    bool within;
  };
  // In the object example the levels are object, array, object, array, so a limit of 4 passes and
  // 3 does not. In the row with the escaped backslash, the quote after it does end the string, so
  // the brackets that follow count: one outer and two inner make 3.
  const Case cases[] = {
      {"", 0, true},
      {"[]", 1, true},
      {"[]", 0, false},
      {R"({"a":[{"b":[]}]})", 4, true},
      {R"({"a":[{"b":[]}]})", 3, false},
      {"[][][][]", 1, true},                   // siblings do not add up
      {R"(["[[[[", "{{{{"])", 1, true},        // brackets inside strings
      {R"(["\"[[[[", "\\", [[]]])", 3, true},  // escaped quote and backslash
      {R"(["\"", [[[]]]])", 3, false},
      {std::string(100000, '[') + std::string(100000, ']'), 32, false},
  };
  for (const Case& c : cases) {
    // The text is cut to 40 characters so that a failure on the last case does not print 200,000
    // brackets.
    EXPECT_EQ(jsonNestingWithin(c.text, c.maxDepth), c.within) << c.text.substr(0, 40);
  }
}

TEST(RequestParsing, RefusesBodiesFromTheirHeaders) {
  struct Case {
    const char* length;
    const char* transfer;
    const char* encoding;
    int status;  // 0: accepted
  };
  // The limit of 65,536 bytes is itself accepted. A length too large for a 64-bit number must
  // still be refused as too big, neither wrapping round to a small value nor counting as
  // malformed.
  const Case cases[] = {
      {"", "", "", 0},
      {"0", "", "", 0},
      {"65536", "", "identity", 0},
      {"65537", "", "", 413},
      {"314572800", "", "", 413},
      {"99999999999999999999999999", "", "", 413},
      {"12abc", "", "", 400},
      {"-1", "", "", 400},
      {"", "chunked", "", 411},
      {"10", "", "gzip", 415},
  };
  for (const Case& c : cases) {
    auto refusal = bodyRefusal(c.length, c.transfer, c.encoding);
    // No refusal is mapped to 0, so accepted and refused cases share one comparison.
    EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.length << c.transfer << c.encoding;
  }
}

TEST(RequestParsing, KeepsOnlyTheAlertFieldsItKnows) {
  // The symbol is trimmed and put in capitals, unknown fields are dropped at both levels, and a
  // missing `stockName` becomes an empty string. The second level's bare date comes back as null.
  const auto alert = parseTargetAlert(nlohmann::json::parse(R"({
      "symbol": " nabil ", "alertType": "stoploss", "enabled": false, "id": "ta7",
      "extra": {"a": [1, 2, 3]},
      "priceLevels": [{"price": 480, "triggered": true, "triggeredAt": "2026-01-01T05:00:00Z",
                       "note": "x"},
                      {"price": 450.5, "triggered": false, "triggeredAt": "2026-01-01"}]})"));
  EXPECT_EQ(alert, nlohmann::json::parse(R"({
      "symbol": "NABIL", "stockName": "", "alertType": "stoploss", "enabled": false, "id": "ta7",
      "priceLevels": [{"price": 480, "triggered": true, "triggeredAt": "2026-01-01T05:00:00Z"},
                      {"price": 450.5, "triggered": false, "triggeredAt": null}]})"));
  // Each body is valid JSON with one thing wrong: not an object, no levels, a price of zero, an
  // unknown type, a symbol with path characters, and no symbol.
  for (const char* bad : {
           R"([])",
           R"({"symbol":"NABIL","alertType":"target","priceLevels":[]})",
           R"({"symbol":"NABIL","alertType":"target","priceLevels":[{"price":0}]})",
           R"({"symbol":"NABIL","alertType":"limit","priceLevels":[{"price":1}]})",
           R"({"symbol":"../x","alertType":"target","priceLevels":[{"price":1}]})",
           R"({"alertType":"target","priceLevels":[{"price":1}]})",
       }) {
    EXPECT_THROW(parseTargetAlert(nlohmann::json::parse(bad)), HttpError) << bad;
  }
}

}  // namespace
}  // namespace veltaro::backend
