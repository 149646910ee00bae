// What the trending components work out: the crowd pulse and its mood, the busier-than share,
// the tile's facts, the detail sheet's sentences and company tiles, the filters sheet's choices
// and number fields, and the gauges' geometry.
#include "app/features/trending/models/trending_views.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

// The symbol is the same for every stock, and all fields not set here keep their defaults, so a
// test sees only the change, sector and turnover it passes.
TrendingStock stock(double change, std::string sector = "", double turnover = 0) {
  TrendingStock s;
  s.symbol = "NABIL";
  s.changePct = change;
  s.sector = std::move(sector);
  s.turnover = turnover;
  return s;
}

TEST(TrendingPulseTest, CountsMoodAndBusiestSector) {
  // An empty list has no share of rising stocks to work out, since the total is 0, so it needs a
  // mood and a tone of its own.
  const TrendingPulse empty = TrendingPulse::of({});
  EXPECT_EQ(empty.total(), 0);
  EXPECT_EQ(empty.mood(), "No activity yet");
  EXPECT_EQ(empty.moodTone(), TrendingMoodTone::muted);
  EXPECT_FALSE(empty.topSector);
  EXPECT_EQ(empty.topSectorCount, 0);

  // Two sectors of two stocks each: the one met first wins; empty sectors never count; -0.0 and
  // NaN are flat.
  const TrendingPulse p = TrendingPulse::of(
      {stock(1, "Hydro Power", 10), stock(-1, "Commercial Banks", 5), stock(-0.0, "", 1),
       stock(NAN, "Commercial Banks", 0), stock(2, "Hydro Power", 4), stock(0.5, "", 0)});
  // The changes 1, 2 and 0.5 count as up and -1 as down. The turnover adds all six stocks: 10 + 5
  // + 1 + 0 + 4 + 0 = 20.
  EXPECT_EQ(p.up, 3);
  EXPECT_EQ(p.down, 1);
  EXPECT_EQ(p.flat, 2);
  EXPECT_DOUBLE_EQ(p.turnover, 20);
  // Banks reaches its second stock before Hydro does, yet Hydro wins: a tie goes to the sector
  // seen first, not to the one that got to the count first. The empty sector also has two stocks
  // and must not join the tie.
  EXPECT_EQ(p.topSector, "Hydro Power");
  EXPECT_EQ(p.topSectorCount, 2);

  // The mood follows rising stocks as a share of all, and both limits belong to the outer moods. 8
  // of 20 is 0.4 and mixed. Three flat stocks give 0 of 3, which reads as falling though none
  // fell.
  struct Case {
    int up, down, flat;
    const char* mood;
  } cases[] = {{13, 2, 5, "Mostly rising"},   // 0.65 exactly
               {7, 13, 0, "Mostly falling"},  // 0.35 exactly
               {8, 12, 0, "Mixed day"},
               {0, 0, 3, "Mostly falling"}};
  for (const Case& c : cases) {
    TrendingPulse q;
    q.up = c.up;
    q.down = c.down;
    q.flat = c.flat;
    EXPECT_EQ(q.mood(), c.mood) << c.up << "/" << c.down << "/" << c.flat;
  }
}

// The share is (total - rank) / total * 100 in doubles, cut to a whole number. For rank 71 of 100,
// 0.29 * 100 is 28.999999999999996 and gives 28; multiplying before dividing would give 29. A rank
// beyond the total stops at 0%, and a rank of 0 or a total of 1 gives no label.
TEST(TrendingViewsTest, BusierThanUsesTheDoubleOrderOfOperations) {
  struct Case {
    std::int64_t rank, total;
    std::optional<std::string> text;
  } cases[] = {
      {71, 100, "Busier than 28%"}, {43, 100, "Busier than 56%"}, {13, 100, "Busier than 87%"},
      {1, 100, "Busier than 99%"},  {1, 2, "Busier than 50%"},    {100, 100, "Busier than 0%"},
      {150, 100, "Busier than 0%"}, {1, 1, std::nullopt},         {0, 50, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(busierThanLabel(c.rank, c.total), c.text) << c.rank << " of " << c.total;
  }
}

TEST(TrendingViewsTest, TileFactsAndSheetSentences) {
  TrendingStock s = stock(-1.234, "");
  s.turnover = 12500000;
  s.volume = 1500;
  s.transactions = 1000;
  EXPECT_EQ(trendingSortFact(s, TrendingSort::volume), "1.5K shares traded");
  EXPECT_EQ(trendingSortFact(s, TrendingSort::transactions), "1K trades");
  // Sorting by change brings no fact of its own, so the tile shows the turnover.
  EXPECT_EQ(trendingSortFact(s, TrendingSort::change), "Rs 1.25Cr traded");
  EXPECT_EQ(trendingTileSubtitle(s), "-");
  s.sector = "Hydro Power";
  EXPECT_EQ(trendingTileSubtitle(s), "Hydro Power");
  // The heat is passed in and not worked out from the stock's score. The percentage has no minus
  // sign, because "went down" already says it.
  EXPECT_EQ(trendingReading(s, TrendingHeat::hot),
            "NABIL is clearly busier than most stocks. The price went down 1.23% on the latest "
            "day, so the crowd may be selling.");
  s.changePct = 0;
  EXPECT_EQ(trendingReading(s, TrendingHeat::active),
            "NABIL is trading well, but it is not a crowd favourite. The price did not change on "
            "the latest day.");
  // Rank 13 of 100 gives (100 - 13) / 100, so 87%. Where there is no share to give, for a total of
  // 1 or a rank of 0, the caption drops the separator as well.
  s.rank = 13;
  EXPECT_EQ(trendingScoreCaption(s, 100), "Activity score \u00b7 busier than 87% of stocks");
  EXPECT_EQ(trendingScoreCaption(s, 1), "Activity score");
  s.rank = 0;
  EXPECT_EQ(trendingScoreCaption(s, 100), "Activity score");
  s.companyName = "Nabil Bank";
  // The header uses the short sector name, while the tile above shows it in full. With neither a
  // company nor a sector the line is empty, with no lone separator.
  EXPECT_EQ(trendingHeaderLine(s), "Nabil Bank \u00b7 Hydro");
  EXPECT_EQ(trendingHeaderLine(stock(0)), "");
}

TEST(TrendingViewsTest, CompanyTiles) {
  TrendingStock s = stock(0);
  EXPECT_TRUE(trendingCompanyTiles(s).empty());
  // A P/E of 0 or below is shown as "No profit" instead of a number, and it does not set the loss
  // mark.
  s.pe = 0;
  EXPECT_EQ(trendingCompanyTiles(s),
            (std::vector<TrendingCompanyTile>{{"P/E", "No profit", false}}));
  s.pe = -4;
  s.eps = -3.2;
  s.marketCap = 25000000000.0;
  s.profit = -10000000;
  s.pb = 1.5;
  // The order is set by the function, not by the assignments: P/E is set first and comes fourth.
  // An unset figure gets no tile, so indexes hold only while all five are set.
  const auto tiles = trendingCompanyTiles(s);
  ASSERT_EQ(tiles.size(), 5u);  // three rows, the last with one tile
  EXPECT_EQ(tiles[0].title, "Market value");
  EXPECT_TRUE(tiles[1].loss);
  // EPS keeps two decimals, -3.20 and not -3.2, with the minus after "Rs".
  EXPECT_EQ(tiles[2], (TrendingCompanyTile{"EPS", "Rs -3.20", true}));
  EXPECT_EQ(tiles[3].value, "No profit");
  EXPECT_EQ(tiles[4].value, "1.50x");
}

TEST(TrendingFiltersSheetTest, ChoicesAndNumberFields) {
  // A limit that is none of the choices still selects one: 1 and 10 fall to the first, and 500 to
  // the last index tried here.
  struct Limit {
    std::int64_t limit;
    int index;
  } limits[] = {{20, 0}, {40, 1}, {75, 2}, {500, 3}, {10, 0}, {1, 0}};
  for (const Limit& l : limits) EXPECT_EQ(trendingNearestLimitIndex(l.limit), l.index) << l.limit;

  const auto money = trendingMoneyChips(500000);
  ASSERT_EQ(money.size(), 5u);
  std::vector<std::string> labels;
  for (const auto& c : money) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Any", "Rs 5L", "Rs 10L", "Rs 1Cr", "Rs 10Cr"}));
  // The chip equal to the value passed in is the selected one: 500000 is "Rs 5L", the second after
  // "Any".
  EXPECT_TRUE(money[1].selected);
  const auto trades = trendingTradeChips(50);
  ASSERT_EQ(trades.size(), 4u);
  EXPECT_EQ(trades[3].label, "1K+");
  EXPECT_TRUE(trades[1].selected);

  EXPECT_EQ(trendingNumFieldText(std::nullopt), "");
  EXPECT_EQ(trendingNumFieldText(25), "25");
  EXPECT_EQ(trendingNumFieldText(0.01), "0.01");
  EXPECT_EQ(trendingNumFieldText(2.5), "2.5");
  EXPECT_EQ(trendingNumFieldText(1.234567), "1.2346");
  // Whether a number is whole is decided before rounding. 25 is whole and has no decimals, while
  // 2.99999 is not: it rounds to 3.0000, and cutting the zeros leaves one, giving "3.0".
  EXPECT_EQ(trendingNumFieldText(2.99999), "3.0");
  // A range field takes a number of 0 or more; anything else stays as typed, reads as no number
  // and names the rule (before, letters and signs were dropped: "1a2.-5" became 12.5).
  struct Case {
    std::string text;
    std::optional<double> value;
    bool valid;
  };
  // An empty field is valid but has no number, meaning no limit; a lone point is an error. A
  // grouping comma is accepted, and an exponent is refused.
  for (const Case& c : std::vector<Case>{{" 250 ", 250, true},
                                         {"0.01", 0.01, true},
                                         {"", std::nullopt, true},
                                         {".", std::nullopt, false},
                                         {"1.2.3", std::nullopt, false},
                                         {"1a2.-5", std::nullopt, false},
                                         {"-3", std::nullopt, false},
                                         {"1e99", std::nullopt, false},
                                         {"1,000", 1000, true}}) {
    const DeskNumberRead read = trendingNumFieldRead(c.text);
    EXPECT_EQ(read.value, c.value) << c.text;
    EXPECT_EQ(read.valid, c.valid) << c.text;
    EXPECT_EQ(read.message, c.valid ? "" : "Enter a number of 0 or more") << c.text;
    // The short form must agree with the full read, giving no value both for an empty field and
    // for a wrong one.
    EXPECT_EQ(trendingNumFieldValue(c.text), c.value) << c.text;
  }

  // 250 typed under "Market value" is 250 crore rupees in the query; clearing removes the key.
  const TrendingFilterSpec& cap = trendingFilterSpecs().front();
  TrendingQuery q;
  // The scale turns the typed unit into rupees: 250 * 10,000,000 = 2,500,000,000. The optional is
  // read directly because "250" is known to be a number.
  q = q.withRange(cap.key, *trendingNumFieldValue("250") * cap.scale, std::nullopt);
  EXPECT_EQ(q.filter("marketCapMin"), 2500000000.0);
  q = q.withRange(cap.key, std::nullopt, std::nullopt);
  EXPECT_FALSE(q.filter("marketCapMin"));
}

TEST(TrendingGaugesTest, FlamesAndScale) {
  // A score of 50 fills two flames and half the third.
  EXPECT_EQ(trendingFlameFill(0.5, 0), 1);
  // The fraction is spread over five flames: 0.5 * 5 = 2.5, less the flame's index, held between 0
  // and 1. Flame 1 would get 1.5 and stops at 1, and flame 3 would get -0.5 and stops at 0.
  EXPECT_EQ(trendingFlameFill(0.5, 1), 1);
  EXPECT_DOUBLE_EQ(trendingFlameFill(0.5, 2), 0.5);
  EXPECT_EQ(trendingFlameFill(0.5, 3), 0);
  const auto hot = trendingFlameStops(TrendingHeat::hot);
  EXPECT_EQ(trendingFlameSample(hot, 0), 0xFFEAB308u);
  EXPECT_EQ(trendingFlameSample(hot, 1), 0xFFF59E0Bu);
  const auto fire = trendingFlameStops(TrendingHeat::onFire);
  EXPECT_EQ(trendingFlameSample(fire, 0.5), 0xFFF97316u);
  // A single stop has no neighbour to blend with, so every position gives that colour.
  EXPECT_EQ(trendingFlameSample({0xFF112233}, 0.7), 0xFF112233u);
  EXPECT_EQ(trendingFlameLabel(62), "On fire. 3.1 of 5 flames");
  // 130 / 20 would be 6.5 flames, so the count is capped at 5.0. 62 / 20 gives 3.1.
  EXPECT_EQ(trendingFlameLabel(130), "On fire. 5.0 of 5 flames");

  // The scale keeps 7 free at each end, so a width of 214 leaves 200 for scores 0 to 100, or 2 for
  // each point.
  EXPECT_DOUBLE_EQ(trendingScalePos(0, 214), 7);
  EXPECT_DOUBLE_EQ(trendingScalePos(100, 214), 207);
  const auto& zones = trendingZones();
  // The first zone ends at score 25, at 7 + 50 = 57, and gives up 1.5 there for the gap. The last
  // one starts at score 60, at 127, plus 1.5. The outer ends lose nothing.
  EXPECT_EQ(trendingZoneSegment(zones[0], 214), (std::pair<double, double>{7, 55.5}));
  EXPECT_EQ(trendingZoneSegment(zones[3], 214), (std::pair<double, double>{128.5, 207}));
  // A label kept inside the scale; a scale narrower than its label starts it at 0.
  EXPECT_DOUBLE_EQ(trendingZoneLabelX(zones[3], 214, 60), 137.75);
  // Centred on 167.75, a label of 100 would start at 117.75 and run past 214, so it is moved back
  // to 214 - 100 = 114.
  EXPECT_DOUBLE_EQ(trendingZoneLabelX(zones[3], 214, 100), 114);
  EXPECT_DOUBLE_EQ(trendingZoneLabelX(zones[0], 214, 60), 1.25);
  // Here the rightmost start would be 30 - 60 = -30, below the leftmost one of 0, so the lower
  // limit has to win.
  EXPECT_DOUBLE_EQ(trendingZoneLabelX(zones[0], 30, 60), 0);
}

}  // namespace
}  // namespace veltaro
