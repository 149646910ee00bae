// The breakout scanner's query and replies: defaults per kind, the order of the parameters,
// the lenient counts and lists, and whether the backend answered for another day.
#include <gtest/gtest.h>

#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Keeps the names in the order in which they would be sent, which lets the tests check positions
// as well as presence.
std::vector<std::string> keysOf(const DowQuery& q, DowKind kind) {
  std::vector<std::string> out;
  for (const auto& [k, v] : q.toQueryParameters(kind)) out.push_back(k);
  return out;
}

TEST(DowScanTest, DefaultsPerKindComeFromTheDiscoveryOrTheKindTable) {
  // A sort made only of spaces counts as missing, so each kind falls back to its own key; the
  // limit is read as 40 although it arrives as text.
  const auto noSort = DowDiscovery::fromJson(json{{"defaults", {{"limit", "40"}, {"sort", "  "}}}});
  EXPECT_EQ(DowQuery::fromDiscovery(DowKind::level, noSort).sort, "strength");
  EXPECT_EQ(DowQuery::fromDiscovery(DowKind::swing, noSort).sort, "change");
  EXPECT_EQ(DowQuery::fromDiscovery(DowKind::range, noSort).sort, "width");
  // With the sort by width, ascending order puts the narrowest ranges first.
  EXPECT_EQ(DowQuery::fromDiscovery(DowKind::range, noSort).direction, "asc");
  EXPECT_EQ(DowQuery::fromDiscovery(DowKind::level, noSort).limit, 40);
  // Entries that cannot be used are dropped one by one without losing the rest: the sector with an
  // empty slug and the bare 3 go, and an empty display name is replaced by the slug. Sort keys are
  // trimmed, the empty one is dropped and the number 7 becomes text.
  const auto sectors = DowDiscovery::fromJson(
      json{{"sectors",
            json::array({json{{"slug", "banks"}, {"displayName", ""}}, json{{"slug", ""}}, 3})},
           {"sortKeys", json::array({" change ", "", 7})}});
  // Stops the test here on a wrong size, since the next line indexes the first element.
  ASSERT_EQ(sectors.sectors.size(), 1u);
  EXPECT_EQ(sectors.sectors[0].displayName, "banks");
  EXPECT_EQ(sectors.sortKeys(), (std::vector<std::string>{"change", "7"}));
}

TEST(DowScanTest, ParametersInTheBackendsOrderAndOnlyForTheirKind) {
  DowQuery q;
  q.date = Day{std::chrono::year{2026} / 3 / 7};
  q.sector = "banks";
  // The date is set on the query, yet neither the level nor the range list contains it; the
  // trendline kind does send it, at index 3.
  EXPECT_EQ(keysOf(q, DowKind::level),
            (std::vector<std::string>{"breakoutWithinDays", "proximity", "strength", "sector",
                                      "sort", "direction", "limit", "offset", "minTouches"}));
  EXPECT_EQ(keysOf(q, DowKind::trendline)[3], "date");
  EXPECT_EQ(q.toQueryParameters(DowKind::trendline)[3].second, "2026-03-07");
  EXPECT_EQ(keysOf(q, DowKind::swing).back(), "targetCount");
  EXPECT_EQ(
      keysOf(q, DowKind::range),
      (std::vector<std::string>{"shortWindow", "longWindow", "maxWidthPct", "minIndecisionBars",
                                "sector", "sort", "direction", "limit", "offset"}));
  // A whole number keeps its decimal in the text, "5.0" and not "5".
  EXPECT_EQ(q.toQueryParameters(DowKind::range)[2].second, "5.0");
  q.date.reset();
  // An unset date is omitted rather than sent empty, so the sector moves up into its place.
  EXPECT_EQ(keysOf(q, DowKind::trendline)[3], "sector");
}

TEST(DowScanTest, RepliesReadLenientlyAndTellAFallBackByDay) {
  // Each value has a different wrong shape: text "7" is parsed, 7.9 is cut to 7 and not rounded,
  // and null counts as 0. In the lists the stray 4 is skipped, and a 3 in place of a list reads as
  // an empty one.
  const auto r = DowResponse::fromJson(
      json{{"counts", {{"breakout", "7"}, {"breakdown", 7.9}, {"nearSupport", nullptr}}},
           {"lists", {{"breakout", json::array({json{{"symbol", "NABIL"}}, 4})}, {"breakdown", 3}}},
           {"date", "2026-03-06"},
           {"requestedDate", "2026-03-07"}});
  EXPECT_EQ(r.countFor("breakout"), 7);
  EXPECT_EQ(r.countFor("breakdown"), 7);
  EXPECT_EQ(r.countFor("nearSupport"), 0);
  EXPECT_EQ(r.countFor("nearResistance"), 0);
  EXPECT_EQ(r.listFor("breakout").size(), 1u);
  EXPECT_TRUE(r.listFor("breakdown").empty());
  EXPECT_TRUE(r.listFor("elsewhere").empty());
  EXPECT_TRUE(r.didFallBack());
  // Only the day parts are compared, so different times on the same day are no fall back.
  EXPECT_FALSE(DowResponse::fromJson(
                   json{{"date", "2026-03-07T10:00:00"}, {"requestedDate", "2026-03-07T15:00:00"}})
                   .didFallBack());
  // Without a requested date there is nothing to compare, so the answer is no.
  EXPECT_FALSE(DowResponse::fromJson(json{{"date", "2026-03-07"}}).didFallBack());
}

}  // namespace
}  // namespace veltaro
