// The desktop portfolio's rules: money texts, the holdings order and its provider, column
// fitting, key-figure and sector texts, the chart's scale and labels, analysis thresholds,
// dividend texts and the actions' messages.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/core/state/provider.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"

namespace veltaro {
namespace {

// A fixed time in microseconds, so date-dependent sorting does not hang on the clock. A day in
// that unit is 86,400,000,000, too large for 32 bits, hence the LL.
constexpr std::int64_t kNow = 1'760'000'000'000'000;
constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

// Builds an open holding whose investment follows from units and average cost. A price of 0 stands
// for no price. Exit charges are switched off so that they can't shift the values compared: 10
// units at 100 and 5 at 200 must tie.
Holding holding(const std::string& symbol, double units, double ltp, double wacc = 100) {
  Holding h;
  h.symbol = symbol;
  h.units = units;
  h.ltp = ltp;
  h.wacc = wacc;
  h.investment = units * wacc;
  h.hasPrice = ltp > 0;
  h.settings.deductExitCharges = false;
  return h;
}

// Zero units and no price make the holding sold out, with an investment of 0; what was sold lives
// in soldUnits and proceeds.
Holding sold(const std::string& symbol, double soldUnits, double proceeds, double wacc = 100) {
  Holding h = holding(symbol, 0, 0, wacc);
  h.soldUnits = soldUnits;
  h.proceeds = proceeds;
  return h;
}

std::vector<std::string> symbols(const std::vector<Holding>& list) {
  std::vector<std::string> out;
  for (const Holding& h : list) out.push_back(h.symbol);
  return out;
}

TEST(DeskPv3Format, MoneyAndUnitTexts) {
  struct Case {
    std::string got, want;
  };
  // Whole units show no decimals and others show two, so 1500 + 1e-6 reads "1,500.00". Groups
  // after the first three digits have two. Signed texts round before choosing the sign, so -0.4
  // gives a bare "0" while -0.5 rounds away from zero to "-1". deskRs puts the minus after "Rs",
  // deskSignedRs before it.
  const Case cases[] = {
      {deskUnits(10), "10"},
      {deskUnits(1500), "1,500"},
      {deskUnits(10.5), "10.50"},
      {deskUnits(100000), "1,00,000"},
      {deskUnits(1500 + 1e-6), "1,500.00"},
      {deskUnits(std::nan("")), "-"},
      {deskSignedWhole(0.4), "0"},
      {deskSignedWhole(-0.4), "0"},
      {deskSignedWhole(0.5), "+1"},
      {deskSignedWhole(-0.5), "-1"},
      {deskSignedWhole(1234567.4), "+12,34,567"},
      {deskSignedWhole(-2500), "-2,500"},
      {deskRs(1234567.5), "Rs 12,34,568"},
      {deskRs(-2500), "Rs -2,500"},
      {deskRs(std::nullopt), "Rs -"},
      {deskSignedRs(0.3), "Rs 0"},
      {deskSignedRs(1500), "+Rs 1,500"},
      {deskSignedRs(-75000.6), "-Rs 75,001"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(DeskPv3Format, SectorColoursFollowThePalette) {
  const auto dark = deskSectorColors(DeskPalette::dark());
  const auto light = deskSectorColors(DeskPalette::light());
  // Stops the test here on a wrong size, before the entries of dark are indexed.
  ASSERT_EQ(dark.size(), 8u);
  // Slots 0, 2 and 5 are checked against fixed colours, slots 1, 3 and 7 against the palette
  // passed in.
  EXPECT_EQ(dark[0], Color::hex(0x009E72));
  EXPECT_EQ(dark[1], DeskPalette::dark().info);
  EXPECT_EQ(light[1], DeskPalette::light().info);
  EXPECT_EQ(dark[2], Color::hex(0x7C3AED));
  EXPECT_EQ(light[3], DeskPalette::light().warning);
  EXPECT_EQ(dark[5], Color::hex(0xD6336C));
  EXPECT_EQ(light[7], DeskPalette::light().neutral);
}

TEST(DeskPv3Sort, ResolvesKeysPerView) {
  using K = DeskPv3SortKey;
  struct Case {
    DeskPv3Sort sort;
    bool sold;
    DeskPv3Sort want;
  };
  // Booked belongs to the sold view only and invested to the open view only; units and name work
  // in both. A key the view lacks is replaced by the view's whole default, direction included.
  const Case cases[] = {
      {{K::booked, true}, false, DeskPv3Sort::openDefault()},
      {{K::booked, true}, true, {K::booked, true}},
      {{K::invested, false}, true, DeskPv3Sort::soldDefault()},
      {{K::units, true}, true, {K::units, true}},
      {{K::units, true}, false, {K::units, true}},
      {{K::name, false}, true, {K::name, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(deskPv3ResolveSort(c.sort, c.sold), c.want);
  EXPECT_EQ(deskPv3DirectionLabel({K::name, true}), "A to Z");
  EXPECT_EQ(deskPv3DirectionLabel({K::name, false}), "Z to A");
  EXPECT_EQ(deskPv3DirectionLabel({K::value, true}), "Low to high");
  EXPECT_EQ(deskPv3DirectionLabel({K::value, false}), "High to low");
  // A newly chosen key starts A to Z for names, but high to low for a number such as the price.
  EXPECT_EQ(DeskPv3Sort::fresh(K::name), (DeskPv3Sort{K::name, true}));
  EXPECT_EQ(DeskPv3Sort::fresh(K::ltp), (DeskPv3Sort{K::ltp, false}));
}

TEST(DeskPv3Sort, OrdersOpenBeforeSoldWithSymbolTies) {
  using K = DeskPv3SortKey;
  Holding late = sold("ZZZ", 5, 900);
  // Only this holding has a date; the other sold one and the open ones have none.
  late.lastDate = DateTime{kNow - kDay};
  Holding undated = sold("AAA", 8, 500);
  const std::vector<Holding> all = {holding("NICA", 10, 100),
                                    holding("ADBL", 5, 200),  // same value
                                    holding("HDL", 1, 50), late, undated};
  struct Case {
    DeskPv3Sort sort;
    std::vector<std::string> want;
  };
  // AAA sold 8 units, more than ADBL's 5, yet follows it because the open group comes first. By
  // last activity or sale proceeds the open holdings tie and fall back to their symbols, while
  // among the sold ones ZZZ leads with its date and its 900 against 500.
  const Case cases[] = {
      // Equal values keep symbol order A to Z in both directions; sold ones always follow.
      {{K::value, false}, {"ADBL", "NICA", "HDL", "AAA", "ZZZ"}},
      {{K::value, true}, {"HDL", "ADBL", "NICA", "AAA", "ZZZ"}},
      {{K::name, false}, {"NICA", "HDL", "ADBL", "ZZZ", "AAA"}},
      // Units of a sold-out holding are its sold units.
      {{K::units, false}, {"NICA", "ADBL", "HDL", "AAA", "ZZZ"}},
      // No date sorts as the oldest.
      {{K::lastActivity, false}, {"ADBL", "HDL", "NICA", "ZZZ", "AAA"}},
      {{K::soldFor, false}, {"ADBL", "HDL", "NICA", "ZZZ", "AAA"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symbols(deskPv3SortHoldings(all, c.sort, kNow)), c.want)
        << deskPv3SortLabel(c.sort.key) << (c.sort.ascending ? " up" : " down");
  }
  // Today's move counts only open holdings priced live.
  Holding moving = holding("A", 10, 100);
  // B has the larger change, 9 against 5, but its price is a last close, so A must lead.
  moving.change = 5;
  Holding closing = holding("B", 10, 100);
  closing.change = 9;
  closing.isLastClose = true;
  EXPECT_EQ(symbols(deskPv3SortHoldings({closing, moving}, {K::today, false}, kNow)),
            (std::vector<std::string>{"A", "B"}));
}

TEST(DeskPv3Sort, ProviderFallsBackToThePhoneSortAndMirrorsChoices) {
  // Overriding the visible holdings gives the sort providers their input without a stored
  // portfolio.
  ProviderContainer c({visibleHoldingsProvider.overrideWithValue(std::vector<Holding>{
      holding("NICA", 10, 100), holding("HDL", 2, 900), holding("ADBL", 1, 10)})});
  EXPECT_EQ(c.read(deskPv3WatchedSortProvider), DeskPv3Sort::openDefault());
  // HDL is worth 2 x 900 = 1,800, ahead of NICA with 1,000 and ADBL with 10.
  EXPECT_EQ(c.read(deskPv3FirstHoldingProvider), std::optional<std::string>("HDL"));
  c.notifier(holdingSortProvider).set(HoldingSort::todaysMove);
  // No desktop sort has been chosen yet, so the phone's choice shows through, turned into the
  // matching key and direction.
  EXPECT_EQ(c.read(deskPv3WatchedSortProvider), (DeskPv3Sort{DeskPv3SortKey::today, false}));
  // A key the phone lacks leaves the phone sort alone; "Stock" sets it to name.
  deskPv3SetSort(c, DeskPv3Sort::fresh(DeskPv3SortKey::avgCost));
  EXPECT_EQ(c.read(holdingSortProvider), HoldingSort::todaysMove);
  deskPv3SetSort(c, DeskPv3Sort::fresh(DeskPv3SortKey::name));
  EXPECT_EQ(c.read(holdingSortProvider), HoldingSort::name);
  // The name sort starts at A, which moves the first holding from HDL to ADBL.
  EXPECT_EQ(c.read(deskPv3FirstHoldingProvider), std::optional<std::string>("ADBL"));
  // In the sold view a key of the open set falls back to the last trade.
  c.notifier(holdingFilterProvider).set(HoldingFilter::sold);
  deskPv3SetSort(c, DeskPv3Sort::fresh(DeskPv3SortKey::invested));
  // Resolving with the sold flag set is what turns the stored choice into the sold default.
  EXPECT_EQ(deskPv3ResolveSort(c.read(deskPv3WatchedSortProvider), true),
            DeskPv3Sort::soldDefault());
}

TEST(DeskPv3Table, FitsColumnsToTheCardWidth) {
  auto labels = [](const DeskPv3Fit& fit) {
    std::vector<std::string> out;
    for (const auto& c : fit.columns) out.push_back(c.label);
    return out;
  };
  // Cards are 2 px wider than their inner width (the border).
  auto fit = [](const std::vector<DeskPv3Col>& cols, double card) {
    return deskPv3FitColumns(cols, card - 2);
  };
  // openCount holds the expected number of columns for the sold table too.
  struct Case {
    double width;
    std::size_t openCount;
  };
  // Every set first fits from these widths (and loses its next column one pixel below).
  const Case open[] = {{914, 9}, {913, 8}, {818, 8}, {817, 7}, {706, 7},
                       {622, 6}, {558, 5}, {474, 4}, {300, 4}};
  // Columns stop dropping at four: 300 px still keeps as many as 474.
  for (const Case& c : open) {
    EXPECT_EQ(fit(deskPv3OpenColumns(), c.width).columns.size(), c.openCount) << c.width;
  }
  const Case soldSet[] = {{892, 8}, {891, 7}, {796, 7}, {704, 6}, {616, 5}, {400, 5}};
  // The sold table keeps at least five here, at 400 px as at 616.
  for (const Case& c : soldSet) {
    EXPECT_EQ(fit(deskPv3SoldColumns(), c.width).columns.size(), c.openCount) << c.width;
  }
  // 700 px lies between the 622 needed for six columns and the 706 for seven. The names show which
  // columns outlast the others.
  EXPECT_EQ(labels(fit(deskPv3OpenColumns(), 700)),
            (std::vector<std::string>{"Stock", "Units", "LTP", "Value", "Today", "Profit"}));
  // 1000 px: all nine, and the 86 px spare all go to the Stock column.
  const DeskPv3Fit wide = fit(deskPv3OpenColumns(), 1000);
  EXPECT_EQ(wide.columns.size(), 9u);
  // All nine fit from 914, so 1000 leaves 86 spare: Stock grows from 160 to 246 and Units keeps
  // its 64.
  EXPECT_DOUBLE_EQ(wide.flexWidth, 246);
  EXPECT_DOUBLE_EQ(*wide.columns[1].width, 64);
  // Past 140 px of spare the fixed columns share the rest.
  const DeskPv3Fit wider = fit(deskPv3OpenColumns(), 1094);
  // Here 180 is spare. Stock takes 140 and reaches 300; the other 40 is split over the eight fixed
  // columns, 5 each, so Units goes from 64 to 69.
  EXPECT_DOUBLE_EQ(wider.flexWidth, 300);
  EXPECT_DOUBLE_EQ(*wider.columns[1].width, 69);
  EXPECT_EQ(deskPv3ShareText(250, 1000), "25.0%");
  // A total of 0 gives a zero share instead of a division by zero.
  EXPECT_EQ(deskPv3ShareText(250, 0), "0.0%");
}

TEST(DeskPv3Figures, StripTexts) {
  // The sold part appears only when something was sold; without it the text counts stocks, with a
  // singular for one.
  EXPECT_EQ(deskPv3InvestedSub(3, 2), "3 held \u00B7 2 sold");
  EXPECT_EQ(deskPv3InvestedSub(1, 0), "1 stock");
  EXPECT_EQ(deskPv3InvestedSub(2, 0), "2 stocks");
  // A base of 0 gives 0 percent rather than infinity.
  EXPECT_DOUBLE_EQ(deskPv3Percent(50, 0), 0);
  EXPECT_DOUBLE_EQ(deskPv3Percent(50, 200), 25);
  EXPECT_EQ(deskPv3UnpricedText(2.0 / 3.0), "Profit is approximate: 67% of buys have a price");
  struct Band {
    double width;
    DeskPv3KpiBand band;
    double hero;
  };
  // The band changes exactly at 1180 and at 680. Below 1180 the hero widths fit 30 percent of the
  // total, capped at 250: 679 gives 203.7, while 1179 would give 353.7 and is cut.
  const Band bands[] = {{1180, DeskPv3KpiBand::oneRow, 260},
                        {1179, DeskPv3KpiBand::twoRows, 250},
                        {680, DeskPv3KpiBand::twoRows, 204},
                        {679, DeskPv3KpiBand::stacked, 203.7}};
  for (const Band& b : bands) {
    EXPECT_EQ(deskPv3KpiBand(b.width), b.band) << b.width;
    EXPECT_NEAR(deskPv3HeroWidth(b.width), b.hero, 1e-9) << b.width;
  }
}

TEST(DeskPv3Figures, SectorLegendAndDonut) {
  std::vector<SectorSlice> nine;
  for (int i = 0; i < 9; ++i) {
    nine.push_back({"Sector " + std::to_string(i), 100.0 - i, 10.0 + i, i + 1});
  }
  const auto rows = deskPv3LegendRows(nine);
  ASSERT_EQ(rows.size(), 8u);
  // Nine slices make eight rows: seven stay as they are and the last row adds up the remaining
  // two, here those with i = 7 and 8.
  EXPECT_EQ(rows[7], (DeskPv3LegendRow{"2 more", 93 + 92, 17 + 18, 8 + 9}));
  EXPECT_EQ(deskPv3Plural(9, "sector"), "9 sectors");
  EXPECT_EQ(deskPv3Plural(1, "sector"), "1 sector");
  // One slice: the whole ring; two: each short of its sweep by the gap.
  const auto whole = deskPv3DonutArcs({40});
  ASSERT_EQ(whole.size(), 1u);
  // Arcs start at -pi/2, a quarter turn before angle zero. A lone slice has no neighbour, so no
  // gap is taken from it.
  EXPECT_DOUBLE_EQ(whole[0].start, -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(whole[0].sweep, 2 * std::numbers::pi);
  const auto two = deskPv3DonutArcs({75, 25});
  ASSERT_EQ(two.size(), 2u);
  // 75 of 100 sweeps 1.5 pi less the 0.025 gap. The next arc starts after the full 1.5 pi, so the
  // gap lies at the end of the slice before it.
  EXPECT_DOUBLE_EQ(two[0].sweep, 1.5 * std::numbers::pi - 0.025);
  EXPECT_DOUBLE_EQ(two[1].start, -std::numbers::pi / 2 + 1.5 * std::numbers::pi);
  // This slice's share is smaller than the gap and would come out negative; a minimum sweep of
  // 0.001 keeps it drawable.
  EXPECT_DOUBLE_EQ(deskPv3DonutArcs({0.0005, 100})[0].sweep, 0.001);
  // With a total of 0 there are no shares to compute, so no arcs come back.
  EXPECT_TRUE(deskPv3DonutArcs({0, 0}).empty());
}

TEST(DeskPv3Chart, TrimScaleLabelsAndHover) {
  auto point = [](double value, double invested, std::int64_t day = 0) {
    return PortfolioPoint{DateTime{kNow + day * kDay}, value, invested};
  };
  // Only leading points with neither value nor investment are cut. The last zero point comes after
  // real data and stays, which leaves two of four.
  EXPECT_EQ(deskPv3TrimHistory({point(0, 0), point(0, 0), point(5, 0), point(0, 0)}).size(), 2u);
  EXPECT_TRUE(deskPv3TrimHistory({point(0, 0)}).empty());
  struct Case {
    std::vector<PortfolioPoint> points;
    DeskPv3Range want;
  };
  // A flat line gets 5 percent on both sides, but at least 1: 1000 gives 950 to 1050, and 10 gives
  // 9 to 11. Otherwise 8 percent of the spread is added: 9,900 gives 792, so the top is 10,792.
  // The bottom would be -692 and is held at 0, since no value is negative; in the last case the
  // data goes below 0, so the scale does too.
  const Case cases[] = {
      {{point(1000, 1000), point(1000, 1000)}, {950, 1050}},
      {{point(10, 10), point(10, 10)}, {9, 11}},
      {{point(100, 100), point(10000, 100)}, {0, 10792}},
      {{point(-100, 0), point(100, 0)}, {-116, 116}},
  };
  for (const Case& c : cases) {
    const DeskPv3Range r = deskPv3ChartRange(c.points);
    EXPECT_NEAR(r.lo, c.want.lo, 1e-9);
    EXPECT_NEAR(r.hi, c.want.hi, 1e-9);
  }
  EXPECT_EQ(deskPv3DateLabelIndices(5), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  // Five labels spread evenly over indices 0 to 99 fall at 0, 24.75, 49.5, 74.25 and 99, then
  // round to whole points.
  EXPECT_EQ(deskPv3DateLabelIndices(100), (std::vector<std::size_t>{0, 25, 50, 74, 99}));
  EXPECT_TRUE(deskPv3DateLabelIndices(1).empty());
  // Year and day are both 5, so the two forms differ by the apostrophe and zero: month with year,
  // or month with day.
  const DateTime jan5 = parseDateTimeText("2005-01-05T12:00:00");
  EXPECT_EQ(deskPv3DateLabel(jan5, true), "Jan '05");
  EXPECT_EQ(deskPv3DateLabel(jan5, false), "Jan 5");
  // Right of the plot picks the last point, left of it the first; halves round away from 0.
  EXPECT_EQ(deskPv3HoverIndex(900, 464, 10), std::optional<std::size_t>(9));
  EXPECT_EQ(deskPv3HoverIndex(-20, 464, 10), std::optional<std::size_t>(0));
  // The figures fit a plot 64 narrower than the given width: 464 leaves 400, and 200 is its
  // middle, so index 1 of three points. A width of 64 leaves no plot, hence no index below.
  EXPECT_EQ(deskPv3HoverIndex(200, 464, 3), std::optional<std::size_t>(1));
  EXPECT_EQ(deskPv3HoverIndex(10, 64, 3), std::nullopt);
  // The pill is centred on the position and kept inside the width: 5 - 30 is raised to 0, 398 - 30
  // is cut to 400 - 60 = 340, and 200 - 30 stands.
  EXPECT_DOUBLE_EQ(deskPv3PillLeft(5, 60, 400), 0);
  EXPECT_DOUBLE_EQ(deskPv3PillLeft(398, 60, 400), 340);
  EXPECT_DOUBLE_EQ(deskPv3PillLeft(200, 60, 400), 170);
}

TEST(DeskPv3Analysis, ThresholdsAndTexts) {
  struct Band {
    double v;
    std::string word;
  };
  // A band includes its lower limit: 20 is already "Moderate", while 19.9 is still "Calm".
  for (const Band& b :
       {Band{19.9, "Calm"}, Band{20, "Moderate"}, Band{35, "Bumpy"}, Band{55, "Very bumpy"}}) {
    EXPECT_EQ(deskPv3BandWord(deskPv3Band(b.v)), b.word) << b.v;
  }
  EXPECT_EQ(deskPv3WorthDoingLink(5, false), std::nullopt);
  EXPECT_EQ(deskPv3WorthDoingLink(6, false), std::optional<std::string>("Show 1 more"));
  EXPECT_EQ(deskPv3WorthDoingLink(6, true), std::optional<std::string>("Show less"));
  // Five rows show at first and at most twelve after expanding, so 15 entries offer 7 more, not
  // 10.
  EXPECT_EQ(deskPv3WorthDoingLink(15, false), std::optional<std::string>("Show 7 more"));
  EXPECT_EQ(deskPv3WorthDoingRows(15, true), 12u);
  EXPECT_EQ(deskPv3WorthDoingRows(6, false), 5u);
  EXPECT_EQ(deskPv3WorthDoingRows(6, true), 6u);
  EXPECT_TRUE(deskPv3SwingsStandOut(30, 21.9));
  // A gap of exactly 8 between the two figures is not enough; 8.1 is.
  EXPECT_FALSE(deskPv3SwingsStandOut(30, 22));
  // The text shows a tenth of the amount, as a loss.
  EXPECT_EQ(deskPv3FallText(50000), "-Rs 5,000");
  EXPECT_EQ(deskPv3WholePercent(21.6), "22%");
}

TEST(DeskPv3Dividends, TextsAndNotAdded) {
  DividendEstimate e;
  e.symbol = "NABIL";
  e.units = 100;
  e.entry.cashPct = 10;
  e.entry.bonusPct = 5;
  EXPECT_EQ(deskPv3Describe(e), "10% cash + 5% bonus on 100 units");
  // Clearing the entry drops the 5 percent bonus, so the text must leave out the bonus part and
  // its plus sign.
  e.entry = {};
  e.entry.cashPct = 12.5;
  EXPECT_EQ(deskPv3Describe(e), "12.50% cash on 100 units");
  DividendEstimate bonus;
  bonus.units = 15;
  bonus.entry.bonusPct = 10;
  // 10 percent of 15 units is 1.5; only whole units count, so the half is dropped.
  EXPECT_DOUBLE_EQ(deskPv3BonusUnits(bonus), 1);
  EXPECT_EQ(deskPv3DividendLink(6, false), std::nullopt);
  // This link names the full count, not how many are hidden.
  EXPECT_EQ(deskPv3DividendLink(7, false), std::optional<std::string>("Show all 7"));
  EXPECT_EQ(deskPv3DividendLink(7, true), std::optional<std::string>("Show less"));
  // Recorded dividends hold the cash after tax: fully recorded leaves nothing to add.
  DividendSummary s;
  DividendEstimate cash;
  cash.units = 10;
  cash.entry.cashPct = 10;  // Rs 100 gross, Rs 95 after tax
  s.estimates = {cash};
  // What is left to add is 95 less the recorded amount, never below 0: 50 leaves 45, and 200
  // leaves nothing rather than -105.
  for (auto [recorded, notAdded] :
       {std::pair{0.0, 95.0}, {50.0, 45.0}, {95.0, 0.0}, {200.0, 0.0}}) {
    s.recorded = recorded;
    EXPECT_DOUBLE_EQ(deskPv3NotAdded(s), notAdded) << recorded;
  }
}

TEST(DeskPv3Actions, Messages) {
  EXPECT_EQ(deskPv3RemoveMessage("NABIL", 1),
            "This deletes all 1 transaction for NABIL. This cannot be undone.");
  EXPECT_EQ(deskPv3RemoveMessage("NABIL", 3),
            "This deletes all 3 transactions for NABIL. This cannot be undone.");
  EXPECT_EQ(deskPv3SyncMessage(1), "Added 1 transaction from MeroShare");
  EXPECT_EQ(deskPv3SyncMessage(2), "Added 2 transactions from MeroShare");
  // The name is shown with a capital on each word, however it was typed.
  EXPECT_EQ(deskPv3DeleteTitle("long term"), "Delete \"Long Term\"?");
  EXPECT_EQ(deskPortfolioColors().size(), 8u);
  // The first colour equals the first sector colour, here with full opacity in the top byte.
  EXPECT_EQ(deskPortfolioColors().front(), 0xFF009E72);
}

}  // namespace
}  // namespace veltaro
