/*
 * Holds the built-in lesson text of the smart-money concepts and picks the reading guide that
 * suits one scan result. A caller passes a concept and gets back a reference into a single table
 * whose order follows SmcConcept. The reading guide builds on that lookup: it asks the row which
 * way it points, then either swaps in a bearish wording or hands on the table's own text. Both
 * functions keep their strings in function-local statics, built on first use and shared by later
 * calls, so there is no set-up call to make first.
 */
#include "app/features/smc/models/smc_education.h"

namespace veltaro {

// Finds the lesson by position, not by a stored key, so kind must be one of the declared
// enumerators; the range is not checked. The reference points into static storage, so a caller can
// keep it while the program runs without copying the strings.
const SmcEducation& SmcEducation::of(SmcConcept kind) {
  // Entries fill SmcEducation in member order: tagline, whatItIs, howToRead, newToThis,
  // ifYouTrade, then terms. The first five are all strings, so swapping two still compiles and
  // puts the text in the wrong field. Adjacent literals join into one string, which is why a piece
  // that continues on the next line ends in a space; without it two words would run together.
  // Names such as maxBarsSince or minTouches are plain text here, so the compiler will not notice
  // if a parameter is renamed elsewhere.
  static const SmcEducation lessons[] = {
      // structure
      {"Spot where the trend just broke, and which way.",
       "Every stock leaves a trail of swing highs and lows as it moves. When the price closes past "
       "the most recent swing, that trail breaks. We tell you whether the break carries the trend "
       "forward (a BOS) or turns it around (a CHoCH).",
       "A bullish BOS means buyers pushed past the last high, so the uptrend is still running. A "
       "CHoCH is the first sign the trend may be turning. Use the level that broke as your "
       "reference point. Price often comes back to test it before it carries on.",
       "Treat a CHoCH as a heads up, not a signal to buy or sell. It only says the character of "
       "the move has changed. Wait for the price to confirm before you act on it.",
       "Trend is read from the last two swing highs and lows: higher highs with higher lows is up, "
       "lower highs with lower lows is down. Only breaks fresh enough to fall inside maxBarsSince "
       "are reported. The swings list draws the staircase and the broken level is marked.",
       {
           {"BOS", "Break of Structure. A break that runs with the trend, so the move continues."},
           {"CHoCH", "Change of Character. A break against the trend, often the first turn."},
           {"Range Break", "A break that happens while there is no clear trend."},
       }},
      // liquidity
      {"Find the price levels where stop orders pile up.",
       "When several swing highs or lows line up near the same price, a pool of stop orders builds "
       "there. Large players are drawn to these pools because that is where they can fill big "
       "orders against the stops.",
       "Buy-side pools sit above the price, where short sellers and breakout buyers keep their "
       "stops. Sell-side pools sit below. A pool that is still unswept is a live target, and price "
       "often reaches for it before it turns.",
       "These are targets, not entry points. A nearby unswept pool tells you where price is likely "
       "to head next. It does not tell you to buy right now.",
       "A pool needs at least minTouches swing points sitting within tolerancePct of each other. "
       "Unswept means price has not traded beyond it since it formed. The nearest buy and nearest "
       "sell fields give the closest live pool on each side.",
       {
           {"Buy-side", "Equal highs above the price, where breakout and short stops rest."},
           {"Sell-side", "Equal lows below the price, where breakdown and long stops rest."},
           {"Unswept", "Price has not traded through it yet, so it is still a target."},
           {"Touches", "How many swings formed the pool. More touches means a stronger level."},
       }},
      // orderBlocks
      {"Mark the candle where big money stepped in.",
       "An order block is the last candle of the opposite colour right before a strong move. It "
       "points to the price area where large players likely built their position before pushing "
       "the stock.",
       "A bullish block is the last down candle before a rally, and it acts as support below the "
       "price. A bearish block is the last up candle before a drop, and it acts as resistance "
       "above. Price tends to come back and test it.",
       "A fresh block that price has not revisited is the cleanest one to watch. Once price trades "
       "back through it, the block has been used and its edge fades.",
       "The block is the last opposite candle before an impulse of at least impulsePct over "
       "impulseBars. Mitigated means price has already re-entered the zone. Turn on Fresh only to "
       "hide the mitigated ones.",
       {
           {"Bullish OB", "Support below the price, the last down candle before an up move."},
           {"Bearish OB", "Resistance above the price, the last up candle before a down move."},
           {"Mitigated", "Price has returned into the block, so its edge is spent."},
           {"Impulse", "The strong move that defined the block."},
       }},
      // fvg
      {"See the price gaps the market tends to revisit.",
       "A fair value gap is a three candle imbalance, a window the fast middle candle skipped "
       "over. Price often comes back to fill these gaps because they were left by one-sided, "
       "hurried trading.",
       "A bullish gap sits below the price as a demand pocket. A bearish gap sits above as a "
       "supply pocket. The fill figure shows how much price has already moved back into it, and an "
       "unfilled gap is the live one to watch.",
       "Gaps do not always fill, and rarely right away. Treat an unfilled gap as a likely magnet, "
       "not a sure turning point.",
       "The gap is the space between candle one and candle three left by the middle impulse "
       "candle, sized at least minGapPct. Fill runs from 0 to 100, and the gap counts as filled "
       "once it reaches the far edge. Turn on Unfilled only to hide the spent gaps.",
       {
           {"Bullish FVG", "A demand gap that sits below the price."},
           {"Bearish FVG", "A supply gap that sits above the price."},
           {"Fill %", "How far price has moved back into the gap. Zero means untouched."},
           {"Gap %", "The size of the imbalance against the price."},
       }},
      // zones
      {"Find the bases price launched from and may react to again.",
       "A supply or demand zone is a tight base of quiet candles that price then leaves in a "
       "strong move. That base holds unfilled orders, so price tends to react there when it comes "
       "back.",
       "Demand zones sit below the price and act as support. Supply zones sit above and act as "
       "resistance. The pattern name spells out the legs in and out, so RBR is rally, base, rally.",
       "A fresh zone that price has not tested yet is the strongest. Once price has tapped it, "
       "expect a softer reaction the next time round.",
       "The base is a run of small-body candles no wider than maxBaseWidthPct, framed by legs of "
       "at least legPct. RBR and DBR are demand, DBD and RBD are supply. Tested means price has "
       "returned. Turn on Fresh only for the untested zones.",
       {
           {"Demand", "A support base below the price, either RBR or DBR."},
           {"Supply", "A resistance base above the price, either DBD or RBD."},
           {"Tested", "Price has already returned into the zone."},
           {"Width %", "How tight the base is. Tighter is cleaner."},
       }},
      // falseBreakout
      {"Catch breakouts that failed and trapped the crowd.",
       "A false breakout is when price closes past a level, pulls traders in, then closes back "
       "inside soon after. The break failed, and everyone who chased it is now trapped.",
       "A bull trap is a failed breakout above a high, which is bearish. A bear trap is a failed "
       "breakdown below a low, which is bullish. The reclaim is the tell, the moment price snapped "
       "back through the level.",
       "Traps work because the trapped traders have to get out, and that fuels the move the other "
       "way. Wait for the reclaim to actually close before you read too much into it.",
       "It needs a real close past the level, between minPiercePct and maxPiercePct, then a close "
       "back inside within maxReclaimBars. This is not the same as a sweep. A trap needs at least "
       "one reclaim bar, a sweep happens inside a single bar.",
       {
           {"Bear Trap", "A failed breakdown below a swing low, which is bullish."},
           {"Bull Trap", "A failed breakout above a swing high, which is bearish."},
           {"Pierce %", "How far price closed past the level before it failed."},
           {"Reclaim", "The bar on which price closed back inside."},
       }},
      // sweep
      {"Spot a wick that ran the stops, then snapped back.",
       "A liquidity sweep, often called a stop hunt, is a single bar whose wick spikes past a "
       "swing level to run the stops resting there, then closes back on the side it came from. The "
       "break was a fake, not a real move.",
       "A bullish sweep grabs the stops below a swing low and closes back above, which often marks "
       "a low. A bearish sweep grabs the stops above a high and closes back below. A longer "
       "rejection wick means a stronger signal.",
       "Sweeps are fast and sharp, with the rejection inside one candle. They point to possible "
       "turning points, but you still want a follow up to confirm.",
       "The wick pierces by at least minPiercePct, with a rejected wick of at least minWickFrac of "
       "the bar range, and the close stays on the original side. Unlike a false breakout, it never "
       "actually closes past the level.",
       {
           {"Low Swept", "A swing low ran its stops, then closed back above. Bullish."},
           {"High Swept", "A swing high ran its stops, then closed back below. Bearish."},
           {"Wick Frac", "The rejected wick as a share of the bar. Bigger is stronger."},
           {"Pierce %", "How far the wick poked past the level."},
       }},
  };
  // The enumerators count up from 0, so fvg, the fourth, has the value 3 and picks the fourth
  // lesson. Reordering SmcConcept, or inserting a concept before the end, needs the same change in
  // the table, and no compile error points that out. The array takes its length from its entries,
  // so a concept added without a lesson would index past the end.
  return lessons[static_cast<int>(kind)];
}

// The row's side comes from pointsDown, which trusts a structure row's bias before its bucket. A
// BOS with bias "bearish" gets the bearish text, a CHoCH without a usable bias gets it through its
// bucket, and a rangeBreak without one points neither way and gets the lesson's text. Either
// result refers to static text, never to the row, so it stays valid after the row is gone.
const std::string& smcReadingGuide(const SmcRow& row) {
  // Only the first sentence differs from the structure lesson's howToRead; the rest repeats it
  // word for word, so an edit to one usually belongs in the other as well. It has to be static
  // because the function returns a reference, and an ordinary local string would be destroyed on
  // return.
  static const std::string bearishStructure =
      "A bearish BOS means sellers pushed past the last low, so the downtrend is still running. A "
      "CHoCH is the first sign the trend may be turning. Use the level that broke as your "
      "reference point. Price often comes back to test it before it carries on.";
  // The kind test is needed because pointsDown is also true for rows of other concepts, such as a
  // "supply" zone or a "sell" pool, which would otherwise be given text about broken structure.
  // Their own lessons describe both sides in one paragraph and need no second version.
  if (row.kind == SmcConcept::structure && row.pointsDown()) return bearishStructure;
  // Structure rows that point up or nowhere end here too. A CHoCH whose bias is "bullish" is one
  // of them: its bucket alone would count as down, but the bias decides first.
  return SmcEducation::of(row.kind).howToRead;
}

}  // namespace veltaro
