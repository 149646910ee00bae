/*
 * Turns one scanned swing row into the words, icon, map levels, bands and fact chips of its card.
 * SwingCardSpec::of picks a builder by the section of the row's setup, and the small helpers near
 * the top make the chips those builders share. A builder that rests on one event, zone or line
 * hands the row to fallbackCard when the lookup finds none. Nothing is kept between calls. The one
 * shared table is read by the number of the setup, so its order decides the icon of each card.
 */
#include "app/features/swing/models/swing_card_spec.h"

#include <cmath>

#include "app/features/swing/models/swing_language.h"

namespace veltaro {

namespace {

struct SetupText {
  const char* label;
  const char* title;
  const char* icon;
};

// Indexed by the numeric value of SwingSetup, with no bounds check. An entry has to stand at the
// position of its enumerator; adding or moving a setup in the enum without the same change here
// gives wrong words or reads past the end.
constexpr SetupText kSetupText[] = {
    {"Broke up", "Broke up", "trending-up"},
    {"Broke down", "Broke down", "trending-down"},
    {"Failed", "Failed move", "undo-2"},
    {"Near buying zone", "Near a buying zone", "arrow-down-to-line"},
    {"Near selling zone", "Near a selling zone", "arrow-up-to-line"},
    {"Broke above zone", "Broke above a selling zone", "arrow-up-from-line"},
    {"Broke below zone", "Broke below a buying zone", "arrow-down-from-line"},
    {"Rising", "Rising", "chevrons-up"},
    {"Falling", "Falling", "chevrons-down"},
    {"Sideways", "Moving sideways", "move-horizontal"},
    {"Unsettled", "Direction unsettled", "shuffle"},
    {"Continuing", "Trend continuing", "move-right"},
    {"Slowing", "Trend slowing", "triangle-alert"},
    {"Turning", "Trend turning", "refresh-cw"},
    {"Rising support", "On a rising support line", "spline"},
    {"Falling ceiling", "Under a falling ceiling line", "spline"},
};

SwingCardFact dailyMove(const SwingRow& row) {
  return {"activity", row.atrPct ? swingPct(row.atrPct) + " a day" : "--", SwingTone::secondary};
}

// Words a signed percentage from a level: no value gives "--", anything smaller than 0.05 either
// way counts as touching and gets the brand tone. So 0.04 reads as `inside`, while -2.3 takes the
// down arrow and "below". Zone cards pass their own `inside` text because a zone has an interior.
SwingCardFact distance(std::optional<double> p, const std::string& inside = "On it") {
  if (!p) return {"ruler", "--", SwingTone::secondary};
  if (*p != 0 && std::fabs(*p) >= 0.05) {
    return *p > 0 ? SwingCardFact{"arrow-up", swingPct(p) + " above", SwingTone::secondary}
                  : SwingCardFact{"arrow-down", swingPct(p) + " below", SwingTone::secondary};
  }
  return {"crosshair", inside, SwingTone::brand};
}

// Volume is tested before candle size, so a move with a volume ratio of 1.6 and a displacement of
// 1.2 ATR says "Heavy volume". A missing figure counts as 0 and can only lead towards "Light".
SwingCardFact weight(const SwingEvent& m) {
  const SwingTone tone = swingEventTone(m);
  if (m.volumeRatio.value_or(0) >= 1.5) return {"chart-column", "Heavy volume", tone};
  if (m.displacementAtr.value_or(0) >= 1.0) return {"flame", "Big candle", tone};
  return {"wind", "Light", SwingTone::secondary};
}

SwingCardFact strength(const SwingEvent& m) {
  // An event without a strength of its own is judged by its weight instead, so it can still be
  // called strong.
  const bool strong = m.strength ? swingEventIsStrong(m) : swingEventHasWeight(m);
  if (strong) return {"flame", "Strong", swingEventTone(m)};
  return {"wind", "Light", SwingTone::secondary};
}

// The card for a row whose event, zone or line can't be found. It uses only the setup, trend and
// daily range, and leaves subtitle, levels and bands empty, so code reading a card can't count on
// a level or on a third fact.
SwingCardSpec fallbackCard(const SwingRow& row) {
  SwingCardSpec s;
  s.tone = swingRowTone(row);
  s.icon = swingSetupIcon(row.setup);
  s.title = swingSetupLabel(row.setup);
  s.facts = {swingTrendFact(row.trend), dailyMove(row)};
  return s;
}

std::string countedTitle(bool bullish, std::int64_t others) {
  if (others == 0) return bullish ? "Past a top" : "Below a dip";
  // `others` leaves out the headline level itself, hence the plus one: 2 others with a bullish
  // move give "Past 3 tops".
  const std::string n = std::to_string(others + 1);
  return bullish ? "Past " + n + " tops" : "Below " + n + " dips";
}

SwingCardSpec breakoutCard(const SwingRow& row, SwingBreakType type) {
  // Looks at both sides whatever side the caller filtered on; only the break type narrows the
  // choice. The distance chip below is asked for with the same side and type, so that it speaks of
  // the same break as the title.
  const auto move = swingHeadline(row, SwingSide::both, type);
  if (!move) return fallbackCard(row);
  SwingCardSpec s;
  s.tone = swingEventTone(*move);
  s.icon = swingSetupIcon(row.setup);
  // Only plain tops and dips are counted in the title; a range or trendline break gets a fixed
  // phrase.
  if (move->kind == "range")
    s.title = "Out of range";
  else if (move->kind == "trendline")
    s.title = "Through a line";
  else
    s.title = countedTitle(move->bullish, move->otherLevels);
  s.subtitle = swingWhenLabel(move->barsSince);
  s.levels = {{move->level, move->kind == "trendline" ? "Line" : "Broke", s.tone, false, true}};
  if (move->range) {
    s.bands = {{move->range->bottom, move->range->top, SwingTone::brand, "Range", 0.7}};
  }
  s.facts = {strength(*move), distance(swingDistanceFromLevelPct(row, SwingSide::both, type)),
             swingTrendFact(row.trend)};
  return s;
}

SwingCardSpec failedCard(const SwingRow& row, SwingBreakType type) {
  const auto move = swingHeadline(row, SwingSide::both, type);
  if (!move) return fallbackCard(row);
  SwingCardSpec s;
  // Tone comes from the row and not from the event as in breakoutCard, because here the event's
  // direction is only what was attempted. The title still uses that direction.
  s.tone = swingRowTone(row, SwingSide::both, type);
  s.icon = swingSetupIcon(row.setup);
  s.title = move->bullish ? "Tried up" : "Tried down";
  s.subtitle = swingWhenLabel(move->barsSince);
  // The level is dashed, unlike the solid one of a breakout that held.
  s.levels = {{move->level, "Tried", s.tone, true, true}};
  std::string where;
  if (move->kind == "range")
    where = "At range edge";
  else if (move->kind == "trendline")
    where = "At a line";
  else
    where = move->bullish ? "At a top" : "At a dip";
  s.facts = {{"undo-2", where, SwingTone::secondary},
             distance(swingDistanceFromLevelPct(row, SwingSide::both, type)),
             swingTrendFact(row.trend)};
  return s;
}

// Handles two stories: a zone that price has broken through, which returns early, and a zone price
// is near. `strongDeparture` matters only to the second.
SwingCardSpec zoneCard(const SwingRow& row, double strongDeparture) {
  const SwingZone* zone = swingRowZone(row);
  if (zone == nullptr) return fallbackCard(row);
  SwingCardSpec s;
  s.tone = swingSetupTone(row.setup);
  s.icon = swingSetupIcon(row.setup);
  // The band is coloured by the kind of zone, while the card's accent follows the setup. The two
  // can differ, so they're kept apart.
  const SwingTone zoneTone = zone->isDemand ? SwingTone::gain : SwingTone::loss;
  const double d = swingZoneDistancePct(*zone, row.ltp);
  if (row.setup == SwingSetup::brokeSupply || row.setup == SwingSetup::brokeDemand) {
    s.title = row.setup == SwingSetup::brokeSupply ? "Broke above" : "Broke below";
    s.subtitle = swingWhenLabel(zone->barsSinceBroken);
    // A broken zone is drawn at a fixed 0.55 here; swingZoneStrength isn't consulted on this path.
    s.bands = {{zone->bottom, zone->top, zoneTone,
                zone->isDemand ? "Old buying zone" : "Old selling zone", 0.55}};
    s.facts = {
        distance(d),
        {"history",
         zone->touches == 0 ? "Never tested" : "Tested " + SwingLanguage::times(zone->touches),
         SwingTone::secondary},
        swingTrendFact(row.trend)};
    return s;
  }
  // A fresh status wins over the touch count. For other statuses the count decides: 0 is
  // "Untouched", 1 is "Used once" and 3 is "Used 3 times".
  if (zone->status == SwingZoneStatus::fresh || zone->touches == 0)
    s.title = "Untouched";
  else if (zone->touches == 1)
    s.title = "Used once";
  else
    s.title = "Used " + std::to_string(zone->touches) + " times";
  s.subtitle = "Formed " + swingShortDate(zone->formedOn);
  s.bands = {{zone->bottom, zone->top, zoneTone, zone->isDemand ? "Buying zone" : "Selling zone",
              swingZoneStrength(zone->status)}};
  // An unknown departure counts as 0, so it reads as a normal zone under any positive threshold.
  // With the default threshold of 10, a departure of 10 or more is strong.
  const bool strong = zone->departurePct.value_or(0) >= strongDeparture;
  s.facts = {distance(d, "Inside it"),
             strong ? SwingCardFact{"flame", "Strong zone", s.tone}
                    : SwingCardFact{"wind", "Normal zone", SwingTone::secondary},
             swingTrendFact(row.trend)};
  return s;
}

// Walks the swings from the back, which relies on recentSwings running from oldest to newest. The
// pointer leads into the row, so it's valid only while the row lives unchanged; null means no turn
// of that kind.
const SwingPoint* newest(const SwingRow& row, bool high) {
  for (auto it = row.recentSwings.rbegin(); it != row.recentSwings.rend(); ++it) {
    if (it->isHigh == high) return &*it;
  }
  return nullptr;
}

// Needs no event, so it never falls back: each missing piece is left out or shown as "--". Without
// a last turn the card has two facts instead of three, and the key level chip moves to the front.
SwingCardSpec trendCard(const SwingRow& row) {
  SwingCardSpec s;
  s.tone = swingSetupTone(row.setup);
  s.icon = swingSetupIcon(row.setup);
  switch (row.setup) {
    case SwingSetup::uptrend:
    case SwingSetup::downtrend:
      s.title = row.confirmations >= 2 ? "Confirmed " + SwingLanguage::times(row.confirmations)
                                       : "Just confirmed";
      break;
    case SwingSetup::sideways:
      // A range of unknown width is treated as 99 ATR and so, like a missing range, ends up as
      // "Wide range". Up to and including 3 ATR is tight.
      s.title = row.range && row.range->widthAtr.value_or(99) <= 3 ? "Tight range" : "Wide range";
      break;
    default:
      s.title = "Mixed turns";
      break;
  }
  const SwingPoint* last = swingLastSwing(row);
  if (last != nullptr) {
    // Prefers the day the turn was confirmed and uses the day of the turn itself when there's no
    // confirmation day.
    s.subtitle = "Last turn " + swingShortDate(last->confirmedOn ? last->confirmedOn : last->date);
  }
  const auto key = swingKeyLevel(row);
  const SwingPoint* top = newest(row, true);
  const SwingPoint* dip = newest(row, false);
  if (top != nullptr) {
    // The comparison is exact on purpose of matching: a turn is emphasised only if the key level
    // is the very same number, so rounding either side would lose the emphasis.
    s.levels.push_back({top->price, "Last top", SwingTone::loss, false, key && *key == top->price});
  }
  // Skips the dip when it has the same price as the top, which would put two labels on one line of
  // the map.
  if (dip != nullptr && (top == nullptr || dip->price != top->price)) {
    s.levels.push_back({dip->price, "Last dip", SwingTone::gain, false, key && *key == dip->price});
  }
  if (row.range) {
    s.bands = {{row.range->bottom, row.range->top, SwingTone::brand, "Range", 0.6}};
  }
  if (last != nullptr) {
    const SwingTone tone = last->isHigher()  ? SwingTone::gain
                           : last->isLower() ? SwingTone::loss
                                             : SwingTone::secondary;
    s.facts.push_back(
        {last->isHigh ? "arrow-up-to-line" : "arrow-down-to-line", last->plainName(), tone});
  }
  // Written as a negated test so that NaN is caught along with zero and negative levels; the
  // division below needs a positive key.
  if (!key || !(*key > 0)) {
    s.facts.push_back({"ruler", "--", SwingTone::secondary});
  } else {
    std::string word;
    // Range edges are tested before turns, so a key that is both the range's top and the last top
    // is called "ceiling". Anything that matches nothing is called "dip".
    if (row.range && *key == row.range->top)
      word = "ceiling";
    else if (row.range && *key == row.range->bottom)
      word = "floor";
    else
      word = top != nullptr && *key == top->price ? "top" : "dip";
    // Percentage measured from the key level: a price of 103 over a key of 100 gives 3, shown as
    // above. Exactly 0 also counts as above, since this chip has no "On it" form.
    const double d = (row.ltp - *key) / *key * 100;
    s.facts.push_back(
        d >= 0 ? SwingCardFact{"arrow-up", swingPct(d) + " above " + word, SwingTone::secondary}
               : SwingCardFact{"arrow-down", swingPct(d) + " below " + word, SwingTone::secondary});
  }
  s.facts.push_back(dailyMove(row));
  return s;
}

// The only builder that honours the caller's side filter. It ignores the break type, and both the
// headline and the distance must be asked for with the same pair of arguments.
SwingCardSpec shiftCard(const SwingRow& row, SwingSide side) {
  const auto move = swingHeadline(row, side, SwingBreakType::all);
  if (!move) return fallbackCard(row);
  SwingCardSpec s;
  s.tone = swingEventTone(*move);
  s.icon = swingSetupIcon(row.setup);
  s.title = move->bullish ? "Upward" : "Downward";
  s.subtitle = swingEventWhenLabel(*move);
  s.levels = {{move->level, "Broke", s.tone, false, true}};
  s.facts = {weight(*move), distance(swingDistanceFromLevelPct(row, side, SwingBreakType::all)),
             swingTrendFact(row.trend)};
  return s;
}

SwingCardSpec lineCard(const SwingRow& row) {
  const SwingTrendline* line = swingRowLine(row);
  if (line == nullptr) return fallbackCard(row);
  SwingCardSpec s;
  s.tone = line->ascending ? SwingTone::gain : SwingTone::loss;
  s.icon = swingSetupIcon(row.setup);
  // Validity comes first, so a line that was proven and then broke says "Broken". Touches matter
  // only to a line that is valid but not yet validated.
  if (!line->valid)
    s.title = "Broken";
  else if (line->validated)
    s.title = "Proven";
  else
    s.title = line->touches == 0 ? "New line" : "Retested";
  if (line->anchorADate) s.subtitle = "Since " + swingShortDate(line->anchorADate);
  // Without a projected price the map gets no level, although the card still has its title and
  // facts.
  if (line->projected) s.levels = {{*line->projected, "Line today", s.tone, false, true}};
  s.facts = {distance(line->distancePct), swingTrendFact(row.trend), dailyMove(row)};
  return s;
}

}  // namespace

// This and the next two lookups trust the value they get; a number outside the enum would read
// beyond the table.
std::string swingSetupLabel(SwingSetup s) {
  return kSetupText[static_cast<int>(s)].label;
}
std::string swingSetupTitle(SwingSetup s) {
  return kSetupText[static_cast<int>(s)].title;
}
std::string swingSetupIcon(SwingSetup s) {
  return kSetupText[static_cast<int>(s)].icon;
}

std::string swingSectionLabel(SwingSection section) {
  switch (section) {
    case SwingSection::breakouts:
      return "Breakouts";
    case SwingSection::zones:
      return "Zones";
    case SwingSection::trend:
      return "Trend";
    case SwingSection::shifts:
      return "Shifts";
    case SwingSection::lines:
      return "Lines";
  }
  return {};
}

std::string swingSectionIcon(SwingSection section) {
  switch (section) {
    case SwingSection::breakouts:
      return "trending-up";
    case SwingSection::zones:
      return "layers";
    case SwingSection::trend:
      return "activity";
    case SwingSection::shifts:
      return "refresh-cw";
    case SwingSection::lines:
      return "spline";
  }
  return "activity";
}

SwingCardFact swingTrendFact(SwingTrend trend) {
  switch (trend) {
    case SwingTrend::up:
      return {"trending-up", "Rising", SwingTone::gain};
    case SwingTrend::down:
      return {"trending-down", "Falling", SwingTone::loss};
    case SwingTrend::transition:
      return {"shuffle", "Unsettled", SwingTone::secondary};
    case SwingTrend::sideways:
      return {"move-horizontal", "Sideways", SwingTone::secondary};
    case SwingTrend::unknown:
      // Leaves the switch for the shared "Unknown" answer below, which also serves a value outside
      // the enum.
      break;
  }
  return {"circle-help", "Unknown", SwingTone::secondary};
}

double swingZoneStrength(SwingZoneStatus status) {
  switch (status) {
    case SwingZoneStatus::fresh:
      return 1.0;
    case SwingZoneStatus::mitigated:
      return 0.62;
    case SwingZoneStatus::broken:
      return 0.35;
    case SwingZoneStatus::unknown:
      break;
  }
  // An unknown status lands between fresh and mitigated, so missing data neither hides a zone nor
  // gives it full strength.
  return 0.8;
}

// The section decides which filters count: `type` reaches breakouts and failed moves, `side`
// reaches shifts, and the departure threshold reaches zones. Failed moves share a section with
// breakouts and are split off here.
SwingCardSpec SwingCardSpec::of(const SwingRow& row, SwingSide side, SwingBreakType type,
                                double strongZoneDeparturePct) {
  switch (swingSetupSection(row.setup)) {
    case SwingSection::breakouts:
      return row.setup == SwingSetup::falseBreakout ? failedCard(row, type)
                                                    : breakoutCard(row, type);
    case SwingSection::zones:
      return zoneCard(row, strongZoneDeparturePct);
    case SwingSection::trend:
      return trendCard(row);
    case SwingSection::shifts:
      return shiftCard(row, side);
    case SwingSection::lines:
      return lineCard(row);
  }
  return fallbackCard(row);
}

}  // namespace veltaro
