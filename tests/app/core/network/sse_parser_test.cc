#include "app/core/network/sse_parser.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltaro {

inline void PrintTo(const SseEvent& e, std::ostream* os) {
  *os << e.toString() << " " << e.data;
}

namespace {

struct Collected {
  std::vector<SseEvent> events;
  std::vector<long long> retries;
};

// Feeds `chunks` to a fresh parser and returns what it published.
Collected parse(const std::vector<std::string>& chunks) {
  SseParser parser;
  Collected out;
  auto a = parser.events().listen([&](const SseEvent& e) { out.events.push_back(e); });
  auto b = parser.retryUpdates().listen(
      [&](std::chrono::milliseconds d) { out.retries.push_back(d.count()); });
  for (const auto& c : chunks) parser.addBytes(c);
  return out;
}

// Every way of cutting `body` into two chunks, and byte by byte, gives `expected`.
void expectSameAtEverySplit(const std::string& body, const std::vector<SseEvent>& expected) {
  EXPECT_EQ(parse({body}).events, expected) << "whole";
  for (std::size_t i = 0; i <= body.size(); ++i) {
    EXPECT_EQ(parse({body.substr(0, i), body.substr(i)}).events, expected) << "split at " << i;
  }
  std::vector<std::string> bytes;
  for (char c : body) bytes.emplace_back(1, c);
  EXPECT_EQ(parse(bytes).events, expected) << "byte by byte";
}

TEST(SseParserTest, NamedEventWithData) {
  EXPECT_EQ(parse({"event: live-stocks\ndata: [1,2]\n\n"}).events,
            (std::vector<SseEvent>{{"live-stocks", "[1,2]", std::nullopt}}));
}

TEST(SseParserTest, EveryLineEndAndEveryChunkSplitGiveTheSameEvents) {
  const std::vector<SseEvent> expected = {
      {"live-stocks", "a\nb", "7"},
      {"message", "x", std::nullopt},
  };
  for (std::string eol : {"\n", "\r", "\r\n"}) {
    std::string body = "event: live-stocks" + eol + "data: a" + eol + "data: b" + eol + "id: 7" +
                       eol + eol + ": comment" + eol + "data:x" + eol + eol;
    SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CRLF");
    expectSameAtEverySplit(body, expected);
  }
  // Mixed line ends in one body.
  expectSameAtEverySplit("event: live-stocks\r\ndata: a\rdata: b\nid: 7\r\n\r: c\ndata:x\n\r",
                         expected);
}

TEST(SseParserTest, CrLfSplitAcrossChunksIsOneLineEnd) {
  // Were the LF taken for a second line end, the empty line would dispatch "a" alone.
  EXPECT_EQ(parse({"data: a\r", "\ndata: b\r", "\n\r", "\n"}).events,
            (std::vector<SseEvent>{{"message", "a\nb", std::nullopt}}));
  // A CR at a chunk's end followed by a non-LF byte.
  EXPECT_EQ(parse({"data: a\r", "data: b\r", "\r"}).events,
            (std::vector<SseEvent>{{"message", "a\nb", std::nullopt}}));
}

TEST(SseParserTest, FieldValueRules) {
  const struct {
    std::string body;
    std::vector<SseEvent> events;
  } cases[] = {
      // No blank, one blank and two blanks after the colon.
      {"data:v\n\ndata: v\n\ndata:  v\n\n",
       {{"message", "v", {}}, {"message", "v", {}}, {"message", " v", {}}}},
      // A block with only an event name publishes nothing; the next block is "message".
      {"event: live-indices\n\ndata: 1\n\n", {{"message", "1", {}}}},
      // A line without a colon is a field with an empty value; "data" alone gives empty data.
      {"data\n\n", {{"message", "", {}}}},
      // Unknown fields and comments change nothing.
      {"foo: bar\n:ping\ndata: d\n\n", {{"message", "d", {}}}},
      // An id holds for its own block only; the last id line wins; an empty id is an id.
      {"id: 1\nid: 2\ndata: a\n\ndata: b\n\nid:\ndata: c\n\n",
       {{"message", "a", "2"}, {"message", "b", {}}, {"message", "c", ""}}},
      // An id holding NUL is ignored.
      {std::string("id: 3\nid: x\0y\ndata: a\n\n", 23), {{"message", "a", "3"}}},
      // A block without a terminating empty line is not published.
      {"data: pending\n", {}},
      // Only the first colon splits.
      {"data: a:b: c\n\n", {{"message", "a:b: c", {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse({c.body}).events, c.events) << c.body;
}

TEST(SseParserTest, RetryAcceptsOnlyWholeNonNegativeNumbers) {
  auto out =
      parse({"retry: 5000\nretry: +7\nretry: -1\nretry: 1.5\nretry: abc\nretry:\n"
             "retry: -0\nretry: 99999999999999999999999\n\n"});
  EXPECT_EQ(out.retries, (std::vector<long long>{5000, 7, 0}));
  EXPECT_TRUE(out.events.empty());
}

TEST(SseParserTest, ByteOrderMarkAtTheStartIsSkippedAlsoWhenSplit) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<SseEvent> expected = {{"message", "a", {}}};
  expectSameAtEverySplit(bom + "data: a\n\n", expected);
  // Only a leading mark is skipped: later it is part of the field name, and a stream that merely
  // starts like one keeps its bytes.
  EXPECT_EQ(parse({"data: a\n\n" + bom + "data: b\n\n"}).events, expected);
  EXPECT_EQ(parse({"\xEF", "\xBB", "x\n\ndata: b\n\n"}).events,
            (std::vector<SseEvent>{{"message", "b", {}}}));
}

TEST(SseParserTest, Utf8IsDecodedWholeAcrossChunksAndBadBytesAreReplaced) {
  // "रु" (U+0930 U+0941) cut inside its first character.
  std::string rupee = "\xE0\xA4\xB0\xE0\xA5\x81";
  EXPECT_EQ(parse({"data: " + rupee.substr(0, 1), rupee.substr(1) + "\n\n"}).events,
            (std::vector<SseEvent>{{"message", rupee, {}}}));
  EXPECT_EQ(parse({"data: a\xFF"
                   "b\xE0\xA4z\n\n"})
                .events,
            (std::vector<SseEvent>{{"message",
                                    "a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBDz",
                                    {}}}));
}

TEST(SseParserTest, CloseDropsThePendingBlockAndEndsTheStreams) {
  SseParser parser;
  std::vector<SseEvent> events;
  bool done = false;
  auto sub =
      parser.events().listen([&](const SseEvent& e) { events.push_back(e); }, [&] { done = true; });
  parser.addBytes("data: a\n");
  parser.close();
  parser.addBytes("\n");
  EXPECT_TRUE(done);
  EXPECT_TRUE(events.empty());
}

TEST(SseParserTest, ALineOrEventPastItsLimitStopsTheParserAtEveryCut) {
  const SseLimits limits{.maxLine = 16, .maxEvent = 20};
  struct Case {
    std::string body;
    std::size_t events;  // published before the parser gave up (or in all)
    bool over;
  };
  const std::vector<Case> cases = {
      {"data: 0123456789\n\n", 1, false},                      // a 16-byte line is allowed
      {"data: 01234567890\n\ndata: b\n\n", 0, true},           // a 17-byte line is not
      {"data: a\n\ndata: " + std::string(100, 'x'), 1, true},  // an unfinished one neither
      {"data: 0123456789\ndata: 0123456789\n\n", 0, true},     // 22 bytes of data
      {"data: 01234567\ndata: 012345678\n\n", 1, false},       // 9 + 10 = 19 bytes
  };
  for (const Case& c : cases) {
    for (std::size_t step : {c.body.size(), std::size_t{1}, std::size_t{5}}) {
      SseParser parser(limits);
      std::size_t events = 0;
      auto sub = parser.events().listen([&](const SseEvent&) { ++events; });
      for (std::size_t i = 0; i < c.body.size(); i += step) parser.addBytes(c.body.substr(i, step));
      EXPECT_EQ(parser.overLimit(), c.over) << c.body << " step " << step;
      EXPECT_EQ(events, c.events) << c.body << " step " << step;
      parser.addBytes("\ndata: later\n\n");
      EXPECT_EQ(events, c.events + (c.over ? 0 : 1)) << c.body;
    }
  }
}

TEST(SseParserTest, ALargeBurstGivesItsRoomBackOnceItsLinesAreRead) {
  SseParser parser;
  std::vector<std::size_t> sizes;
  auto sub = parser.events().listen([&](const SseEvent& e) { sizes.push_back(e.data.size()); });
  // A whole snapshot in one read, then one split between reads: the event is whole either way.
  const std::string big = "event: snapshot\ndata: " + std::string(1 << 20, 'x') + "\n\n";
  parser.addBytes(big);
  EXPECT_LE(parser.heldBytes(), 64u * 1024);
  parser.addBytes(big.substr(0, 700000));
  EXPECT_GE(parser.heldBytes(), 700000u);  // the unfinished line is kept whole
  parser.addBytes(big.substr(700000) + "data: a\n\n");
  EXPECT_LE(parser.heldBytes(), 64u * 1024);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1 << 20, 1 << 20, 1}));
}

TEST(SseParserTest, TextFormHidesTheData) {
  EXPECT_EQ((SseEvent{"live-stocks", "[1,2]", std::nullopt}).toString(),
            "SseEvent(event: live-stocks, data: 5B, id: null)");
  EXPECT_EQ((SseEvent{"message", "", "9"}).toString(), "SseEvent(event: message, data: 0B, id: 9)");
  // The length counts characters, not bytes: "रु" is two characters in six bytes.
  EXPECT_EQ((SseEvent{"message", "\xE0\xA4\xB0\xE0\xA5\x81", std::nullopt}).toString(),
            "SseEvent(event: message, data: 2B, id: null)");
}

}  // namespace
}  // namespace veltaro
