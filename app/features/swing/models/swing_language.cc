/*
 * Builds the English sentences that explain a swing row, a single move or a setup. The section of
 * the row's setup decides the path through whyLine: trend, zone and line rows have their own
 * builders, while breakouts and shifts take one headline move, phrase it with eventLine and put
 * its time in front. When the zone, line or move that a sentence needs is absent, the setup's
 * general sentence from fallback takes its place. Prices, percentages and dates come already
 * formatted from the shared swing helpers, so the code here only joins words, spaces and full
 * stops.
 */
#include "app/features/swing/models/swing_language.h"

#include <cctype>
#include <cmath>

#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

namespace {

// Lets an eventLine sentence continue after other words: "Closed above 120" becomes "closed above
// 120". The empty check guards s[0], and the unsigned char cast is needed because std::tolower is
// undefined for negative char values.
std::string lowerFirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// Works byte by byte, through the same unsigned char cast as lowerFirst, to put whole labels such
// as "Higher dip" in mid-sentence.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Joins two parts, the state of the trend and the latest turn. The second part is added only when
// the row has a turn to tell about.
std::string trendLine(const SwingRow& row) {
  std::string first;
  switch (row.setup) {
    case SwingSetup::uptrend:
    case SwingSetup::downtrend: {
      const std::string word = row.setup == SwingSetup::uptrend ? "Rising" : "Falling";
      // A count of 0 or 1 reads "Rising, just confirmed.", so times is asked only from 2 upwards:
      // 2 gives "Rising, confirmed twice." and 4 gives "Rising, confirmed 4 times."
      first = row.confirmations <= 1
                  ? word + ", just confirmed."
                  : word + ", confirmed " + SwingLanguage::times(row.confirmations) + ".";
      break;
    }
    case SwingSetup::sideways:
      // The range is optional, so it must be tested before its edges are read; without one the
      // sentence gives no prices.
      first = row.range ? "Moving sideways between " + swingPrice(row.range->bottom) + " and " +
                              swingPrice(row.range->top) + "."
                        : "Moving sideways.";
      break;
    default:
      // Transition rows land here, as does any setup that is not one of the three trends named
      // above.
      first = "The recent turns disagree.";
      break;
  }
  const SwingPoint* last = swingLastSwing(row);
  if (last == nullptr) return first;
  // The date a turn was confirmed is preferred, and the turn's own date stands in when that is
  // absent. A point labelled "HL" that is a low gives "The last turn was a higher dip at ...".
  return first + " The last turn was a " + lower(last->plainName()) + " at " +
         swingPrice(last->price) + ", confirmed " +
         swingShortDate(last->confirmedOn ? last->confirmedOn : last->date) + ".";
}

// Broken zones are told as a past event, while the other zone setups say where the price stands
// now. Both need the row's zone, hence the null test before anything is read from it.
std::string zoneLine(const SwingRow& row) {
  const SwingZone* zone = swingRowZone(row);
  if (zone == nullptr) return SwingLanguage::fallback(row.setup);
  const std::string span = swingPrice(zone->bottom) + " to " + swingPrice(zone->top);
  if (row.setup == SwingSetup::brokeSupply || row.setup == SwingSetup::brokeDemand) {
    // The label can be empty, and then the space before it is dropped too, so the comma follows
    // the price span directly.
    const std::string when = lower(swingWhenLabel(zone->barsSinceBroken));
    const std::string kind = row.setup == SwingSetup::brokeSupply ? "selling" : "buying";
    const std::string stayed = row.setup == SwingSetup::brokeSupply ? "above" : "below";
    return "Closed through a " + kind + " zone at " + span + (when.empty() ? "" : " " + when) +
           ", and has stayed " + stayed + " it.";
  }
  // The sign gives the side: positive is above the zone, negative is below, and exactly 0 is
  // worded as inside.
  const double e = swingZoneDistancePct(*zone, row.ltp);
  std::string lead;
  // Zero has to be tested first, since it would otherwise fall under the 0.05 limit and read
  // "right at". A distance of 0.03 reads "right at", 0.4 reads "above" and -0.4 reads "below".
  if (e == 0)
    lead = "Price is inside";
  else if (std::fabs(e) >= 0.05)
    lead = "Price is " + swingPct(e) + (e > 0 ? " above" : " below");
  else
    lead = "Price is right at";
  // Only a fresh zone is called untouched; every other status, unknown included, reads "a used".
  return lead + " " + (zone->status == SwingZoneStatus::fresh ? "an untouched" : "a used") + " " +
         (zone->isDemand ? "buying zone" : "selling zone") + " at " + span + ".";
}

// Says how far the price is from the line and at what price the line stands today. The line's own
// direction, not the row's setup, chooses between support and ceiling.
std::string lineLine(const SwingRow& row) {
  const SwingTrendline* line = swingRowLine(row);
  if (line == nullptr) return SwingLanguage::fallback(row.setup);
  const double d = line->distancePct.value_or(0);
  // Less than 0.05 either way counts as on the line: 0.04 gives "sitting right on", while -1.2
  // gives "below".
  const std::string lead = d != 0 && std::fabs(d) >= 0.05
                               ? "Price is " + swingPct(d) + (d >= 0 ? " above" : " below")
                               : "Price is sitting right on";
  return lead + " a " + (line->ascending ? "rising support line" : "falling ceiling line") +
         " at " + swingPrice(line->projected) + " today.";
}

}  // namespace

// Zero has no word of its own and gives "0 times", so a caller that wants other wording must
// handle it first, as trendLine does.
std::string SwingLanguage::times(std::int64_t count) {
  if (count == 1) return "once";
  if (count == 2) return "twice";
  return std::to_string(count) + " times";
}

// Touches of both edges are added, so the split between them does not matter: 4 at the top and 1
// at the bottom make 5, "Tested", just as 5 at one edge would.
std::string SwingLanguage::rangeHoldWord(const SwingRange& range) {
  const std::int64_t t = range.touchesTop + range.touchesBottom;
  if (t >= 8) return "Well tested";
  if (t >= 5) return "Tested";
  return "Lightly tested";
}

// For the two breakout setups the setup itself gives the direction and the kind picks the wording;
// the other moves take their direction from the bullish flag. A kind other than "trendline" or
// "range", even an empty one, gets the plain "Closed above" or "Closed below".
std::string SwingLanguage::eventLine(const SwingEvent& e) {
  const std::string p = swingPrice(e.level);
  switch (e.setup) {
    case SwingSetup::breakoutBullish:
      if (e.kind == "trendline") return "Broke above a falling line at " + p;
      if (e.kind == "range") return "Left its range through the top, " + p;
      return "Closed above " + p;
    case SwingSetup::breakoutBearish:
      if (e.kind == "trendline") return "Broke below a rising line at " + p;
      if (e.kind == "range") return "Left its range through the bottom, " + p;
      return "Closed below " + p;
    case SwingSetup::falseBreakout:
      // Here bullish is the direction of the attempt, not of the outcome: a bullish false breakout
      // went above the level and then closed back below it.
      return e.bullish ? "Poked above " + p + " and closed back below"
                       : "Poked below " + p + " and closed back above";
    case SwingSetup::bos:
      return e.bullish ? "Carried on up through " + p : "Carried on down through " + p;
    case SwingSetup::choch:
      return e.bullish ? "Pushed back above " + p + " for the first time"
                       : "Pushed back below " + p + " for the first time";
    case SwingSetup::mss:
      return e.bullish ? "Turned up hard through " + p : "Turned down hard through " + p;
    default:
      return "Moved through " + p;
  }
}

// The side and type filters affect breakouts and shifts only, because those rows can hold several
// moves and the headline is chosen among them. Trend, zone and line rows ignore both.
std::string SwingLanguage::whyLine(const SwingRow& row, SwingSide side, SwingBreakType type) {
  switch (swingSetupSection(row.setup)) {
    case SwingSection::trend:
      return trendLine(row);
    case SwingSection::zones:
      return zoneLine(row);
    case SwingSection::lines:
      return lineLine(row);
    case SwingSection::breakouts:
    case SwingSection::shifts: {
      // The headline may be empty, and the general sentence is then used rather than reading a
      // move that is not there.
      const auto move = swingHeadline(row, side, type);
      if (!move) return fallback(row.setup);
      const std::string l = eventLine(*move);
      const std::string w = swingWhenLabel(move->barsSince);
      // With no time label the event sentence stands alone and keeps its capital. With one,
      // "Closed above 120" follows the label as "it closed above 120."
      if (w.empty()) return l + ".";
      return w + " it " + lowerFirst(l) + ".";
    }
  }
  // The switch has no default case, which lets a compiler warn when a section is added without a
  // sentence. This return covers a value outside the enum.
  return fallback(row.setup);
}

// Needs nothing but the setup, so it names no price or date and works for a row with no details. A
// new setup needs a case here and in explanation, or both return an empty string for it.
std::string SwingLanguage::fallback(SwingSetup setup) {
  switch (setup) {
    case SwingSetup::breakoutBullish:
      return "Price closed above a level that had been holding it back.";
    case SwingSetup::breakoutBearish:
      return "Price closed below a level that had been holding it up.";
    case SwingSetup::falseBreakout:
      return "Price poked past a level and closed straight back inside. The move did not hold.";
    case SwingSetup::atDemand:
      return "Price is back at an area where buyers stepped in before. Watch for a bounce, and "
             "for it to fail.";
    case SwingSetup::atSupply:
      return "Price is back at an area where sellers stepped in before. Watch for a stall, and "
             "for it to push through.";
    case SwingSetup::brokeSupply:
      return "Price closed through an area where sellers used to win, and it is still above it.";
    case SwingSetup::brokeDemand:
      return "Price closed through an area where buyers used to win, and it is still below it.";
    case SwingSetup::uptrend:
      return "Each dip is being bought higher than the last.";
    case SwingSetup::downtrend:
      return "Each bounce is being sold lower than the last.";
    case SwingSetup::sideways:
      return "Price keeps turning between the same floor and ceiling.";
    case SwingSetup::transition:
      return "The last few turns disagree, so the direction is not settled.";
    case SwingSetup::bos:
      return "Price pushed past its last turn in the direction the trend was already going. The "
             "move is carrying on.";
    case SwingSetup::choch:
      return "Price pushed past a turn against the trend for the first time. An early warning, "
             "not a confirmed turn yet.";
    case SwingSetup::mss:
      return "Price turned against the trend with a big candle and real volume behind it. The "
             "strongest sign of a change so far.";
    case SwingSetup::ascendingLine:
      return "Price is close to a rising line that has held its dips.";
    case SwingSetup::descendingLine:
      return "Price is close to a falling line that has capped its bounces.";
  }
  return {};
}

// Tells what the pattern means in general, independent of any row. Its thresholds are in words
// only, so they must be kept in step by hand with the rules that detect the setups.
std::string SwingLanguage::explanation(SwingSetup setup) {
  switch (setup) {
    case SwingSetup::breakoutBullish:
      return "A level here is the top of an earlier bounce, the edge of a range, or a falling "
             "line. A daily close above it means buyers took ground they could not take before. "
             "Strong ones close with heavy volume or a wide candle, and those are marked Strong.";
    case SwingSetup::breakoutBearish:
      return "The mirror image: a daily close below the bottom of an earlier dip, the floor of a "
             "range, or a rising line. Volume and candle size decide whether it is marked Strong "
             "or Light.";
    case SwingSetup::falseBreakout:
      return "The candle traded beyond the level but closed back on the wrong side of it. Often "
             "this takes out orders sitting past the level and then reverses, so it frequently "
             "runs the other way.";
    case SwingSetup::atDemand:
      return "A buying zone is drawn from a low that price left in a hurry, which suggests buy "
             "orders were left behind. A zone price has never returned to carries the most "
             "weight.";
    case SwingSetup::atSupply:
      return "A selling zone is drawn from a high that price dropped away from quickly. Coming "
             "back into it puts the stock where sellers were last active.";
    case SwingSetup::brokeSupply:
      return "The zone did not hold. A candle closed clean through its top and price has stayed "
             "above since. An area that used to stop price can start to hold it up instead.";
    case SwingSetup::brokeDemand:
      return "The zone gave way. A candle closed clean through its bottom and price has stayed "
             "below since. An area that used to hold price up can start to cap it instead.";
    case SwingSetup::uptrend:
      return "The stock keeps making higher tops and higher dips. It takes at least two in a row "
             "to earn the name, so one good week is not enough.";
    case SwingSetup::downtrend:
      return "The stock keeps making lower tops and lower dips, at least two in a row.";
    case SwingSetup::sideways:
      return "The recent turns sit inside one box that is wide enough to matter but not so wide "
             "it is really a trend. The edges of the box are where the decisions are.";
    case SwingSetup::transition:
      return "The last turn went against the trend, or the turns point both ways. A stock never "
             "jumps straight from rising to falling: it passes through here first, which is why "
             "this group is often big.";
    case SwingSetup::bos:
      return "The stock was already trending and has now cleared the last turn in that same "
             "direction. It is how a healthy trend makes progress, so treat it as the trend "
             "carrying on rather than a fresh signal.";
    case SwingSetup::choch:
      return "The first crack: a turn broken against the trend. One of these on its own often "
             "goes nowhere, so use it as a reason to pay attention and tighten a stop rather "
             "than to trade.";
    case SwingSetup::mss:
      return "The same break against the trend, but with a candle well above normal size and "
             "volume that is not thin. That combination is what separates a real change of "
             "hands from a quiet drift.";
    case SwingSetup::ascendingLine:
      return "A line drawn through two rising dips that price has not closed below since. When "
             "price comes back to it, buyers have stepped in there before. Rare while most of "
             "the market is falling.";
    case SwingSetup::descendingLine:
      return "A line drawn through two falling tops that price has not closed above since. A "
             "close above it would be a breakout.";
  }
  return {};
}

}  // namespace veltaro
