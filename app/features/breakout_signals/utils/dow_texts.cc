/*
 * Formats prices, dates, ages and percentages for the breakout pages and groups them into the
 * figures of a card and of the detail sheet. dowMetrics and dowDetailCells branch on the kind
 * first and on `row.isNear()` second, and both return three entries in every case. Ranges leave
 * the switch and use the return after it. A missing value mostly becomes an em dash, where the
 * desktop texts use a hyphen. No state is kept, so calls are independent.
 */
#include "app/features/breakout_signals/utils/dow_texts.h"
#include "app/core/utils/plain_number.h"

#include <cctype>
#include <cmath>

namespace veltaro {

namespace {

std::string dowFixed(double v, int decimals) {
  return plainFixed(v, decimals);
}

// Works on the absolute value so that grouping sees digits alone, and puts the sign back at the
// end. For example, -1234.5 becomes "1234.500", then "1234.5", then "1,234.5" and finally
// "-1,234.5".
std::string dowGrouped(double value) {
  std::string t = dowFixed(std::fabs(value), 3);
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The dot goes after the zeros. 100 is first "100.000", then "100.", then "100"; zero trimming
  // stops at the dot, so the zeros of the whole part survive.
  if (!t.empty() && t.back() == '.') t.pop_back();
  const auto dot = t.find('.');
  std::string whole = t.substr(0, dot), frac = dot == std::string::npos ? "" : t.substr(dot);
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three, but not before the
    // first digit. "1234567" gets one with 6 left and one with 3 left, giving "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return (value < 0 ? "-" : "") + out + frac;
}

std::string dowSignedPct(double v, int decimals) {
  return (v >= 0 ? "+" : "") + dowFixed(v, decimals) + "%";
}

}  // namespace

std::string dowRs(double value) {
  return "Rs " + dowGrouped(value);
}

std::string dowDateLabel(const std::string& text) {
  if (text.empty()) return "\u2014";
  const auto day = parseIsoDay(text);
  // Text that does not parse as a day is shown as it came instead of being dropped.
  if (!day) return text;
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd{*day};
  // Months count from 1 and the array from 0, so March (3) reads index 2. The year is not shown.
  return std::string(months[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

std::string dowFreshLabel(std::optional<std::int64_t> days) {
  // An absent count differs from 0: absent gives the dash, 0 gives "Today".
  if (!days) return "\u2014";
  if (*days == 0) return "Today";
  if (*days == 1) return "Yesterday";
  return std::to_string(*days) + " days ago";
}

std::string dowTitle(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  // The cast to unsigned char matters because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string dowSortLabel(const std::string& key) {
  if (key == "strength") return "Strongest";
  if (key == "distance") return "Closest";
  if (key == "change") return "Biggest move";
  if (key == "ltp") return "Price";
  if (key == "slope") return "Steepest";
  if (key == "width") return "Tightest";
  if (key == "move") return "Biggest break";
  // A key without a name here is still readable: "volume" would show as "Volume".
  return dowTitle(key);
}

std::string dowRecencyLabel(std::int64_t days) {
  // days is the length of a window, not an age, so 1 means today alone. dowFreshLabel counts days
  // back and uses 0 for "Today"; the two are not interchangeable.
  return days == 1 ? "Today" : std::to_string(days) + " days";
}

std::string dowChangeText(double pct) {
  return dowSignedPct(pct, 2);
}

std::string dowCaption(const std::string& label) {
  std::string out = label;
  // Works byte by byte, so it suits ASCII captions; in the default C locale the bytes of other
  // characters pass through unchanged.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> dowFreshness(const DowRow& row) {
  if (row.isNear()) return std::nullopt;
  const auto days = row.brokeDaysAgo();
  // The day count wins over the date, which serves just as a fallback. The test for an empty date
  // below keeps dowDateLabel from returning a dash where the caller expects no value.
  if (days) return dowFreshLabel(days);
  if (row.brokeOn().empty()) return std::nullopt;
  return dowDateLabel(row.brokeOn());
}

std::vector<DowMetric> dowMetrics(DowKind kind, const DowRow& row) {
  const bool near = row.isNear();
  // Both distance figures are built up front and the near flag picks one later. distancePct is a
  // fraction and is scaled by 100, while breakoutMovePct is already a percentage.
  const DowMetric away{"Away", dowFixed(std::fabs(row.distancePct()) * 100, 2) + "%",
                       DowTone::plain};
  const DowMetric move{"Move", "+" + dowFixed(row.breakoutMovePct(), 1) + "%", DowTone::signal};
  switch (kind) {
    case DowKind::level:
      return {{"Level", dowRs(row.level())},
              {"Bounces", std::to_string(row.touches())},
              near ? away : DowMetric{"Crossed", dowDateLabel(row.brokeOn()), DowTone::brand}};
    case DowKind::swing: {
      const auto targets = row.targets();
      // Copied because the shared figure is const and plain when near; levels use it in that tone,
      // while swings and trendlines want the signal tone.
      DowMetric second = near ? away : move;
      second.tone = DowTone::signal;
      return {{"Broke", dowRs(row.level())},
              second,
              {"Target",
               targets.empty() ? "\u2014" : "+" + dowFixed(targets.front().upsidePct(), 1) + "%",
               DowTone::gain}};
    }
    case DowKind::trendline: {
      DowMetric second = near ? away : move;
      second.tone = DowTone::signal;
      // A near row has no crossing to date, so the third figure is the slope; a break shows the
      // crossing date instead.
      const double slope = row.slopePerBar();
      return {{"Line now", dowRs(row.projected())},
              second,
              near ? DowMetric{"Slope", (slope >= 0 ? "+" : "") + dowFixed(slope, 1)}
                   : DowMetric{"Crossed", dowDateLabel(row.brokeOn()), DowTone::brand}};
    }
    case DowKind::range:
      break;
  }
  // Without a zone the box and the width become dashes, but the move is still shown because it
  // comes from the row itself.
  const auto zone = row.zone();
  return {{"Box", zone ? dowRs(zone->low()) + " \u2013 " + dowRs(zone->high()) : "\u2014"},
          {"Width", zone ? dowFixed(zone->widthPct(), 1) + "%" : "\u2014"},
          {"Move", dowSignedPct(row.breakoutMovePct(), 1), DowTone::signal}};
}

DowEmptyText dowEmptyText(DowKind kind, const std::string& type) {
  // Near types are handled before the kind is looked at, so they share one text across kinds.
  if (!dowIsBreakEvent(type))
    return {"Nothing near this level right now", "Try another sector or tab."};
  // A range break gets no advice to widen the recency, in line with dowDeskOffersRecency, which
  // refuses ranges.
  if (kind == DowKind::range) return {"No fresh breaks here today", "Try another sector or tab."};
  return {"No fresh breaks here today",
          "Try widening \u201cHow recent\u201d, or check another tab."};
}

DowStat dowDetailThirdStat(DowKind kind, const DowRow& row) {
  switch (kind) {
    case DowKind::level:
    case DowKind::swing: {
      const std::string type = row.kind();
      // Lists the four lower-side types of levels and swings together; a type outside the list
      // reads "CEILING".
      const bool floor = type == "breakdown" || type == "nearSupport" || type == "brokeSwingLow" ||
                         type == "nearSwingLow";
      return {floor ? "FLOOR" : "CEILING", dowPriceOrDash(row.level())};
    }
    case DowKind::trendline:
      return {"LINE NOW", dowPriceOrDash(row.projected())};
    case DowKind::range:
      break;
  }
  return {"EDGE", dowPriceOrDash(row.brokenEdge())};
}

std::string dowPriceOrDash(double price) {
  // Zero stands for a missing price; without this test it would be shown as "Rs 0".
  return price == 0 ? "\u2014" : dowRs(price);
}

std::vector<DowStat> dowDetailCells(DowKind kind, const DowRow& row) {
  const bool near = row.isNear();
  // Two decimals here, as in the "Away" figure of dowMetrics; the move below also gets two, where
  // the card shows one.
  const std::string away = dowFixed(std::fabs(row.distancePct() * 100), 2) + "%";
  const std::string move = dowFixed(row.breakoutMovePct(), 2) + "%";
  switch (kind) {
    case DowKind::level:
      return {{"Level", dowRs(row.level())},
              {"Bounces", std::to_string(row.touches())},
              near ? DowStat{"Away", away} : DowStat{"Broke on", dowDateLabel(row.brokeOn())}};
    case DowKind::swing:
      // "Not yet" fills the place of the break's age on a near row, which keeps the cell count at
      // three.
      return {near ? DowStat{"Away", away} : DowStat{"Move past", move},
              {"Peak age", std::to_string(row.swingAgeDays()) + "d"},
              near ? DowStat{"Watching", "Not yet"}
                   : DowStat{"Broke", dowFreshLabel(row.brokeDaysAgo())}};
    case DowKind::trendline:
      return {near ? DowStat{"Away", away} : DowStat{"Move past", move},
              {"Direction", row.slopePerBar() >= 0 ? "Rising" : "Falling"},
              {"Line age", std::to_string(row.trendlineAgeDays()) + "d"}};
    case DowKind::range:
      break;
  }
  // Reached by ranges. A break direction other than "up" reads "Downward", and a scope other than
  // "long" reads "Regular".
  return {{"Move past", dowSignedPct(row.breakoutMovePct(), 2)},
          {"Broke", row.breakDirection() == "up" ? "Upward" : "Downward"},
          {"Box size", row.scope() == "long" ? "Big" : "Regular"}};
}

std::string dowTargetUpside(double pct) {
  return "+" + dowFixed(pct, 1) + "%";
}

std::string dowOpenDetailsLabel(const std::string& symbol) {
  return "Open " + symbol + " details";
}

}  // namespace veltaro
