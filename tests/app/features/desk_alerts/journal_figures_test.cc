// A plan's desktop figures against the live price, and the ratio and status marks.
#include "app/features/desk_alerts/kit/journal_figures.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/trading_journal/models/journal_editor_rules.h"

namespace veltaro {
namespace {

// Checks the figures worked out from one trade plan and an optional stock row, with expected
// numbers small enough to redo by hand. Two helpers build the plan and the row; the cases pass
// them to JournalFigures and hand some results on to the label and colour functions. A full plan
// comes first, then plans with a part missing, where the absent figure is an empty optional or 0.
// The last test sends the same typed texts through the editor's summary and through saving, and
// expects one ratio from both.
TradingJournalModel plan(std::vector<BuyingEntry> entries, std::vector<double> targets, double stop,
                         JournalStatus status = JournalStatus::active) {
  TradingJournalModel j;
  j.stockSymbol = "NABIL";
  j.buyingEntries = std::move(entries);
  for (double t : targets) j.sellingTargets.push_back(SellingTarget{.units = 10, .price = t});
  j.stopLoss = stop;
  j.status = status;
  return j;
}

// The symbol is lower case while the plan's is NABIL, so a lookup by symbol succeeds only if case
// is ignored.
StockModel stock(double ltp) {
  StockModel s;
  s.symbol = "nabil";
  s.ltp = ltp;
  return s;
}

TEST(JournalFiguresTest, AnActivePlanAgainstTheLivePrice) {
  const JournalFigures f(
      plan({BuyingEntry{.units = 100, .price = 200, .buyFee = 50}}, {230, 250}, 190), stock(210));
  EXPECT_DOUBLE_EQ(f.units(), 100);
  // The buy fee is part of the cost: 100 x 200 + 50 = 20050, or 200.5 a share.
  EXPECT_DOUBLE_EQ(f.capital(), 20050);
  EXPECT_DOUBLE_EQ(f.wacc(), 200.5);
  EXPECT_EQ(f.firstTarget(), 230);
  EXPECT_DOUBLE_EQ(f.bestTarget(), 250);
  // Risk is the cost less the stop, 200.5 - 190. Reward is the best target less the cost, 250 -
  // 200.5, so the first target of 230 plays no part in the ratio.
  EXPECT_NEAR(*f.risk(), 10.5, 1e-9);
  EXPECT_NEAR(*f.reward(), 49.5, 1e-9);
  EXPECT_NEAR(*f.ratio(), 49.5 / 10.5, 1e-9);
  EXPECT_EQ(deskRatioLabel(f.ratio()), "1 : 4.7");
  EXPECT_TRUE(f.showsProfit());
  // 100 shares at 210 are worth 21000, less the capital of 20050.
  EXPECT_NEAR(f.pnl(), 950, 1e-9);
  EXPECT_NEAR(f.pnlPercent(), 950.0 / 20050 * 100, 1e-9);
  // Distances are taken from the live price, not the cost: (190 - 210) / 210 is about -9.52%,
  // negative for a level below it.
  EXPECT_NEAR(*f.distancePercent(190), -9.5238, 1e-3);
  EXPECT_NEAR(*f.distancePercent(250), 19.0476, 1e-3);
}

TEST(JournalFiguresTest, MissingPartsGiveNoFigure) {
  // No entries: the planned purchase.
  TradingJournalModel planned = plan({}, {}, 0);
  planned.buyingPlanUnits = 50;
  planned.buyingPlanPrice = 100;
  const JournalFigures p(planned, stock(0));
  EXPECT_DOUBLE_EQ(p.units(), 50);
  EXPECT_DOUBLE_EQ(p.capital(), 5000);
  EXPECT_DOUBLE_EQ(p.wacc(), 100);
  EXPECT_FALSE(p.firstTarget());
  EXPECT_DOUBLE_EQ(p.bestTarget(), 0);
  EXPECT_FALSE(p.ratio());
  EXPECT_EQ(deskRatioLabel(p.ratio()), "-");
  EXPECT_FALSE(p.showsProfit());
  // A live price of 0 leaves nothing to divide by, so the distance is empty rather than infinite.
  EXPECT_FALSE(p.distancePercent(120));

  // Zero units: no cost, so nothing follows from it.
  const JournalFigures none(plan({BuyingEntry{.units = 0, .price = 200}}, {250}, 190), stock(210));
  EXPECT_DOUBLE_EQ(none.wacc(), 0);
  EXPECT_FALSE(none.risk());
  EXPECT_FALSE(none.reward());
  EXPECT_DOUBLE_EQ(none.pnl(), 0);
  EXPECT_DOUBLE_EQ(none.pnlPercent(), 0);
  EXPECT_FALSE(none.showsProfit());

  // A stop at or above the cost, or none; every target at or below the cost; a target of 0.
  const BuyingEntry e{.units = 10, .price = 100};
  // The stop equals the cost of 100, the edge case: a risk of 0 would make the ratio a division by
  // zero.
  EXPECT_FALSE(JournalFigures(plan({e}, {150}, 100), stock(1)).risk());
  EXPECT_FALSE(JournalFigures(plan({e}, {150}, 0), stock(1)).ratio());
  EXPECT_FALSE(JournalFigures(plan({e}, {90, 100}, 80), stock(1)).reward());
  EXPECT_DOUBLE_EQ(JournalFigures(plan({e}, {-5, 0}, 80), stock(1)).bestTarget(), 0);

  // A completed plan: the profit is worked out but not shown; no stock row: no profit.
  const JournalFigures done(plan({e}, {150}, 80, JournalStatus::completed), stock(120));
  // (120 - 100) x 10 units; the figure stays available although the status hides it.
  EXPECT_NEAR(done.pnl(), 200, 1e-9);
  EXPECT_FALSE(done.showsProfit());
  const JournalFigures away(plan({e}, {150}, 80), std::nullopt);
  EXPECT_DOUBLE_EQ(away.pnl(), 0);
  EXPECT_FALSE(away.showsProfit());
}

TEST(JournalFiguresTest, MarksAndColours) {
  const DeskPalette& p = DeskPalette::dark();
  // The edges matter here: exactly 2.0 already has the gain colour, exactly 1.0 is plain text, and
  // 0.99 is a loss.
  EXPECT_EQ(deskRatioColor(p, 2.0), p.gain);
  EXPECT_EQ(deskRatioColor(p, 1.0), p.text);
  EXPECT_EQ(deskRatioColor(p, 0.99), p.loss);
  EXPECT_EQ(deskRatioColor(p, std::nullopt), p.textMuted);
  EXPECT_EQ(deskRatioLabel(2.46), "1 : 2.5");
  EXPECT_EQ(deskJournalStatusLabel(JournalStatus::stoppedOut), "Stopped out");
  EXPECT_EQ(deskJournalStatusLabel(JournalStatus::draft), "Draft");
  EXPECT_EQ(deskJournalStatusColor(p, JournalStatus::draft), p.neutral);
  EXPECT_EQ(deskJournalStatusColor(p, JournalStatus::active), p.info);
  EXPECT_EQ(deskJournalStatusColor(p, JournalStatus::completed), p.gain);
  EXPECT_EQ(deskJournalStatusColor(p, JournalStatus::stoppedOut), p.loss);
  EXPECT_EQ(journalStockRow({stock(5)}, "NABIL")->ltp, 5);
  EXPECT_FALSE(journalStockRow({stock(5)}, "NICA"));
}

// The editor's ratio is the one the journal list and its average show once the plan is saved.
TEST(JournalFiguresTest, EditorListAndAverageShowOneRatio) {
  struct Case {
    const char* what;
    const char* targetPrice;
    const char* targetUnits;
    const char* stop;
    const char* label;
  } cases[] = {
      {"a full plan", "640", "100", "450", "1 : 2.6"},
      // A target without units is not saved: the editor must not count it either.
      {"a target without units", "640", "", "450", "-"},
      {"no stop loss", "640", "100", "", "-"},
      {"a stop above the cost", "640", "100", "520", "-"},
  };
  for (const Case& c : cases) {
    JournalDraft draft;
    draft.stockSymbol = "NABIL";
    EntryRowValues entry;
    entry.quantityText = "100";
    entry.priceText = "500";
    TargetRowValues target;
    target.priceText = c.targetPrice;
    target.unitsText = c.targetUnits;
    draft.entries = {entry};
    draft.targets = {target};
    draft.stopLossText = c.stop;
    const JournalSummary editor = journalSummary(draft.entries, draft.targets, c.stop, 0);
    const auto saved = planForSave(draft, false, nullptr, DateTime::now());
    ASSERT_TRUE(std::holds_alternative<JournalSavePlan>(saved)) << c.what;
    const JournalFigures listed(std::get<JournalSavePlan>(saved).plan, std::nullopt);
    // The optionals are compared unrounded, so a difference too small for the one-decimal label
    // still fails; two empty ones count as equal.
    EXPECT_EQ(editor.rewardToRisk, listed.ratio()) << c.what;
    EXPECT_EQ(deskRatioLabel(editor.rewardToRisk), c.label) << c.what;
    EXPECT_EQ(deskRatioLabel(listed.ratio()), c.label) << c.what;
    // The mean of a single plan is its own ratio, and a plan without one must leave the mean
    // empty, not 0.
    EXPECT_EQ(deskRatioLabel(journalTotals({listed}).meanRatio), c.label) << c.what;
  }
}

}  // namespace
}  // namespace veltaro
