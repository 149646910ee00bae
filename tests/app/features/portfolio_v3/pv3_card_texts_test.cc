// The texts and figures the portfolio's cards and sheets show, worked out without a display.
#include <gtest/gtest.h>

#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {
namespace {

// Microseconds, so whole days can be subtracted straight from kNow. Without the LL the product
// would overflow int.
constexpr std::int64_t kDay = 24LL * 3600 * 1000000;
constexpr std::int64_t kNow = 1750000000LL * 1000000;

// The investment is units times wacc, so 0 units also means 0 invested, and a sold-out case has to
// set its cost afterwards. An ltp of 0 leaves the holding without a live price. The first buy lies
// 100 days back, which reads as 3 months.
Holding open(const std::string& symbol, double units, double wacc, double ltp) {
  Holding h;
  h.symbol = symbol;
  h.units = units;
  h.wacc = wacc;
  h.investment = units * wacc;
  h.firstDate = DateTime{kNow - 100 * kDay};
  if (ltp > 0) h = h.withLivePrice(ltp, 0, 0);
  return h;
}

StockTransaction tx(TransactionType type, std::optional<TransactionSource> source = {}) {
  StockTransaction t;
  t.type = type;
  t.source = source;
  return t;
}

TEST(Pv3CardTexts, RelativeDays) {
  // Months are days / 30 cut down, so 59 is still 1 and 364 gives 12. From 365 to 729, years carry
  // one decimal (500 / 365 = 1.37, shown as 1.4); from 730 they are whole and cut down (1200 / 365
  // = 3.29, shown as 3).
  const std::pair<long long, const char*> cases[] = {
      {1, "1 days"},      {29, "29 days"},    {-3, "-3 days"},    {30, "1 months"},
      {59, "1 months"},   {364, "12 months"}, {365, "1.0 years"}, {500, "1.4 years"},
      {729, "2.0 years"}, {730, "2 years"},   {1200, "3 years"}};
  for (const auto& [days, text] : cases) EXPECT_EQ(Pv3Format::relativeDays(days), text) << days;
}

TEST(Pv3CardTexts, HeroFigures) {
  PortfolioTotals t;
  t.marketValue = 100;
  t.dayChange = 100;  // yesterday's value is zero
  EXPECT_EQ(pv3TodayPercent(t), 0);
  // Yesterday's value is 1100 - 100 = 1000, and the day's 100 is measured against that, not
  // against 1100.
  t.marketValue = 1100;
  EXPECT_DOUBLE_EQ(pv3TodayPercent(t), 10);
  EXPECT_EQ(pv3ProfitPercent(t), 0);  // nothing invested
  EXPECT_EQ(pv3IncompleteNotice(0.75),
            "Profit is close, not exact. 75% of your stocks have a buy price. Add the rest to see "
            "the real number.");
  // 12.5 goes up to 13; rounding halves to even would print 12.
  EXPECT_EQ(pv3IncompleteNotice(0.125),
            "Profit is close, not exact. 13% of your stocks have a "
            "buy price. Add the rest to see the real number.");
  EXPECT_EQ(pv3PositionsText(0, 3), "0 open \u00B7 3 closed");
  EXPECT_EQ(pv3PositionsText(4, 0), "4 open");
}

TEST(Pv3CardTexts, HoldingCard) {
  EXPECT_EQ(pv3Initials("NABIL"), "NA");
  EXPECT_EQ(pv3Initials("X"), "X");
  EXPECT_EQ(pv3Initials(""), "?");

  Holding h = open("NABIL", 150, 1234.4, 0);
  EXPECT_EQ(pv3HoldingSubtitle(h), "150 units \u00B7 avg Rs 1,234");
  h.hasMissingPrice = true;
  EXPECT_EQ(pv3HoldingSubtitle(h), "150 units \u00B7 add buy price");
  // A wacc of 0 asks for the buy price by itself, without hasMissingPrice being set.
  Holding bonusOnly = open("HDL", 10, 0, 0);
  EXPECT_EQ(pv3HoldingSubtitle(bonusOnly), "10 units \u00B7 add buy price");

  // Sorted by today's move: the day's change, coloured by the day, unless the price is the
  // last close.
  Holding live = open("NICA", 300, 500, 0).withLivePrice(401.25, 1.25, 1.25);
  // The second argument picks the day's move over the total profit. 300 units times 1.25 gives the
  // 375.
  Pv3HoldingFigures today = pv3HoldingFigures(live, true, kNow);
  EXPECT_EQ(today.chip, "+1.25%");
  EXPECT_EQ(today.side, "+ Rs 375");
  EXPECT_EQ(today.chipTone, Pv3Tone::gain);
  // 401.25 is under the 500 paid, so the tone turns to loss although the day was a gain. The value
  // is 300 * 401.25 = 120375, in Indian grouping.
  Pv3HoldingFigures profit = pv3HoldingFigures(live, false, kNow);
  EXPECT_EQ(profit.chipTone, Pv3Tone::loss);
  EXPECT_EQ(profit.value, "Rs 1,20,375");
  // The last argument marks the price as a last close, which replaces the side amount in both
  // modes.
  Holding closeOnly = live.withLivePrice(401.25, 0, 0, true);
  EXPECT_EQ(pv3HoldingFigures(closeOnly, true, kNow).side, "last close");
  EXPECT_EQ(pv3HoldingFigures(closeOnly, false, kNow).side, "last close");
}

TEST(Pv3CardTexts, SectorCard) {
  auto slices = [](std::vector<double> percents) {
    std::vector<SectorSlice> out;
    for (double p : percents) out.push_back({"S" + std::to_string(out.size()), 0, p, 1});
    return out;
  };
  EXPECT_EQ(pv3SectorBarWeights(slices({100}), 4), (std::vector<long long>{10000}));
  // Weights are hundredths of a percent. The sector past the limit of 4 still gets its 500, so the
  // bar adds up to 10000.
  EXPECT_EQ(pv3SectorBarWeights(slices({40, 30, 15, 10, 5}), 4),
            (std::vector<long long>{4000, 3000, 1500, 1000, 500}));
  // 0.004 % would round to 0 but is raised to 1, so the sliver keeps some width. The weights can
  // therefore add up to more than 10000, as they do here.
  EXPECT_EQ(pv3SectorBarWeights(slices({99.996, 0.004}), 2), (std::vector<long long>{10000, 1}));
  EXPECT_EQ(pv3MoreSectors(1), "1 more sector.");
  EXPECT_EQ(pv3MoreSectors(3), "3 more sectors.");
  // Exactly 40 is still quiet; the notice starts above it. The 60 in second place raises nothing,
  // so the first slice decides and the order of the list matters.
  EXPECT_FALSE(pv3SectorNotice(slices({40.0, 60})));
  EXPECT_EQ(*pv3SectorNotice(slices({40.1})), "40% of your money is in S0.");
  // One stored share, two roundings: the legend keeps the double just below 45.55.
  EXPECT_EQ(pv3SectorShare(45.55), "45.5%");
  EXPECT_EQ(*pv3SectorNotice(slices({45.55})), "46% of your money is in S0.");
  EXPECT_EQ(pv3SectorShare(100), "100.0%");
}

TEST(Pv3CardTexts, TransactionTagsAndLogFilters) {
  // Of the sources listed, IPO and rights have tags of their own; the rest, and a buy without a
  // source, read as BUY.
  const std::pair<StockTransaction, const char*> tags[] = {
      {tx(TransactionType::buy, TransactionSource::ipo), "IPO"},
      {tx(TransactionType::buy, TransactionSource::rights), "RIGHTS"},
      {tx(TransactionType::buy, TransactionSource::fpo), "BUY"},
      {tx(TransactionType::buy, TransactionSource::auction), "BUY"},
      {tx(TransactionType::buy), "BUY"},
      {tx(TransactionType::sell), "SELL"},
      {tx(TransactionType::dividend), "DIV"},
      {tx(TransactionType::bonus), "BONUS"}};
  for (const auto& [t, tag] : tags) EXPECT_EQ(pv3TransactionTag(t).tag, tag);

  std::vector<StockTransaction> all(8, tx(TransactionType::buy));
  all.push_back(tx(TransactionType::sell));
  all.push_back(tx(TransactionType::sell));
  all.push_back(tx(TransactionType::bonus));
  all.push_back(tx(TransactionType::dividend));
  std::vector<std::size_t> counts;
  for (Pv3LogFilter f : kPv3LogFilters) {
    counts.push_back(std::count_if(all.begin(), all.end(),
                                   [f](const StockTransaction& t) { return pv3LogMatches(f, t); }));
  }
  // The counts follow the order of kPv3LogFilters: the whole log, the 8 buys, then 2 and 2, with
  // the bonus and the dividend counted together.
  EXPECT_EQ(counts, (std::vector<std::size_t>{12, 8, 2, 2}));

  // Given as old, new, mid, so neither the given order nor its reverse would pass.
  std::vector<StockTransaction> dated(3, tx(TransactionType::buy));
  dated[0].id = "old";
  dated[0].date = DateTime{kNow - 5 * kDay};
  dated[1].id = "new";
  dated[1].date = DateTime{kNow};
  dated[2].id = "mid";
  dated[2].date = DateTime{kNow - 2 * kDay};
  const auto sorted = pv3NewestFirst(dated);
  EXPECT_EQ(sorted[0].id + sorted[1].id + sorted[2].id, "newmidold");

  StockTransaction bonus = tx(TransactionType::bonus);
  StockTransaction unpricedBuy = tx(TransactionType::buy);
  EXPECT_FALSE(pv3NeedsPrice(bonus));
  EXPECT_TRUE(pv3NeedsPrice(unpricedBuy));
}

TEST(Pv3CardTexts, HoldingDetail) {
  auto labels = [](const std::vector<Pv3DetailLine>& lines) {
    std::string out;
    for (const Pv3DetailLine& l : lines) out += l.label + "|";
    return out;
  };
  // All sold: no value, realisable or tax lines; the booked profit after tax.
  Holding closed = open("NABIL", 0, 500, 0);
  closed.soldUnits = 10;
  // open() made this 0 along with the units, so the cost of the sold shares is set by hand. The
  // booked profit is 4800 - 5000 - 50 = -250.
  closed.investment = 5000;
  closed.proceeds = 4800;
  closed.cgtPaid = 50;
  EXPECT_EQ(pv3HoldingDetailSubtitle(closed, kNow), "Closed position \u00B7 sold 10 units");
  const auto closedLines = pv3HoldingDetailLines(closed, kNow);
  EXPECT_EQ(labels(closedLines), "Average cost|Invested|Booked profit|");
  EXPECT_EQ(closedLines[2].value, "- Rs 250");
  EXPECT_EQ(closedLines[2].tone, Pv3Tone::loss);

  Holding held = open("NABIL", 150, 400, 520);
  EXPECT_EQ(pv3HoldingDetailSubtitle(held, kNow), "150 units \u00B7 held 3 months");
  held.firstDate.reset();
  EXPECT_EQ(pv3HoldingDetailSubtitle(held, kNow), "150 units");
  EXPECT_EQ(labels(pv3HoldingDetailLines(held, kNow)),
            "Average cost|Market price|Invested|Realisable today|Tax on exit|");
  // firstDate is still empty here, so this also pins that a holding of unknown age gets the
  // short-term rate.
  EXPECT_EQ(pv3HoldingDetailLines(held, kNow).back().value, "7.5% (short term)");
  held.firstDate = DateTime{kNow - 400 * kDay};
  EXPECT_EQ(pv3HoldingDetailLines(held, kNow).back().hint, "held over a year");

  // With neither a live price nor a cost, the market price line disappears, while the average cost
  // line stays and says it is not set.
  Holding unpriced = open("HDL", 10, 0, 0);
  const auto unpricedLines = pv3HoldingDetailLines(unpriced, kNow);
  EXPECT_EQ(unpricedLines[0].value, "Not set");
  EXPECT_EQ(labels(unpricedLines), "Average cost|Invested|Realisable today|Tax on exit|");

  EXPECT_EQ(pv3RemoveHoldingText("NABIL", 1),
            "This deletes all 1 transaction for NABIL. This cannot be undone.");
  EXPECT_EQ(pv3RemoveHoldingText("NABIL", 4),
            "This deletes all 4 transactions for NABIL. This cannot be undone.");
}

TEST(Pv3CardTexts, SettingsPreviewCountsAnUnpricedHoldingAtItsCost) {
  CalculationSettings plain;
  plain.deductExitCharges = false;
  // NABIL is worth 10 * 600 = 6000 and cost 5000. HDL has no live price: its cost of 5 * 1000
  // brings invested to 10000, while the total stays at NABIL's 6000.
  const std::vector<Holding> holdings = {open("NABIL", 10, 500, 600), open("HDL", 5, 1000, 0)};
  Pv3SettingsPreview p = pv3SettingsPreview(holdings, plain, kNow);
  EXPECT_EQ(p.openCount, 2);
  EXPECT_DOUBLE_EQ(p.total, 6000);
  EXPECT_DOUBLE_EQ(p.invested, 10000);
  EXPECT_DOUBLE_EQ(p.sellingCosts, 0);
  // The default settings take the exit charges off the total, so adding them back gives the same
  // 6000 as above.
  CalculationSettings deduct;
  p = pv3SettingsPreview(holdings, deduct, kNow);
  EXPECT_GT(p.sellingCosts, 0);
  EXPECT_DOUBLE_EQ(p.total + p.sellingCosts, 6000);
}

TEST(Pv3CardTexts, PriceAlertLevelsAndImpact) {
  auto labels = [](const std::vector<Pv3AlertPreset>& presets) {
    std::string out;
    for (const Pv3AlertPreset& p : presets)
      out += p.label + "=" + Pv3Format::rupees(p.price, 0) + "|";
    return out;
  };
  // Below cost: "Back to my cost" going up, no "My cost" going down.
  EXPECT_EQ(labels(pv3AlertPresets(TargetAlertType::target, 500, 600)),
            "5% up=Rs 525|10% up=Rs 550|Back to my cost=Rs 600|");
  EXPECT_EQ(labels(pv3AlertPresets(TargetAlertType::stoploss, 500, 600)),
            "5% down=Rs 475|10% down=Rs 450|");
  // 700 less 5 % is 665 and less 10 % is 630. The cost of 600 is now below the price, so it can
  // serve as a stop.
  EXPECT_EQ(labels(pv3AlertPresets(TargetAlertType::stoploss, 700, 600)),
            "5% down=Rs 665|10% down=Rs 630|My cost=Rs 600|");
  EXPECT_TRUE(pv3AlertPresets(TargetAlertType::target, 0, 600).empty());
  EXPECT_EQ(pv3AlertPriceText(500 * 1.1), "550");
  EXPECT_EQ(pv3AlertPriceText(1234.5), "1235");

  // 0 stands for no usable price, which covers zero and negative input too. Blanks around the
  // number are accepted, but the whole text must be one number, so 1.2.3 gives 0 and not 1.2.
  const std::pair<const char*, double> typed[] = {{"550", 550}, {" 12.5 ", 12.5}, {"", 0},
                                                  {"abc", 0},   {"0", 0},         {"-5", 0},
                                                  {"1.2.3", 0}, {".", 0}};
  for (const auto& [text, value] : typed) EXPECT_EQ(pv3ReadPrice(text), value) << text;

  Holding h = open("NABIL", 100, 600, 700);
  // The move is taken from the live price: (600 - 700) / 700 = -14.29 %. The alert price equals
  // the cost, so the profit is 0 with no selling charges taken off; it keeps its plus sign but
  // gets the neutral tone.
  Pv3AlertImpact at = pv3AlertImpact(h, 600);
  EXPECT_EQ(at.move, "-14.29%");
  EXPECT_EQ(at.worthLabel, "Your 100 units worth");
  EXPECT_EQ(at.worth, "Rs 60,000");
  EXPECT_EQ(*at.profit, "+ Rs 0");
  EXPECT_EQ(at.profitTone, Pv3Tone::secondary);
  // With no units and no cost the profit is left empty rather than 0, while the worth still shows.
  Holding closed = open("NABIL", 0, 0, 700);
  closed.investment = 0;
  EXPECT_FALSE(pv3AlertImpact(closed, 600).profit);
  EXPECT_EQ(pv3AlertImpact(closed, 600).worth, "Rs 0");
}

TEST(Pv3CardTexts, AllDividendsGroupByStockMostCashFirst) {
  auto estimate = [](const char* symbol, double units, double cash, double bonus) {
    DividendEstimate e;
    e.symbol = symbol;
    e.units = units;
    e.entry.cashPct = cash;
    e.entry.bonusPct = bonus;
    return e;
  };
  DividendSummary summary;
  // The repeated symbols are not adjacent, so grouping has to gather them. HDL's cash is 20 % of a
  // Rs 100 face value on 100 units, 2000, less 5 % tax; its bonus is 15 + 10 = 25 units. NICA
  // brings no cash and comes last.
  summary.estimates = {estimate("NABIL", 10, 10, 0), estimate("HDL", 100, 20, 15),
                       estimate("NABIL", 10, 5, 0), estimate("HDL", 100, 0, 10),
                       estimate("NICA", 15, 0, 10)};
  const auto groups = pv3DividendGroups(summary);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].symbol, "HDL");  // Rs 1,900 after tax
  EXPECT_DOUBLE_EQ(groups[0].netCash, 1900);
  EXPECT_DOUBLE_EQ(groups[0].bonusUnits, 25);
  EXPECT_EQ(groups[1].symbol, "NABIL");
  EXPECT_EQ(groups[1].estimates.size(), 2u);
  EXPECT_EQ(groups[1].estimates[0].entry.cashPct, 10);  // the summary's order kept
  EXPECT_EQ(groups[2].symbol, "NICA");
  EXPECT_DOUBLE_EQ(groups[2].bonusUnits, 1);  // 1.5 units round down
  EXPECT_EQ(pv3AllDividendsSubtitle(summary), "5 from 3 stocks");
  summary.estimates.resize(1);
  EXPECT_EQ(pv3AllDividendsSubtitle(summary), "1 from 1 stock");
  EXPECT_EQ(pv3Payouts(1), "1 payout");
  EXPECT_EQ(pv3Payouts(2), "2 payouts");
}

TEST(Pv3CardTexts, ChartFiguresAndTouch) {
  auto pts = [](std::vector<std::pair<double, double>> values) {
    std::vector<PortfolioPoint> out;
    for (auto [v, inv] : values) out.push_back({DateTime{kNow}, v, inv});
    return out;
  };
  // Cost still invested: the gain on it, whatever the window.
  auto f = pv3ChartFigures(pts({{900, 1000}, {1100, 1000}, {1200, 1000}}), std::nullopt);
  // The change is 1200 - 1000 = 200, or 20 % of the cost; the first value, 900, plays no part.
  EXPECT_TRUE(f.measuresProfit);
  EXPECT_EQ(f.change, 200);
  EXPECT_DOUBLE_EQ(f.changePercent, 20);
  // A touched point is the focus.
  f = pv3ChartFigures(pts({{900, 1000}, {1100, 1000}, {1200, 1000}}), 0);
  EXPECT_EQ(f.change, -100);
  // Sold out: the latest value against the first positive one.
  f = pv3ChartFigures(pts({{0, 0}, {500, 0}, {600, 0}}), std::nullopt);
  // With no cost left the change is 600 - 500. The leading 0 is passed over, as it could not be
  // divided by.
  EXPECT_FALSE(f.measuresProfit);
  EXPECT_EQ(f.change, 100);
  EXPECT_DOUBLE_EQ(f.changePercent, 20);
  // No positive value: no baseline, nothing to show.
  f = pv3ChartFigures(pts({{0, 0}, {0, 0}}), std::nullopt);
  EXPECT_EQ(f.change, 0);
  EXPECT_EQ(f.changePercent, 0);
  // A touch outside the list falls back to the latest point.
  EXPECT_EQ(pv3ChartFigures(pts({{1, 0}, {2, 0}}), 7).focus->value, 2);

  EXPECT_FALSE(pv3TouchedIndex(10, 100, 0));
  // 11 points leave 10 gaps, each 10 wide here. A touch left or right of the chart is held to the
  // first or last point.
  EXPECT_EQ(*pv3TouchedIndex(-5, 100, 11), 0);
  EXPECT_EQ(*pv3TouchedIndex(500, 100, 11), 10);
  EXPECT_EQ(*pv3TouchedIndex(45, 100, 11), 5);  // 4.5 rounds away from zero
  EXPECT_EQ(*pv3TouchedIndex(44, 100, 11), 4);
  EXPECT_EQ(pv3RangeWord(HistoryRange::all), "all time");
  EXPECT_EQ(pv3RangeWord(HistoryRange::oneYear), "year");
}

}  // namespace
}  // namespace veltaro
