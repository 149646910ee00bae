/*
 * Builds holdings and summaries by hand, passes them to the card view functions and compares the
 * finished texts, so number formats, signs and gain or loss wording are all pinned. The figures
 * are set directly rather than computed from trades, and each test covers both a losing case and
 * an empty or nearly empty one.
 */
#include <gtest/gtest.h>

#include "app/features/portfolio/utils/portfolio_cards_view.h"

namespace veltaro {
namespace {

// Flattens the rows to "label=value" in reading order, so row breaks are lost; a blank figure
// shows up as a bare "=".
std::vector<std::string> values(const std::vector<std::vector<ClassicFigure>>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    for (const ClassicFigure& f : row) out.push_back(f.label + "=" + f.value);
  }
  return out;
}

TEST(PortfolioCards, HoldingCardTexts) {
  PortfolioItem h{"NABIL", "Nabil Bank", "p1", 100, 10.5, 50000, 500, 5600, 200, 12.5};
  h.lastTradedPrice = 480;
  h.change = -3.2;
  h.changePercentage = -0.66;
  h.currentValue = 48000;
  h.estimatedGainLoss = -2254.5;
  h.unrealGainLoss = -2254.5;
  h.todaysGain = -320;
  h.realGain = 337.5;
  h.receivableAmount = 47745.5;
  ItemCardView v = itemCardView(h);
  EXPECT_FALSE(v.gain);
  EXPECT_EQ(v.price, "Rs 480.00");
  EXPECT_EQ(v.rising, std::optional<bool>(false));
  EXPECT_EQ(v.change + v.changePercent, "-3.20 (-0.66%)");
  // Return is the 2,254.50 loss over the 50,000 investment: -4.509%, shown as -4.51%. The two
  // blanks fill the last row of three.
  EXPECT_EQ(
      values(v.rows),
      (std::vector<std::string>{
          "Current Units=100.0", "Sold Units=10.5", "Investment=Rs 50,000.00", "WACC=Rs 500.00",
          "Sold Value=Rs 5,600.00", "Current Value=Rs 48,000.00", "Est. Loss=Rs -2,254.50",
          "Dividend=Rs 200.00", "Today's Loss=Rs -320.00", "Realized P&L=Rs 337.50",
          "Return=-4.51%", "Unreal. Loss=Rs -2,254.50", "Recv. Amount=Rs 47,745.50", "=", "="}));
  EXPECT_EQ(v.rows[2][0].gain, std::optional<bool>(false));

  // No live price and no investment: "Rs 0", no change line, a plus and 0.00.
  PortfolioItem bonus{"HDL", "HDL", "p1", 10};
  ItemCardView b = itemCardView(bonus);
  EXPECT_EQ(b.price, "Rs 0");
  EXPECT_FALSE(b.rising.has_value());
  // With zero investment there is nothing to divide by, so the return must still come out as a
  // number.
  EXPECT_EQ(b.rows[3][1].value, "+0.00%");
}

TEST(PortfolioCards, SummaryCardTexts) {
  SummaryCardView zero = summaryCardView({});
  EXPECT_EQ(zero.rows[2][0].label, "Estimated Gain");
  EXPECT_EQ(zero.rows[2][0].value, "Rs 0.00");
  EXPECT_EQ(zero.rows[2][1].value, "0%");
  EXPECT_EQ(zero.lines[4].value, "Rs 0.00");

  PortfolioSummary s;
  s.investment = 1000;
  s.estimatedGainLoss = -125;
  s.gainLossPercentage = -12.5;
  s.todaysGain = -40;
  s.unrealGainLoss = -125;
  s.realGain = 60;
  s.totalPnL = -65;
  SummaryCardView v = summaryCardView(s);
  EXPECT_EQ(v.rows[2][0].label, "Estimated Loss");
  EXPECT_EQ(v.rows[2][0].value, "Rs -125.00");
  EXPECT_EQ(v.rows[2][1].value, "-12.5%");
  // Unlike the holding card, this label stays the same for a loss; the minus sign and the gain
  // flag show it.
  EXPECT_EQ(v.rows[2][2].label, "Today's Gain");
  EXPECT_EQ(v.rows[2][2].value, "Rs -40.00");
  EXPECT_EQ(v.rows[2][2].gain, std::optional<bool>(false));
  EXPECT_EQ(v.lines[1].value, "Rs 60.00");
  EXPECT_EQ(v.lines[3].label, "Unrealized Loss:");
  EXPECT_EQ(v.lines[4].value, "Rs -65.00");
  EXPECT_EQ(shortPercent(12), "12");
  EXPECT_EQ(shortPercent(12.5), "12.5");
  // At most two decimals, with no thousands comma.
  EXPECT_EQ(shortPercent(1234.567), "1234.57");
}

}  // namespace
}  // namespace veltaro
