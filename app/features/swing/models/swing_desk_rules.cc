/*
 * Holds the wording and choices of the swing desk: which columns fit, titles, labels for filters
 * and sorts, and the list of facts for one row. Most functions are plain lookups from an enum or a
 * number to text and keep no state. swingDeskFacts joins them with the row helpers of the scan,
 * adding ceiling and floor when an analysis is at hand. Several labels mirror the cards built in
 * swing_card_spec.cc, so the two are best changed together.
 */
#include "app/features/swing/models/swing_desk_rules.h"

#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

std::vector<SwingDeskColumn> swingDeskColumnsFor(double width) {
  using C = SwingDeskColumn;
  struct Spec {
    C column;
    DeskFitColumn fit;
  };
  static const Spec kColumns[] = {
      {C::stock, {std::nullopt, 0}}, {C::signal, {128, 0}}, {C::ltp, {84, 1}},
      {C::change, {80, 1}},          {C::level, {96, 3}},   {C::away, {76, 2}},
      {C::fact, {128, 4}},           {C::when, {124, 3}},   {C::trend, {104, 5}},
  };
  std::vector<DeskFitColumn> fits;
  // The fit list is filled in table order because the indices that come back are used to look up
  // kColumns again.
  for (const Spec& s : kColumns) fits.push_back(s.fit);
  std::vector<SwingDeskColumn> out;
  for (std::size_t i : deskFitColumnIndices(fits, width, 170)) out.push_back(kColumns[i].column);
  return out;
}

std::string swingDeskTitle(SwingSetup setup, std::size_t n) {
  // Failed moves are counted as moves and not as stocks, so they leave before the shared "stock"
  // or "stocks" wording is put on.
  if (setup == SwingSetup::falseBreakout) {
    return n == 1 ? "1 failed move" : std::to_string(n) + " failed moves";
  }
  std::string phrase;
  switch (setup) {
    case SwingSetup::breakoutBullish:
      phrase = " broke up";
      break;
    case SwingSetup::breakoutBearish:
      phrase = " broke down";
      break;
    case SwingSetup::atDemand:
      phrase = " near a buying zone";
      break;
    case SwingSetup::atSupply:
      phrase = " near a selling zone";
      break;
    case SwingSetup::brokeSupply:
      phrase = " broke above a selling zone";
      break;
    case SwingSetup::brokeDemand:
      phrase = " broke below a buying zone";
      break;
    case SwingSetup::uptrend:
      phrase = " rising";
      break;
    case SwingSetup::downtrend:
      phrase = " falling";
      break;
    case SwingSetup::sideways:
      phrase = " moving sideways";
      break;
    case SwingSetup::transition:
      phrase = " with no settled direction";
      break;
    case SwingSetup::bos:
      phrase = " with the trend carrying on";
      break;
    case SwingSetup::choch:
      phrase = " with the trend slowing";
      break;
    case SwingSetup::mss:
      phrase = " with the trend turning";
      break;
    case SwingSetup::ascendingLine:
      phrase = " on a rising support line";
      break;
    case SwingSetup::descendingLine:
      phrase = " under a falling ceiling line";
      break;
    case SwingSetup::falseBreakout:
      break;
  }
  // Each phrase starts with its own space: 1 gives "1 stock broke up" and 3 gives "3 stocks broke
  // up". Zero takes the plural.
  return (n == 1 ? std::string("1 stock") : std::to_string(n) + " stocks") + phrase;
}

// Setups with a wording of their own are settled first, then the section decides. What remains,
// successful breakouts and shifts, ends at "Broke at".
std::string swingLevelLabel(SwingSetup setup) {
  switch (setup) {
    case SwingSetup::falseBreakout:
      return "Tried at";
    case SwingSetup::uptrend:
      return "Last dip";
    case SwingSetup::downtrend:
      return "Last top";
    case SwingSetup::sideways:
    case SwingSetup::transition:
      return "Nearest edge";
    default:
      break;
  }
  switch (swingSetupSection(setup)) {
    case SwingSection::zones:
      return "Zone edge";
    case SwingSection::lines:
      return "Line today";
    default:
      return "Broke at";
  }
}

// The number matches the place of that fact in the list the setup's card builds: the zone's
// strength or history is at 1 and a line's daily move at 2. Reordering a card's facts means
// changing it here too. A fallback card has only two facts, so place 2 doesn't exist there.
SwingFactColumn swingFactColumn(SwingSetup setup) {
  if (setup == SwingSetup::falseBreakout) return {"Where", 0};
  switch (swingSetupSection(setup)) {
    case SwingSection::breakouts:
      return {"Strength", 0};
    case SwingSection::zones:
      return {"Zone", 1};
    case SwingSection::trend:
      return {"Last turn", 0};
    case SwingSection::shifts:
      return {"Behind it", 0};
    case SwingSection::lines:
      return {"Daily move", 2};
  }
  return {"Strength", 0};
}

std::string swingSortTitle(SwingSort sort) {
  switch (sort) {
    case SwingSort::newest:
      return "Newest first";
    case SwingSort::nearest:
      return "Closest to its level";
    case SwingSort::biggestMove:
      return "Biggest move today";
    case SwingSort::strongest:
      return "Strongest first";
    case SwingSort::name:
      return "A to Z";
  }
  // Reached only by a value the switch doesn't list; the other label functions here that end this
  // way also answer with an empty text.
  return {};
}

std::string swingSortDescription(SwingSort sort) {
  switch (sort) {
    case SwingSort::newest:
      return "What happened most recently comes first";
    case SwingSort::nearest:
      return "Stocks sitting right on their level come first";
    case SwingSort::biggestMove:
      return "The largest price change today, up or down";
    case SwingSort::strongest:
      return "Moves with heavy volume or a big candle first";
    case SwingSort::name:
      return "Alphabetical by symbol";
  }
  return {};
}

std::string swingSortShort(SwingSort sort) {
  switch (sort) {
    case SwingSort::newest:
      return "Newest";
    case SwingSort::nearest:
      return "Closest";
    case SwingSort::biggestMove:
      return "Biggest move";
    case SwingSort::strongest:
      return "Strongest";
    case SwingSort::name:
      return "A to Z";
  }
  return {};
}

std::string swingBreakTypeLabel(SwingBreakType type) {
  switch (type) {
    case SwingBreakType::all:
      return "Any";
    case SwingBreakType::level:
      return "Top or dip";
    case SwingBreakType::range:
      return "Range";
    case SwingBreakType::line:
      return "Line";
  }
  return {};
}

std::string swingSideLabel(SwingSide side) {
  switch (side) {
    case SwingSide::both:
      return "Both ways";
    case SwingSide::up:
      return "Up";
    case SwingSide::down:
      return "Down";
  }
  return {};
}

// The list must not be empty, as its first entry is the starting guess. The strict comparison
// keeps the earlier choice on a tie: for choices 5 and 10, a value of 7.5 gives 5.
double swingNearestChoice(const std::vector<double>& choices, double value) {
  double best = choices.front();
  for (double c : choices) {
    if (std::fabs(c - value) < std::fabs(best - value)) best = c;
  }
  return best;
}

// Counts bars, not calendar days: up to 5 is a week, 6 to 19 two weeks, 20 and more a month.
// swingRecencyLabel uses the same limits in longer words, so both must move together.
std::string swingDeskRecencyWord(std::int64_t bars) {
  if (bars <= 5) return "1W";
  if (bars < 20) return "2W";
  return "1M";
}

// Both limits belong to the outer words: 5 is "Smaller", 12 is "Bigger" and 8 is "Normal".
std::string swingTurnLabel(double t) {
  if (t <= 5) return "Smaller";
  if (t >= 12) return "Bigger";
  return "Normal";
}

std::string swingRecencyLabel(std::int64_t bars) {
  if (bars <= 5) return "1 week";
  if (bars < 20) return "2 weeks";
  return "1 month";
}

// Expects the size of a distance. A signed value below zero would pass the first test and read as
// "Very close" however far it is.
std::string swingClosenessTag(double pct) {
  if (pct <= 1) return "Very close";
  if (pct <= 3) return "Close";
  return "Loose";
}

namespace {

// A size with one decimal and "%", after `sign`: "+4.2%".
std::string swingRoomText(const char* sign, double pct) {
  // The sign comes only from the caller, and the number's own sign is removed first, so a negative
  // room below can't print two minus signs: "-" with -3.14 gives "-3.1%".
  return sign + plainFixed(std::fabs(pct), 1) + "%";
}

std::string swingSpan(double bottom, double top) {
  return DeskFormat::price(bottom) + " to " + DeskFormat::price(top);
}

}  // namespace

// Builds the list in display order and leaves out any fact whose value is missing, so its length
// varies and positions can't be relied on. `analysis` may be null, which drops only the ceiling
// and floor. The level and the distance are asked for with the same side and type, so they
// describe the same break.
std::vector<SwingDeskFact> swingDeskFacts(const SwingRow& row, SwingSide side, SwingBreakType type,
                                          const SwingAnalysis* analysis) {
  using T = SwingFactTone;
  std::vector<SwingDeskFact> out;
  if (auto level = swingKeyLevel(row, side, type)) {
    out.push_back({swingLevelLabel(row.setup), DeskFormat::price(*level), T::row});
  }
  if (auto away = swingDistanceFromLevelPct(row, side, type)) {
    // Uses the same 0.05 limit as the card's distance chip, so the desk and the card agree on when
    // a stock is "On it".
    out.push_back({"Away", *away == 0 || std::fabs(*away) < 0.05 ? "On it" : deskPct1(*away)});
  }
  const SwingSection section = swingSetupSection(row.setup);
  if (section == SwingSection::zones) {
    if (const SwingZone* zone = swingRowZone(row)) {
      out.push_back(
          {zone->isDemand ? "Buying zone" : "Selling zone", swingSpan(zone->bottom, zone->top)});
    }
  }
  if (section == SwingSection::lines) {
    // The line is tested before its projection is read; a row without a line or without a
    // projected price shows no entry.
    if (const SwingTrendline* line = swingRowLine(row); line && line->projected) {
      out.push_back({"Line today", DeskFormat::price(*line->projected)});
    }
  }
  if (row.range) out.push_back({"Range", swingSpan(row.range->bottom, row.range->top)});
  if (analysis != nullptr) {
    if (auto ceiling = swingCeiling(*analysis)) {
      std::string value = DeskFormat::price(*ceiling);
      // The room is an addition to the price and not a condition for it: a ceiling without a known
      // room still appears, with the price alone. A room of 4.2 adds "+4.2%" after two spaces.
      if (auto up = swingRoomAbovePct(*analysis)) value += "  " + swingRoomText("+", *up);
      out.push_back({"Next ceiling", value, T::loss});
    }
    if (auto floor = swingFloor(*analysis)) {
      std::string value = DeskFormat::price(*floor);
      if (auto down = swingRoomBelowPct(*analysis)) value += "  " + swingRoomText("-", *down);
      // The floor takes the gain tone and the ceiling the loss tone, in line with the last dip and
      // last top on trend cards.
      out.push_back({"Next floor", value, T::gain});
    }
  }
  // The empty sign is deliberate in effect: ATR is a size with no direction, so 2.5 prints as
  // "2.5%".
  if (row.atrPct) out.push_back({"ATR", swingRoomText("", *row.atrPct)});
  return out;
}

}  // namespace veltaro
