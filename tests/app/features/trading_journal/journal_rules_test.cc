/*
 * Pins down the arithmetic, text handling, save rules and record behaviour behind the trading
 * journal editor, with results worked out by hand. The figures build on one another: the buy fee
 * goes into the suggested quantity and the average cost, and that cost is the base for profit,
 * risk and reward. Typed text is judged in two ways: journalNumber turns what it cannot read into
 * 0, while journalNumbersRefusal makes planForSave stop with a message. planForSave answers with
 * either a message or a JournalSavePlan, so a test names the alternative it expects. Times are
 * passed in as fixed values, which keeps the results independent of the clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

#include "app/features/trading_journal/models/journal_editor_rules.h"
#include "app/features/trading_journal/models/journal_format.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {
namespace {

// The slab's rate applies to the whole value, not just to the part above the bound: 100,000 pays
// 0.33 % throughout, 330, where a split would give 180 + 165 = 345. A value of exactly 50,000
// still belongs to the first slab. The regulator's share is 0.015 % of the value, and the
// depository charge is a flat 25.
TEST(JournalCalculationsTest, BuyFeeFollowsTheSlabsAndTheMinimum) {
  struct Case {
    double units, price, fee;
  } cases[] = {
      {10, 100, 35.15},    // minimum brokerage 10, regulator 0.15, depository 25
      {100, 500, 212.5},   // first slab, 0.36 %
      {1000, 100, 370},    // second slab, 0.33 %
      {2000, 1000, 6525},  // third slab, 0.31 %
      {0, 500, 0},         // nothing bought: no charges
      {100, 0, 0},        {-5, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(JournalCalculations::buyFee(c.units, c.price), c.fee, 1e-9)
        << c.units << " x " << c.price;
  }
}

// The charges depend on the count being looked for, so dividing the amount by the price is not
// enough. With 50,100 at 100, 499 shares cost 49,900 + 212.125 = 50,112.125, which is too much,
// and 498 cost 49,800 + 211.75 = 50,011.75, which fits. Amounts or prices of zero or less suggest
// 0.
TEST(JournalCalculationsTest, SuggestedQuantityIsTheLargestCountThatFitsWithCharges) {
  struct Case {
    double amount, price, qty;
  } cases[] = {
      {50000, 500, 99},      // 100 shares would leave nothing for the charges
      {100, 100, 0},         // one share plus charges is already too much
      {1000000, 1000, 996},  // third slab
      {50100, 100, 498},     // 501 falls into the second slab, 499 still does not fit
      {50000, 812.4, 61},   {2500000, 250, 9971}, {50000, 0, 0}, {0, 500, 0}, {-1, 500, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalCalculations::suggestedQuantity(c.amount, c.price), c.qty)
        << c.amount << " at " << c.price;
  }
}

TEST(JournalRulesTest, TypedNumbersReadAsTrimmedDecimalsElseZero) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"", 0},      {"  812.40 ", 812.4}, {"1.2.3", 0},   {"abc", 0},
               {"12abc", 0}, {".5", 0.5},          {"1300", 1300}, {"1,234.50", 1234.5},
               {"1,2", 0},   {"1e309", 0},         {"-5", 0}};
  // The whole text has to be a number, so "12abc" does not read as 12, and commas count only where
  // they part thousands. A negative or overflowing number gives 0 as well. A caller can't tell
  // these from a typed 0, so a refusal has to look at the text.
  for (const Case& c : cases) EXPECT_EQ(journalNumber(c.text), c.value) << c.text;
}

// Builds an editor row from its texts and leaves the other fields at their defaults. A row without
// a quantity or a price counts as incomplete.
EntryRowValues row(const char* qty, const char* price, const char* amount = "") {
  EntryRowValues r;
  r.quantityText = qty;
  r.priceText = price;
  r.amountText = amount;
  return r;
}

// The units have a default because the summary tests vary just the target price.
TargetRowValues target(const char* price, const char* units = "10") {
  TargetRowValues t;
  t.priceText = price;
  t.unitsText = units;
  return t;
}

TEST(JournalRulesTest, SummaryCountsOnlyCompleteRowsAndGivesRiskAndReward) {
  // 100 @ 500 (fee 212.5) and an incomplete row that does not count.
  const JournalSummary s = journalSummary({row("100", "500"), row("", "600")},
                                          {target("600"), target("550")}, "450", 520);
  EXPECT_EQ(s.totalQuantity, 100);
  EXPECT_NEAR(s.feesPaid, 212.5, 1e-9);
  EXPECT_NEAR(s.totalCapital, 50212.5, 1e-9);
  EXPECT_NEAR(s.wacc, 502.125, 1e-9);
  // Profit is measured from the average cost with the buying charges in it: 17.875 a share,
  // 1,787.50 in all. No charges for selling are taken off.
  EXPECT_NEAR(s.profit, (520 - 502.125) * 100, 1e-9);
  EXPECT_NEAR(s.profitPercent, s.profit / 50212.5 * 100, 1e-9);
  EXPECT_TRUE(s.hasLastPrice);
  // The assertion has to come before the lines that dereference these three optionals. Risk is the
  // average cost less the stop loss, 502.125 - 450, and reward is the target less that same cost,
  // 600 - 502.125.
  ASSERT_TRUE(s.risk && s.reward && s.rewardToRisk);
  EXPECT_NEAR(*s.risk, 52.125, 1e-9);
  EXPECT_NEAR(*s.reward, 97.875, 1e-9);  // the highest target, not the first
  EXPECT_NEAR(*s.rewardToRisk, 97.875 / 52.125, 1e-9);

  // No price: profit hidden; stop loss above the WACC: no risk and no ratio.
  const JournalSummary noPrice = journalSummary({row("100", "500")}, {target("450")}, "600", 0);
  EXPECT_FALSE(noPrice.hasLastPrice);
  // A profit of 0 can also be a real result, so hasLastPrice is what tells a missing price apart.
  EXPECT_EQ(noPrice.profit, 0);
  EXPECT_FALSE(noPrice.risk);
  // The target of 450 lies below the average cost of 502.125, so there is no gain to show as a
  // reward.
  EXPECT_FALSE(noPrice.reward);
  EXPECT_FALSE(noPrice.rewardToRisk);

  // Without a complete row the quantity is 0, and neither the average cost nor the percentage may
  // divide by it. The last price of 812.4 does not turn into a profit either.
  const JournalSummary empty = journalSummary({row("", "")}, {}, "", 812.4);
  EXPECT_EQ(empty.totalQuantity, 0);
  EXPECT_EQ(empty.wacc, 0);
  EXPECT_EQ(empty.profit, 0);
  EXPECT_EQ(empty.profitPercent, 0);
}

TEST(JournalFormatTest, EnUsPatternsRoundHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {50212.5, 0, "50,213"},  // the capital of 100 @ 500 with its 212.5 of charges
      {502.125, 2, "502.13"},
      {212.5, 2, "212.50"},
      {2.675, 2, "2.67"},
      {999.996, 2, "1,000.00"},
      {1234567.891, 2, "1,234,567.89"},
      {0, 2, "0.00"},
      {-1234.5, 0, "-1,235"},
      {100, 0, "100"},
  };
  // Rounding goes by the binary value that is really stored. 502.125 is held exactly and its half
  // rounds up, while 2.675 is held slightly below the half and gives 2.67. Grouping comes after
  // rounding, so 999.996 gains a comma.
  for (const Case& c : cases) {
    EXPECT_EQ(journalGrouped(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
  }
  // Stored prices come back into the editor with exactly two decimals, likewise.
  EXPECT_EQ(journalPriceText(502.125), "502.13");
  // A price of 0 stands for no price and leaves the field empty instead of showing "0.00".
  EXPECT_EQ(journalPriceText(0), "");
  EXPECT_EQ(journalWholeText(2.5), "3");
}

TEST(JournalRulesTest, RiskRewardBarShares) {
  struct Case {
    std::optional<double> risk, reward;
    int share;
    bool faded;
  } cases[] = {
      {10, 30, 25, false},
      {std::nullopt, 30, 1, false},  // reward only: the risk keeps one part
      {30, std::nullopt, 99, false},
      {0.001, 1000, 1, false},   // would round to 0
      {1000, 0.001, 99, false},  // would round to 100
      {1, 7, 13, false},         // 12.5 rounds away from zero
      {std::nullopt, std::nullopt, 50, true},
  };
  // The share is the risk's part of the sum in percent, 10 / (10 + 30) = 25, kept between 1 and 99
  // so that neither side of the bar vanishes. With both values missing the bar is split evenly and
  // faded.
  for (const Case& c : cases) {
    const RiskRewardSplit split = riskRewardSplit(c.risk, c.reward);
    EXPECT_EQ(split.riskShare, c.share);
    EXPECT_EQ(split.faded, c.faded);
  }
}

TEST(JournalRulesTest, AMovedEntryPriceDropsItsStoredDirection) {
  // The values are units, price, amount, fee, note, alert switch, alert key and direction. The
  // blanks around the note are there to show that collecting the rows trims them.
  BuyingEntry stored{100, 500, 50000, 212.5, "  breakout ", true, "k1", "above"};
  EntryRowValues kept = EntryRowValues::fromModel(stored);
  EXPECT_EQ(kept.priceText, "500.00");
  EXPECT_EQ(kept.quantityText, "100");
  EXPECT_EQ(kept.amountText, "50000");
  EXPECT_TRUE(kept.showNote);
  EntryRowValues moved = kept;
  moved.priceText = "510";
  // The stored direction belongs to the price it was given for, so 510 in place of 500 clears it,
  // while the key stays because it still names the same level. The untouched row keeps its
  // direction although its price is now the text "500.00". The row with quantity 0 is left out.
  const std::vector<BuyingEntry> out = collectEntries({kept, moved, row("0", "500")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].alertKey, "k1");
  EXPECT_EQ(out[0].alertDirection, "above");
  EXPECT_EQ(out[0].note, "breakout");
  EXPECT_NEAR(out[0].buyFee, 212.5, 1e-9);
  EXPECT_EQ(out[1].alertKey, "k1");
  EXPECT_EQ(out[1].alertDirection, "");
  EXPECT_EQ(out[1].price, 510);

  BuyingEntry empty;
  const EntryRowValues blank = EntryRowValues::fromModel(empty);
  EXPECT_EQ(blank.priceText, "");
  EXPECT_FALSE(blank.showNote);
}

// A number field whose text is no number of its kind keeps the plan from being saved (it was
// saved as 0 or as the digits left), and its rule is the message.
TEST(JournalRulesTest, ARefusedNumberFieldStopsTheSave) {
  const DateTime now = DateTime::fromMicros(1'700'000'000'000'000);
  JournalDraft draft;
  draft.stockSymbol = "NABIL";
  draft.entries = {row("100", "500")};
  draft.targets = {TargetRowValues{.priceText = "600", .unitsText = "100"}};
  // The starting draft has to pass, so that a refusal further down can come only from the one
  // field that was edited.
  EXPECT_FALSE(journalNumbersRefusal(draft));
  // The limits are grouped in the Indian way, with pairs of digits above the last three: 10,00,000
  // is one million, the units go up to ten thousand million, and the money up to a million
  // million.
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string money =
      "Enter a number between 0 and 10,00,00,00,00,000, with at most 2 decimals";
  struct Case {
    std::function<void(JournalDraft&)> edit;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](JournalDraft& d) { d.entries[0].priceText = "12.3.4"; }, price},
      {[](JournalDraft& d) { d.entries[0].priceText = "22862368541280"; }, price},
      {[](JournalDraft& d) { d.entries[0].priceText = "500.125"; }, price},
      {[](JournalDraft& d) { d.entries[0].amountText = "1e99"; }, money},
      {[](JournalDraft& d) { d.entries[0].quantityText = "10.5"; }, units},
      {[](JournalDraft& d) { d.entries[0].quantityText = "0"; }, units},
      {[](JournalDraft& d) { d.targets[0].unitsText = "-3"; }, units},
      {[](JournalDraft& d) { d.targets[0].priceText = "Rs 600"; }, price},
      {[](JournalDraft& d) { d.stopLossText = "-450"; }, price},
      {[](JournalDraft& d) { d.trailingText = "4 0"; }, price},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one edit from reaching the next.
    JournalDraft d = draft;
    c.edit(d);
    EXPECT_EQ(journalNumbersRefusal(d), c.message);
    // Saving as a draft is held back as well. If a plan were built after all, std::get would throw
    // and fail the test.
    EXPECT_EQ(std::get<std::string>(planForSave(d, true, nullptr, now)), c.message);
  }
  // Emptied fields are no numbers to refuse; a price written as the app writes it is taken.
  draft.entries[0].priceText = "1,234.50";
  draft.stopLossText = "";
  draft.entries[0].amountText = " ";
  EXPECT_FALSE(journalNumbersRefusal(draft));
}

TEST(JournalRulesTest, SaveRulesAndMessages) {
  JournalDraft draft;
  const DateTime now = DateTime::fromMicros(1'700'000'000'000'000);
  // The stock is asked for before anything else, even for a draft with no entries.
  EXPECT_EQ(std::get<std::string>(planForSave(draft, true, nullptr, now)),
            "Please select a stock first");
  draft.stockSymbol = "NABIL";
  draft.stockName = "Nabil Bank";
  // A row with empty texts is no entry, so it can't activate a plan.
  draft.entries = {row("", "")};
  EXPECT_EQ(std::get<std::string>(planForSave(draft, false, nullptr, now)),
            "Add at least one entry to activate");

  // A draft may have no entry; a stop-loss switch without a level is off.
  draft.stopLossAlertOn = true;
  auto saved = std::get<JournalSavePlan>(planForSave(draft, true, nullptr, now));
  EXPECT_TRUE(saved.isNew);
  EXPECT_EQ(saved.plan.status, JournalStatus::draft);
  EXPECT_FALSE(saved.plan.stopLossAlert);
  EXPECT_EQ(journalSavedMessage(saved.plan, false), "Draft saved");

  draft.entries = {row("100", "500")};
  draft.entries[0].alert = true;
  draft.stopLossText = "450";
  // The switch turned on above now has a level of 450 to watch, so this time it is kept.
  saved = std::get<JournalSavePlan>(planForSave(draft, false, nullptr, now));
  EXPECT_EQ(saved.plan.status, JournalStatus::active);
  EXPECT_TRUE(saved.plan.stopLossAlert);
  EXPECT_EQ(saved.plan.createdAt, now);
  EXPECT_EQ(journalSavedMessage(saved.plan, true), "Journal activated with price alerts");
  // The second argument says whether the levels reached the backend. It changes the text only for
  // an active plan with alerts.
  EXPECT_EQ(journalSavedMessage(saved.plan, false),
            "Journal activated. Alerts will switch on shortly");
  TradingJournalModel asDraft = saved.plan;
  asDraft.status = JournalStatus::draft;
  EXPECT_EQ(journalSavedMessage(asDraft, false), "Draft saved. Alerts start when you activate it");
  TradingJournalModel quiet = saved.plan;
  // With the entry's switch and the stop loss both off, nothing is left to alert on, so the
  // message doesn't mention alerts.
  quiet.buyingEntries[0].alert = false;
  quiet.stopLossAlert = false;
  EXPECT_EQ(journalSavedMessage(quiet, true), "Journal activated");

  // An edited plan keeps its id, creation time and other fields; a completed one its stage.
  TradingJournalModel existing = saved.plan;
  existing.status = JournalStatus::completed;
  existing.strategy = "Swing";
  existing.nextBuyUnits = 5;
  const DateTime later = DateTime::fromMicros(now.microsecondsSinceEpoch + 60'000'000);
  // The call asks for activation, yet the completed status wins. Strategy and next buy units are
  // not set in the draft, so they have to come from the existing plan, and only updatedAt takes
  // the new time, one minute later.
  auto edited = std::get<JournalSavePlan>(planForSave(draft, false, &existing, later));
  EXPECT_FALSE(edited.isNew);
  EXPECT_EQ(edited.plan.id, existing.id);
  EXPECT_EQ(edited.plan.status, JournalStatus::completed);
  EXPECT_EQ(edited.plan.strategy, "Swing");
  EXPECT_EQ(edited.plan.nextBuyUnits, 5);
  EXPECT_EQ(edited.plan.createdAt, now);
  EXPECT_EQ(edited.plan.updatedAt, later);
}

// A plan with two entries of different price and fee, so that sums, averages and order show up in
// the results. The second has an amount of 0 and a fee that was simply set.
TradingJournalModel samplePlan() {
  TradingJournalModel m;
  m.id = "j1";
  m.stockSymbol = "NABIL";
  m.stockName = "Nabil Bank";
  m.buyingEntries = {{100, 500, 50000, 212.5, "", true, "a", "above"},
                     {50, 480, 0, 150, "dip", false, "b", ""}};
  m.sellingTargets = {{100, 600, "", true, "t"}};
  m.stopLoss = 450;
  m.createdAt = DateTime::fromMicros(1'700'000'000'000'000);
  m.updatedAt = m.createdAt;
  return m;
}

TEST(JournalRecordTest, FiguresFallBackToThePlanWithoutEntries) {
  TradingJournalModel m = samplePlan();
  EXPECT_EQ(m.totalBuyUnits(), 150);
  // The value comes from units times price, 50,000 + 24,000; the second entry's stored amount of 0
  // plays no part. The fees are the stored ones, 212.5 + 150, and are not worked out again.
  EXPECT_EQ(m.totalBuyValue(), 74000);
  EXPECT_EQ(m.totalBuyFees(), 362.5);
  EXPECT_NEAR(m.weightedAverageCost(), 74362.5 / 150, 1e-9);
  EXPECT_TRUE(m.hasAlerts());
  m.buyingEntries.clear();
  m.buyingPlanUnits = 10;
  m.buyingPlanPrice = 234.6;
  EXPECT_EQ(m.totalBuyUnits(), 10);
  // The fallback is 10 units at 234.60 with no charges added. When the planned units are 0 too,
  // the cost is 0 and nothing is divided.
  EXPECT_NEAR(m.totalCapital(), 2346, 1e-9);
  m.buyingPlanUnits = 0;
  EXPECT_EQ(m.weightedAverageCost(), 0);
  m.sellingTargets[0].alert = false;
  m.stopLossAlert = true;
  m.stopLoss = 0;
  // A switch alone is not an alert. The stop loss is on but has no level, the target is off and
  // the entries were cleared above. The trailing stop below counts once it has both.
  EXPECT_FALSE(m.hasAlerts());
  m.trailingStopLossAlert = true;
  m.trailingStopLoss = 40;
  EXPECT_TRUE(m.hasAlerts());
}

TEST(JournalRecordTest, EqualityHashAndTextFollowTheFields) {
  const TradingJournalModel a = samplePlan();
  const TradingJournalModel reread = TradingJournalModel::fromJson(a.id, a.toJson());
  EXPECT_EQ(reread, a);
  EXPECT_EQ(reread.hash(), a.hash());

  TradingJournalModel swapped = a;
  std::swap(swapped.buyingEntries[0], swapped.buyingEntries[1]);
  // The order of the entries is part of a plan's identity, for equality and for the hash alike.
  EXPECT_NE(swapped, a);
  EXPECT_NE(swapped.hash(), a.hash());

  TradingJournalModel zero = a;
  // An unset number and a stored 0 are different values, and the difference has to survive the way
  // through JSON.
  zero.nextBuyUnits = 0;
  EXPECT_NE(zero, a);
  const TradingJournalModel zeroAgain = TradingJournalModel::fromJson(zero.id, zero.toJson());
  EXPECT_EQ(zeroAgain.nextBuyUnits, 0);

  std::unordered_set<TradingJournalModel> set{a, reread, swapped};
  // The reread plan falls together with the first because equality and hash agree; the swapped one
  // stays apart.
  EXPECT_EQ(set.size(), 2u);

  // rfind with position 0 can match only at the very start, so this tests the prefix without
  // fixing the rest of the text.
  EXPECT_EQ(a.toString().rfind("TradingJournalModel(id: j1, stockSymbol: NABIL, ", 0), 0u);
  EXPECT_NE(a.toString().find("nextBuyUnits: null"), std::string::npos);
  EXPECT_EQ(a.buyingEntries[0].toString().rfind("BuyingEntry(units: 100.0, price: 500.0", 0), 0u);
  EXPECT_EQ(a.sellingTargets[0].toString(),
            "SellingTarget(units: 100.0, price: 600.0, note: , alert: true, alertKey: t)");
  // A new plan: a version-4 UUID, empty plan figures, created = updated.
  const TradingJournalModel fresh = TradingJournalModel::create(
      "NICA", "NIC Asia", "", {}, {}, 0, 0, false, false, JournalStatus::draft, a.createdAt);
  EXPECT_EQ(fresh.id.size(), 36u);
  // In the 36-character form of a UUID, the character at index 14 is the version digit.
  EXPECT_EQ(fresh.id[14], '4');
  EXPECT_EQ(fresh.createdAt, fresh.updatedAt);
  EXPECT_FALSE(fresh.alertsPending);
}

}  // namespace
}  // namespace veltaro
