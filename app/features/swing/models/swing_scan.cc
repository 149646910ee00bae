/*
 * Works out what a swing row or analysis shows and in what order. A move row's events pass the
 * side and break type filters, breaks of one day, direction and outcome merge into one, and the
 * first merged move becomes the headline that gives the row its level and date. Zone, trend and
 * line rows take these from their zones, points, range or trendlines instead. swingRowOrder
 * computes its keys once per row and sorts positions; the other functions pick levels for one
 * stock, count rows and format numbers and dates.
 */
#include "app/features/swing/models/swing_scan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string_view>

namespace veltaro {

namespace {

// Stands in for an unknown bar count, so that such an event or zone ranks behind those with a
// smaller, known count.
constexpr std::int64_t kNoBars = 9999;

std::int64_t barsOr(const SwingEvent& e) {
  return e.barsSince.value_or(kNoBars);
}

// `value` with `decimals` places, rounded half away from zero, with thousands separated by
// commas when asked; the sign is left to the caller.
std::string fixed(double magnitude, int decimals, bool groups) {
  const double scale = decimals == 1 ? 10.0 : 100.0;
  // Rounding to whole units first lets a carry reach the integer part: 9.96 with one place gives
  // 100 units, so "10.0".
  const long long units = std::llround(std::fabs(magnitude) * scale);
  const long long whole = units / static_cast<long long>(scale);
  const long long frac = units % static_cast<long long>(scale);
  std::string digits = std::to_string(whole);
  if (groups) {
    // Walks left in steps of three; at > 0 keeps a comma off the front. "1234567" gets commas at 4
    // and then 1, giving "1,234,567".
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  }
  // The remainder loses its leading zeros: 3.05 with two places gives 305 units and a remainder of
  // 5, which must be padded to "05".
  std::string f = std::to_string(frac);
  while (static_cast<int>(f.size()) < decimals) f.insert(0, "0");
  return digits + "." + f;
}

// Has to use the same scale and rounding as fixed, since it tells swingPrice whether fixed will
// print only zeros.
bool roundsToZero(double magnitude, int decimals) {
  return std::llround(std::fabs(magnitude) * (decimals == 1 ? 10.0 : 100.0)) == 0;
}

}  // namespace

bool swingBreakTypeMatches(SwingBreakType type, const SwingEvent& event) {
  switch (type) {
    case SwingBreakType::all:
      return true;
    case SwingBreakType::level:
      return event.kind == "swing";
    case SwingBreakType::range:
      return event.kind == "range";
    case SwingBreakType::line:
      return event.kind == "trendline";
  }
  return true;
}

bool swingSideMatches(SwingSide side, const SwingEvent& event) {
  return side == SwingSide::both || (side == SwingSide::up && event.bullish) ||
         (side == SwingSide::down && !event.bullish);
}

// Lower is more important. The setup is tested before the kind, so an mss, choch or bos event
// keeps its rank whatever its kind.
int swingEventPriority(const SwingEvent& e) {
  if (e.setup == SwingSetup::mss) return 0;
  if (e.setup == SwingSetup::choch) return 1;
  if (e.setup == SwingSetup::bos) return 2;
  if (e.kind == "range") return 3;
  if (e.kind == "trendline") return 4;
  return 5;
}

bool swingEventIsLineBreak(const SwingEvent& e) {
  return e.kind == "trendline";
}
bool swingEventIsRangeBreak(const SwingEvent& e) {
  return e.kind == "range";
}
namespace {

bool isStrongWord(const std::optional<std::string>& strength) {
  static constexpr std::string_view kStrong = "strong";
  // The length test comes first so that the loop can index both strings; it also rejects longer
  // words that begin the same way.
  if (!strength || strength->size() != kStrong.size()) return false;
  for (std::size_t i = 0; i < kStrong.size(); ++i) {
    // tolower needs a value in the unsigned char range, and a plain char may be negative.
    if (std::tolower(static_cast<unsigned char>((*strength)[i])) != kStrong[i]) return false;
  }
  return true;
}

}  // namespace

bool swingEventIsStrong(const SwingEvent& e) {
  return isStrongWord(e.strength);
}
// One sign is enough, and an absent figure counts as 0 and so fails its limit. swingRowOrder
// repeats these limits for merged moves, so the two have to change together.
bool swingEventHasWeight(const SwingEvent& e) {
  return swingEventIsStrong(e) || e.volumeRatio.value_or(0) >= 1.5 ||
         e.displacementAtr.value_or(0) >= 1.0;
}
std::string swingEventWhenLabel(const SwingEvent& e) {
  return swingWhenLabel(e.barsSince);
}

SwingTone swingEventTone(const SwingEvent& e) {
  if (e.failed) return SwingTone::brand;
  return e.bullish ? SwingTone::gain : SwingTone::loss;
}

namespace {

// One merged move: the event kept for its group, with what it borrows from the others.
struct CollapsedMove {
  // The pointers refer to events owned by the caller, so a CollapsedMove is valid only while those
  // events stay alive and in place.
  const SwingEvent* kept = nullptr;
  std::int64_t otherLevels = 0;
  const std::optional<std::string>* strength = nullptr;
};

// Moves of one day, direction and outcome merge into one.
bool sameMove(const SwingEvent& f, const SwingEvent& e) {
  // An event without a day matches nothing, not even itself, so undated events never merge. Among
  // dated ones the relation is transitive, which lets a group be tested by its first member alone.
  return f.brokenOn && e.brokenOn && *f.brokenOn == *e.brokenOn && f.bullish == e.bullish &&
         f.failed == e.failed;
}

// Whether a merge keeps `a` over `best`: the first by priority, then the furthest level in the
// move's direction.
bool keepsOver(const SwingEvent& a, const SwingEvent& best) {
  // Both tests are strict, so equal priority and level keep the earlier event. Two bullish range
  // breaks at 102 and 104 keep 104; two bearish ones keep 102.
  const int pa = swingEventPriority(a), pb = swingEventPriority(best);
  return pa < pb || (pa == pb && (a.bullish ? a.level > best.level : a.level < best.level));
}

// Whether merged move `a` comes before `b`: nearest break first, then priority.
bool nearerMove(const SwingEvent& a, const SwingEvent& b) {
  if (barsOr(a) != barsOr(b)) return barsOr(a) < barsOr(b);
  return swingEventPriority(a) < swingEventPriority(b);
}

// Merges moves of the same day, direction and outcome, nearest first (see collapseSwingMoves),
// without copying an event.
std::vector<CollapsedMove> collapseMoves(const std::vector<const SwingEvent*>& events) {
  // Groups in the order of their first member.
  std::vector<std::vector<const SwingEvent*>> groups;
  for (const SwingEvent* e : events) {
    auto same = groups.end();
    if (e->brokenOn) {
      same = std::find_if(groups.begin(), groups.end(),
                          [&](const auto& g) { return sameMove(*g.front(), *e); });
    }
    if (same == groups.end()) {
      groups.push_back({e});
    } else {
      same->push_back(e);
    }
  }
  std::vector<CollapsedMove> out;
  out.reserve(groups.size());
  for (const auto& group : groups) {
    const SwingEvent* best = group.front();
    for (const SwingEvent* a : group) {
      if (keepsOver(*a, *best)) best = a;
    }
    // Starts at the kept event's own strength, so the pointer is never null when materialise reads
    // through it.
    CollapsedMove m{.kept = best, .strength = &best->strength};
    // Distinct other levels (a group holds a handful of moves).
    std::vector<double> others;
    // For example, a bos at 100 merged with range breaks at 104, 102 and 104 is kept by priority
    // and counts 2 other levels.
    for (const SwingEvent* e : group) {
      if (e->level != best->level &&
          std::find(others.begin(), others.end(), e->level) == others.end())
        others.push_back(e->level);
    }
    m.otherLevels = static_cast<std::int64_t>(others.size());
    // Only a kept event with no strength set borrows one, from the first member in input order
    // that has a non-empty one.
    if (!best->strength) {
      for (const SwingEvent* e : group) {
        if (e->strength && !e->strength->empty()) {
          m.strength = &e->strength;
          break;
        }
      }
    }
    out.push_back(m);
  }
  // Stability keeps moves with equal bars and priority in the order their groups began, which
  // headlineOf also relies on.
  std::stable_sort(out.begin(), out.end(), [](const CollapsedMove& a, const CollapsedMove& b) {
    return nearerMove(*a.kept, *b.kept);
  });
  return out;
}

SwingEvent materialise(const CollapsedMove& m) {
  SwingEvent e = *m.kept;
  e.otherLevels = m.otherLevels;
  e.strength = *m.strength;
  return e;
}

std::vector<const SwingEvent*> matchingMoves(const SwingRow& row, SwingSide side,
                                             SwingBreakType type) {
  std::vector<const SwingEvent*> matching;
  for (const SwingEvent& e : row.events) {
    if (swingBreakTypeMatches(type, e) && swingSideMatches(side, e)) matching.push_back(&e);
  }
  return matching;
}

// The first merged move of a row's matching moves (what collapseMoves would put first), found
// in place: a handful of moves per row, so each group is found by scanning the moves again.
struct Headline {
  const SwingEvent* kept = nullptr;
  const std::optional<std::string>* strength = nullptr;
};

// Has to pick the same event and strength that collapseMoves would put first, so a change to
// grouping, choice or order in one must be made in the other. It builds no groups, at the price of
// work that grows with the square of the event count.
Headline headlineOf(const SwingRow& row, SwingSide side, SwingBreakType type) {
  const std::vector<SwingEvent>& events = row.events;
  auto matches = [&](const SwingEvent& e) {
    return swingBreakTypeMatches(type, e) && swingSideMatches(side, e);
  };
  Headline out;
  std::size_t outFront = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SwingEvent& front = events[i];
    if (!matches(front)) continue;
    bool joinsEarlier = false;
    for (std::size_t j = 0; j < i && !joinsEarlier; ++j) {
      joinsEarlier = matches(events[j]) && sameMove(events[j], front);
    }
    if (joinsEarlier) continue;
    // `front` opens a group: its kept move, as collapseMoves picks it.
    const SwingEvent* best = &front;
    // The date test sits in the loop condition, so an undated front skips the scan and stands
    // alone.
    for (std::size_t j = i + 1; j < events.size() && front.brokenOn; ++j) {
      const SwingEvent& a = events[j];
      if (matches(a) && sameMove(front, a) && keepsOver(a, *best)) best = &a;
    }
    // An earlier group wins a tie, as in collapseMoves' stable order.
    if (out.kept == nullptr || nearerMove(*best, *out.kept)) {
      out.kept = best;
      // The group's first member is remembered, not the kept one, since the search for a strength
      // below has to start there to meet the members in input order.
      outFront = i;
    }
  }
  if (out.kept == nullptr) return out;
  out.strength = &out.kept->strength;
  if (!out.kept->strength) {
    const SwingEvent& front = events[outFront];
    for (std::size_t j = outFront; j < events.size(); ++j) {
      const SwingEvent& e = events[j];
      // j == outFront is needed because an undated front does not match itself under sameMove.
      const bool member = j == outFront || (front.brokenOn && matches(e) && sameMove(front, e));
      if (member && e.strength && !e.strength->empty()) {
        out.strength = &e.strength;
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<SwingEvent> collapseSwingMoves(const std::vector<SwingEvent>& events) {
  std::vector<const SwingEvent*> all;
  all.reserve(events.size());
  for (const SwingEvent& e : events) all.push_back(&e);
  std::vector<SwingEvent> out;
  for (const CollapsedMove& m : collapseMoves(all)) out.push_back(materialise(m));
  return out;
}

// Signed distance to the nearest edge, in percent of that edge: positive above the zone, negative
// below, 0 inside or on an edge. For a zone from 95 to 100, a price of 105 gives 5 and a price of
// 90 gives about -5.26. A price that is not above 0, NaN included, gives 0.
double swingZoneDistancePct(const SwingZone& zone, double price) {
  if (!(price > 0)) return 0;
  if (zone.bottom <= price && price <= zone.top) return 0;
  const double r = price > zone.top ? zone.top : zone.bottom;
  return (price - r) / r * 100;
}

const SwingPoint* swingLastSwing(const SwingRow& row) {
  return row.recentSwings.empty() ? nullptr : &row.recentSwings.back();
}

// A broke setup takes the zone with the fewest bars since its break; other setups take the one
// nearest to ltp. Ties keep the earlier zone. The pointer leads into row and must not outlive it.
const SwingZone* swingRowZone(const SwingRow& row) {
  if (row.zones.empty()) return nullptr;
  const bool broke = row.setup == SwingSetup::brokeSupply || row.setup == SwingSetup::brokeDemand;
  const SwingZone* best = nullptr;
  double bestKey = 0;
  for (const SwingZone& z : row.zones) {
    const double key = broke ? static_cast<double>(z.barsSinceBroken.value_or(kNoBars))
                             : std::fabs(swingZoneDistancePct(z, row.ltp));
    if (best == nullptr || key < bestKey) {
      best = &z;
      bestKey = key;
    }
  }
  return best;
}

const SwingTrendline* swingRowLine(const SwingRow& row) {
  const SwingTrendline* best = nullptr;
  double bestKey = 0;
  for (const SwingTrendline& t : row.trendlines) {
    // A line without a distance gets 999, so it loses to a nearer measured line but is still
    // returned when it is the only one.
    const double key = t.distancePct ? std::fabs(*t.distancePct) : 999;
    if (best == nullptr || key < bestKey) {
      best = &t;
      bestKey = key;
    }
  }
  return best;
}

std::vector<SwingEvent> swingMovesFor(const SwingRow& row, SwingSide side, SwingBreakType type) {
  std::vector<SwingEvent> out;
  for (const CollapsedMove& m : collapseMoves(matchingMoves(row, side, type)))
    out.push_back(materialise(m));
  return out;
}

std::optional<SwingEvent> swingHeadline(const SwingRow& row, SwingSide side, SwingBreakType type) {
  const auto moves = collapseMoves(matchingMoves(row, side, type));
  if (moves.empty()) return std::nullopt;
  return materialise(moves.front());
}

namespace {

const SwingPoint* lastOfKind(const SwingRow& row, bool high) {
  for (auto it = row.recentSwings.rbegin(); it != row.recentSwings.rend(); ++it) {
    if (it->isHigh == high) return &*it;
  }
  return nullptr;
}

}  // namespace

// The section of the row's own setup chooses the source; side and type matter only for breakouts
// and shifts. The result is empty when the row lacks the part needed.
std::optional<double> swingKeyLevel(const SwingRow& row, SwingSide side, SwingBreakType type) {
  const double price = row.ltp;
  switch (swingSetupSection(row.setup)) {
    case SwingSection::breakouts:
    case SwingSection::shifts: {
      auto h = swingHeadline(row, side, type);
      if (!h) return std::nullopt;
      return h->level;
    }
    case SwingSection::zones: {
      const SwingZone* z = swingRowZone(row);
      if (z == nullptr) return std::nullopt;
      // Price comes down to demand from above and leaves a broken supply upwards, so the top is
      // the edge in play; atSupply and brokeDemand mirror that with the bottom.
      if (row.setup == SwingSetup::atDemand || row.setup == SwingSetup::brokeSupply) return z->top;
      return z->bottom;
    }
    case SwingSection::trend: {
      if (row.setup == SwingSetup::uptrend || row.setup == SwingSetup::downtrend) {
        // An uptrend takes its latest low, a downtrend its latest high.
        const SwingPoint* p = lastOfKind(row, row.setup == SwingSetup::downtrend);
        if (p == nullptr) return std::nullopt;
        return p->price;
      }
      if (row.range) {
        const double b = row.range->bottom, t = row.range->top;
        // The closer edge wins and a tie goes to the bottom: in a range of 90 to 100, a price of
        // 98 has gaps of 8 and 2, so the result is 100.
        return std::fabs(price - b) <= std::fabs(t - price) ? b : t;
      }
      const SwingPoint* hi = lastOfKind(row, true);
      const SwingPoint* lo = lastOfKind(row, false);
      if (hi == nullptr && lo == nullptr) return std::nullopt;
      if (hi == nullptr) return lo->price;
      if (lo == nullptr) return hi->price;
      return std::fabs(price - lo->price) <= std::fabs(hi->price - price) ? lo->price : hi->price;
    }
    case SwingSection::lines: {
      const SwingTrendline* l = swingRowLine(row);
      if (l == nullptr) return std::nullopt;
      return l->projected;
    }
  }
  return std::nullopt;
}

// Positive when ltp is above the level. Inside a zone this is 0, though swingKeyLevel still names
// an edge; lines return their stored distancePct. Elsewhere a price of 110 against a level of 100
// gives 10, and a missing or non-positive level or price gives nothing.
std::optional<double> swingDistanceFromLevelPct(const SwingRow& row, SwingSide side,
                                                SwingBreakType type) {
  const SwingSection section = swingSetupSection(row.setup);
  if (section == SwingSection::zones) {
    const SwingZone* z = swingRowZone(row);
    if (z == nullptr) return std::nullopt;
    return swingZoneDistancePct(*z, row.ltp);
  }
  if (section == SwingSection::lines) {
    const SwingTrendline* l = swingRowLine(row);
    if (l == nullptr) return std::nullopt;
    return l->distancePct;
  }
  const auto k = swingKeyLevel(row, side, type);
  if (!k || !(*k > 0) || !(row.ltp > 0)) return std::nullopt;
  return (row.ltp - *k) / *k * 100;
}

// Lines, and zones in a setup other than the two broke ones, have no date, so in the newest order
// they are ranked by nearness.
std::optional<Day> swingRecencyDate(const SwingRow& row, SwingSide side, SwingBreakType type) {
  switch (swingSetupSection(row.setup)) {
    case SwingSection::breakouts:
    case SwingSection::shifts: {
      auto h = swingHeadline(row, side, type);
      if (!h) return std::nullopt;
      return h->brokenOn;
    }
    case SwingSection::zones: {
      if (row.setup != SwingSetup::brokeSupply && row.setup != SwingSetup::brokeDemand)
        return std::nullopt;
      const SwingZone* z = swingRowZone(row);
      if (z == nullptr) return std::nullopt;
      return z->brokenOn;
    }
    case SwingSection::trend: {
      const SwingPoint* p = swingLastSwing(row);
      if (p == nullptr) return std::nullopt;
      return p->confirmedOn ? p->confirmedOn : p->date;
    }
    case SwingSection::lines:
      return std::nullopt;
  }
  return std::nullopt;
}

// The setup decides when it has a direction of its own; otherwise the headline does, reversed if
// that break failed. A failed upward break therefore reports false.
std::optional<bool> swingRowBullish(const SwingRow& row, SwingSide side, SwingBreakType type) {
  if (swingSetupIsBullish(row.setup)) return true;
  if (swingSetupIsBearish(row.setup)) return false;
  auto h = swingHeadline(row, side, type);
  if (!h) return std::nullopt;
  return h->failed ? !h->bullish : h->bullish;
}

SwingTone swingRowTone(const SwingRow& row, SwingSide side, SwingBreakType type) {
  auto b = swingRowBullish(row, side, type);
  if (!b) return SwingTone::brand;
  return *b ? SwingTone::gain : SwingTone::loss;
}

// The highest swing price strictly below ltp; swingCeiling mirrors it above. With ltp 100 and
// swings at 90, 95 and 103, the floor is 95 and the ceiling 103, so the room is 5 percent below
// and 3 above. A swing exactly at ltp counts for neither.
std::optional<double> swingFloor(const SwingAnalysis& a) {
  std::optional<double> out;
  for (const SwingPoint& p : a.swings) {
    if (p.price < a.ltp && (!out || p.price > *out)) out = p.price;
  }
  return out;
}

std::optional<double> swingCeiling(const SwingAnalysis& a) {
  std::optional<double> out;
  for (const SwingPoint& p : a.swings) {
    if (p.price > a.ltp && (!out || p.price < *out)) out = p.price;
  }
  return out;
}

std::optional<double> swingRoomBelowPct(const SwingAnalysis& a) {
  auto f = swingFloor(a);
  if (!f || !(a.ltp > 0)) return std::nullopt;
  return (a.ltp - *f) / a.ltp * 100;
}

std::optional<double> swingRoomAbovePct(const SwingAnalysis& a) {
  auto c = swingCeiling(a);
  if (!c || !(a.ltp > 0)) return std::nullopt;
  return (*c - a.ltp) / a.ltp * 100;
}

// Strict limits here and in swingZonesAbove, with inclusive ones in swingZonesHere, put a zone
// whose bottom is not above its top into exactly one of the three lists. The sort puts the nearest
// zone first.
std::vector<SwingZone> swingZonesBelow(const SwingAnalysis& a) {
  std::vector<SwingZone> out;
  for (const SwingZone& z : a.activeZones) {
    if (z.top < a.ltp) out.push_back(z);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const SwingZone& x, const SwingZone& y) { return x.top > y.top; });
  return out;
}

std::vector<SwingZone> swingZonesAbove(const SwingAnalysis& a) {
  std::vector<SwingZone> out;
  for (const SwingZone& z : a.activeZones) {
    if (z.bottom > a.ltp) out.push_back(z);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const SwingZone& x, const SwingZone& y) { return x.bottom < y.bottom; });
  return out;
}

std::vector<SwingZone> swingZonesHere(const SwingAnalysis& a) {
  std::vector<SwingZone> out;
  for (const SwingZone& z : a.activeZones) {
    if (z.bottom <= a.ltp && a.ltp <= z.top) out.push_back(z);
  }
  return out;
}

std::vector<SwingTrendline> swingLiveTrendlines(const SwingAnalysis& a) {
  std::vector<SwingTrendline> out;
  for (const SwingTrendline& t : a.trendlines) {
    if (t.valid) out.push_back(t);
  }
  std::stable_sort(out.begin(), out.end(), [](const SwingTrendline& x, const SwingTrendline& y) {
    return x.confidence > y.confidence;
  });
  return out;
}

// The order of joining settles ties in the merge, with smcEvents first.
std::vector<SwingEvent> swingAllEvents(const SwingAnalysis& a) {
  std::vector<SwingEvent> all = a.smcEvents;
  all.insert(all.end(), a.breakouts.begin(), a.breakouts.end());
  all.insert(all.end(), a.falseBreakouts.begin(), a.falseBreakouts.end());
  return collapseSwingMoves(all);
}

SwingTone swingTrendTone(SwingTrend trend) {
  if (trend == SwingTrend::up) return SwingTone::gain;
  if (trend == SwingTrend::down) return SwingTone::loss;
  return SwingTone::secondary;
}
SwingTone swingZoneTone(const SwingZone& zone) {
  return zone.isDemand ? SwingTone::gain : SwingTone::loss;
}
SwingTone swingTrendlineTone(const SwingTrendline& line) {
  return line.ascending ? SwingTone::gain : SwingTone::loss;
}
SwingTone swingSetupTone(SwingSetup setup) {
  if (swingSetupIsBullish(setup)) return SwingTone::gain;
  if (swingSetupIsBearish(setup)) return SwingTone::loss;
  return SwingTone::brand;
}

// Prints the size only: -3.24 shows as "3.2%". swingSignedPct adds the sign.
std::string swingPct(std::optional<double> x) {
  if (!x) return "--";
  return fixed(*x, 1, false) + "%";
}

std::string swingSignedPct(double x) {
  const std::string sign = x > 0 ? "+" : x < 0 ? "-" : "";
  return sign + fixed(x, 1, false) + "%";
}

std::string swingPrice(std::optional<double> x) {
  if (!x) return "--";
  // The rounding test keeps a minus off a printed zero: -0.004 shows as "0.00".
  const bool negative = *x < 0 && !roundsToZero(*x, 2);
  return (negative ? "-" : "") + fixed(*x, 2, true);
}

std::string swingShortDate(std::optional<Day> d) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!d) return "--";
  const std::chrono::year_month_day ymd{*d};
  return std::to_string(static_cast<unsigned>(ymd.day())) + " " +
         kMonths[static_cast<unsigned>(ymd.month()) - 1];
}

std::string swingWhenLabel(std::optional<std::int64_t> bars) {
  if (!bars) return {};
  if (*bars < 1) return "Today";
  if (*bars == 1) return "Yesterday";
  return std::to_string(*bars) + " days ago";
}

const std::vector<SwingRow>& swingRowsFor(const SwingScanResult& result, SwingSetup setup) {
  // Static so that a missing setup can return a reference that stays valid; a found list lives
  // only as long as result.
  static const std::vector<SwingRow> kNone;
  auto it = result.lists.find(setup);
  return it == result.lists.end() ? kNone : it->second;
}

std::int64_t swingCountFor(const SwingScanResult& result, SwingSetup setup) {
  auto it = result.counts.find(setup);
  if (it != result.counts.end()) return it->second;
  return static_cast<std::int64_t>(swingRowsFor(result, setup).size());
}

const SwingRow* swingRowFor(const SwingScanResult& result, SwingSetup setup,
                            const std::string& symbol) {
  for (const SwingRow& r : swingRowsFor(result, setup)) {
    if (r.symbol == symbol) return &r;
  }
  return nullptr;
}

std::int64_t swingTrendTotal(const SwingScanResult& result) {
  std::int64_t total = 0;
  for (SwingSetup s : swingSectionSetups(SwingSection::trend)) total += swingCountFor(result, s);
  return total;
}

// One event has to meet both filters at once; two events that each meet one are not enough. Rows
// outside breakouts and shifts pass untested.
bool swingRowMatches(const SwingRow& row, SwingSide side, SwingBreakType type) {
  if (!swingSetupIsMove(row.setup)) return true;
  return std::any_of(row.events.begin(), row.events.end(), [&](const SwingEvent& e) {
    return swingBreakTypeMatches(type, e) && swingSideMatches(side, e);
  });
}

// A row with breaks both ways counts under up and under down, so those two can add up to more than
// both.
std::map<SwingSide, int> swingSideCounts(const SwingScanResult& result, SwingSetup setup) {
  std::map<SwingSide, int> out;
  for (SwingSide side : {SwingSide::both, SwingSide::up, SwingSide::down}) {
    int n = 0;
    for (const SwingRow& r : swingRowsFor(result, setup)) n += swingRowMatches(r, side) ? 1 : 0;
    out[side] = n;
  }
  return out;
}

std::map<SwingBreakType, int> swingBreakTypeCounts(const SwingScanResult& result,
                                                   SwingSetup setup) {
  std::map<SwingBreakType, int> out;
  for (SwingBreakType type :
       {SwingBreakType::all, SwingBreakType::level, SwingBreakType::range, SwingBreakType::line}) {
    int n = 0;
    for (const SwingRow& r : swingRowsFor(result, setup)) {
      n += swingRowMatches(r, SwingSide::both, type) ? 1 : 0;
    }
    out[type] = n;
  }
  return out;
}

std::vector<SwingSort> swingSectionSorts(SwingSection section) {
  if (section == SwingSection::breakouts || section == SwingSection::shifts) {
    return {SwingSort::newest, SwingSort::nearest, SwingSort::biggestMove, SwingSort::strongest,
            SwingSort::name};
  }
  return {SwingSort::newest, SwingSort::nearest, SwingSort::biggestMove, SwingSort::name};
}

// Returns positions into rows and leaves the rows untouched. Keys are computed before sorting, so
// comparisons need no headline search. side and type should be those the rows were filtered with,
// or a row may be ranked by an event the filter hides.
std::vector<std::size_t> swingRowOrder(const std::vector<const SwingRow*>& rows, SwingSort sort,
                                       SwingSide side, SwingBreakType type) {
  struct Keys {
    // The defaults push a row without a level or a matching event towards the end: far away,
    // undated and in the last weight class.
    double nearness = 9999;
    std::optional<Day> recency;
    int weightClass = 2;
    double volumeRatio = 0;
  };
  std::vector<Keys> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SwingRow& r = *rows[i];
    Keys& k = keys[i];
    const SwingSection section = swingSetupSection(r.setup);
    const bool moves = section == SwingSection::breakouts || section == SwingSection::shifts;
    // A move's row is keyed by its headline, worked out once.
    Headline h;
    if (moves || sort == SwingSort::strongest) h = headlineOf(r, side, type);
    if (moves) {
      if (h.kept && h.kept->level > 0 && r.ltp > 0)
        k.nearness = std::fabs((r.ltp - h.kept->level) / h.kept->level * 100);
      if (h.kept) k.recency = h.kept->brokenOn;
    } else {
      if (auto d = swingDistanceFromLevelPct(r, side, type)) k.nearness = std::fabs(*d) + 0.0;
      k.recency = swingRecencyDate(r, side, type);
    }
    if (h.kept && sort == SwingSort::strongest) {
      // The merged move's weight: its own figures and the strength it carries.
      const bool weight = isStrongWord(*h.strength) || h.kept->volumeRatio.value_or(0) >= 1.5 ||
                          h.kept->displacementAtr.value_or(0) >= 1.0;
      // 0 for a headline with weight, 1 for one without; 2 remains for rows with no headline.
      k.weightClass = weight ? 0 : 1;
      k.volumeRatio = h.kept->volumeRatio.value_or(0);
    }
  }
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  auto bySymbol = [&](std::size_t a, std::size_t b) { return rows[a]->symbol < rows[b]->symbol; };
  auto byNear = [&](std::size_t a, std::size_t b) {
    if (keys[a].nearness != keys[b].nearness) return keys[a].nearness < keys[b].nearness;
    return bySymbol(a, b);
  };
  auto less = [&](std::size_t a, std::size_t b) -> bool {
    const Keys& ka = keys[a];
    const Keys& kb = keys[b];
    switch (sort) {
      case SwingSort::newest:
        if (ka.recency && kb.recency && *ka.recency != *kb.recency)
          return *ka.recency > *kb.recency;
        // Dated rows come before undated ones. Two undated rows, or two of the same day, go on to
        // nearness.
        if (ka.recency.has_value() != kb.recency.has_value()) return ka.recency.has_value();
        return byNear(a, b);
      case SwingSort::nearest:
        return byNear(a, b);
      case SwingSort::biggestMove: {
        const double ma = std::fabs(rows[a]->changePct), mb = std::fabs(rows[b]->changePct);
        if (ma != mb) return ma > mb;
        return byNear(a, b);
      }
      case SwingSort::strongest:
        if (ka.weightClass != kb.weightClass) return ka.weightClass < kb.weightClass;
        if (ka.volumeRatio != kb.volumeRatio) return ka.volumeRatio > kb.volumeRatio;
        return byNear(a, b);
      case SwingSort::name:
        return bySymbol(a, b);
    }
    return false;
  };
  std::stable_sort(order.begin(), order.end(), less);
  return order;
}

void sortSwingRows(std::vector<SwingRow>& rows, SwingSort sort, SwingSide side,
                   SwingBreakType type) {
  std::vector<const SwingRow*> refs;
  refs.reserve(rows.size());
  // refs point into rows, so the order has to be complete before the rows are moved out below.
  for (const SwingRow& r : rows) refs.push_back(&r);
  const auto order = swingRowOrder(refs, sort, side, type);
  std::vector<SwingRow> sorted;
  sorted.reserve(rows.size());
  // order holds each position exactly once, so no row is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace veltaro
