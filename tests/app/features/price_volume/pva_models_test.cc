// The price-volume records: lenient rows and flags, lists from "lists" or "results", counts,
// discovery, the query's wire form in both modes, and the bucket words.
#include "app/features/price_volume/models/pva_models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

using json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

TEST(PvaModelsTest, RowsAndAnswers) {
  // Numbers may arrive as text, so "12.5" reads as 12.5, while text that is no number falls back
  // to 0. Flags are stricter: the text "true" does not count, only a JSON boolean does.
  const PvaRow row{
      {{"ltp", "12.5"}, {"volumeRatio", "lots"}, {"stale", "true"}, {"volumeConfirmed", true}}};
  EXPECT_DOUBLE_EQ(row.ltp(), 12.5);
  EXPECT_DOUBLE_EQ(row.volumeRatio(), 0);
  EXPECT_FALSE(row.stale());
  EXPECT_TRUE(row.volumeConfirmed());

  const json results = json::array({json{{"symbol", "A"}, {"bucket", "bullishWeak"}},
                                    json{{"symbol", "B"}, {"bucket", "neutral"}},
                                    json{{"symbol", "C"}, {"bucket", "bullishWeak"}}});
  // An empty "lists" gives way to "results", whose rows are grouped by their own bucket in the
  // order they came: A and C land in bullishWeak, so index 1 is C.
  const PvaResponse byRow =
      PvaResponse::fromJson({{"lists", json::object()}, {"results", results}});
  ASSERT_EQ(byRow.listFor("bullishWeak").size(), 2u);
  EXPECT_EQ(byRow.listFor("bullishWeak")[1].symbol(), "C");
  EXPECT_EQ(byRow.listFor("neutral").size(), 1u);
  // A bucket named on the answer itself overrides those on the rows: all three go under
  // bearishWeak although none of them says so.
  const PvaResponse oneBucket =
      PvaResponse::fromJson({{"results", results}, {"bucket", "bearishWeak"}});
  EXPECT_EQ(oneBucket.listFor("bearishWeak").size(), 3u);

  // A count may be text, and a null or absent one is 0. The bare 3 in the list is skipped, leaving
  // one row, yet the count stays 7: counts are not worked out from the rows. The text "true" does
  // not make the answer live, so nothing is projected despite a pace of 0.42.
  const PvaResponse counted = PvaResponse::fromJson(
      {{"counts", {{"bullishConfirmed", "7"}, {"neutral", nullptr}}},
       {"lists", {{"bullishConfirmed", json::array({json{{"symbol", "X"}}, 3})}}},
       {"live", "true"},
       {"sessionPace", 0.42}});
  EXPECT_EQ(counted.countFor("bullishConfirmed"), 7);
  EXPECT_EQ(counted.countFor("neutral"), 0);
  EXPECT_EQ(counted.countFor("bearishWeak"), 0);
  EXPECT_EQ(counted.listFor("bullishConfirmed").size(), 1u);
  EXPECT_FALSE(counted.live);
  EXPECT_FALSE(counted.projected());

  // A sector without a slug is dropped even if it has a display name; one without a display name
  // shows its slug. Sort keys are trimmed and blank ones left out, in the order given.
  const PvaDiscovery d = PvaDiscovery::fromJson(
      {{"sectors",
        json::array({json{{"slug", ""}, {"displayName", "X"}}, json{{"slug", "hydro"}}})},
       {"sortKeys", json::array({" changePct ", "", "volume"})}});
  ASSERT_EQ(d.sectors.size(), 1u);
  EXPECT_EQ(d.sectors[0].displayName, "hydro");
  EXPECT_EQ(d.sortKeys(), (std::vector<std::string>{"changePct", "volume"}));
}

TEST(PvaModelsTest, QueryInBothModes) {
  const PvaQuery q = PvaQuery::fromDiscovery(PvaDiscovery::fromJson(json::object()));
  EXPECT_EQ(q, PvaQuery{});
  // The parameters are compared as an ordered list, so the position of each pair matters; index 3
  // below is the sort. In live mode the direction has no parameter of its own: descending is a
  // leading minus on the sort key, and a key that already has one does not get a second.
  EXPECT_EQ(q.toQueryParameters(), (Params{{"period", "20"},
                                           {"volMultiplier", "1.5"},
                                           {"minChangePct", "1.0"},
                                           {"sort", "-volumeRatio"},
                                           {"limit", "50"},
                                           {"offset", "0"}}));
  EXPECT_EQ(q.copyWith({.direction = "asc"}).toQueryParameters()[3].second, "volumeRatio");
  EXPECT_EQ(q.copyWith({.sort = "-changePct"}).toQueryParameters()[3].second, "-changePct");
  // The end-of-day form adds lookbackDays and sends the direction apart from a plain sort key. The
  // bucket is set here but not sent, as one such answer covers all of them.
  const PvaQuery eod = q.copyWith({.sector = "hydro", .isLive = false, .bucket = "neutral"});
  EXPECT_EQ(eod.toQueryParameters(), (Params{{"period", "20"},
                                             {"volMultiplier", "1.5"},
                                             {"minChangePct", "1.0"},
                                             {"lookbackDays", "60"},
                                             {"sector", "hydro"},
                                             {"sort", "volumeRatio"},
                                             {"direction", "desc"},
                                             {"limit", "50"},
                                             {"offset", "0"}}));
  // The clear flag wins even when a new sector comes with it.
  EXPECT_FALSE(eod.copyWith({.sector = "x", .clearSector = true}).sector.has_value());
}

TEST(PvaModelsTest, BucketWordsAndTrimNum) {
  // An unknown bucket shows its own key as the label and has no blurb. The direction needs no
  // known name either: "bullishAnything" still counts as up.
  EXPECT_EQ(pvaBucketLabel("volumeSpike"), "volumeSpike");
  EXPECT_EQ(pvaBucketBlurb("volumeSpike"), "");
  EXPECT_EQ(pvaDirection("bullishAnything"), 1);
  EXPECT_EQ(pvaBucketBlurb("bullishConfirmed"),
            "Price went up and a lot of shares traded. Buyers are serious.");
  // One decimal at most, with a trailing ".0" dropped after rounding: 1.96 becomes 2.0 and so "2",
  // while 1.94 becomes "1.9". NaN has a fixed spelling.
  struct {
    double x;
    const char* text;
  } cases[] = {{1.5, "1.5"}, {2.0, "2"}, {1.96, "2"}, {1.94, "1.9"}, {2.04, "2"}, {NAN, "NaN"}};
  for (const auto& c : cases) EXPECT_EQ(pvaTrimNum(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace veltaro
