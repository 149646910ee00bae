/*
 * Builds the strings, table columns and fact lists of the desktop scanner from a scan kind, a
 * signal type and a DowRow. The kind picks the layout, and the type or `row.isNear()` then picks
 * between break and near wording. Column and fact builders lean on the same small cell formatters,
 * so a figure reads alike in the table and in the inspector. Nothing is kept between calls except
 * a constant list of days, so the functions can be called in any order.
 */
#include "app/features/breakout_signals/utils/dow_desk_texts.h"

#include <algorithm>
#include <cmath>

#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro {

namespace {

// Exact match on the two high types. Whatever else comes in counts as a low, so an unknown swing
// type is captioned "Last low".
bool dowDeskSwingHigh(const std::string& type) {
  return type == "brokeSwingHigh" || type == "nearSwingHigh";
}

}  // namespace

// Each test overwrites the phrase, so "match" survives when none applies. nearResistance and
// nearSupport occur under both levels and trendlines, which is why those tests also look at the
// kind: nearSupport gives "near a floor" for a level and "near a trendline floor" for a trendline.
// The swing and zone types have names of their own and need no kind.
std::string dowDeskTitle(DowKind kind, const std::string& type, std::int64_t n) {
  std::string phrase = "match";
  const bool level = kind == DowKind::level, trendline = kind == DowKind::trendline;
  if (level && type == "breakout") phrase = "broke above a ceiling";
  if (level && type == "breakdown") phrase = "broke below a floor";
  if (level && type == "nearResistance") phrase = "near a ceiling";
  if (level && type == "nearSupport") phrase = "near a floor";
  if (type == "brokeSwingHigh") phrase = "broke their last high";
  if (type == "brokeSwingLow") phrase = "broke their last low";
  if (type == "nearSwingHigh") phrase = "near their last high";
  if (type == "nearSwingLow") phrase = "near their last low";
  if (type == "breaksResistance") phrase = "broke up through a trendline";
  if (type == "breaksSupport") phrase = "broke down through a trendline";
  if (trendline && type == "nearResistance") phrase = "near a trendline ceiling";
  if (trendline && type == "nearSupport") phrase = "near a trendline floor";
  if (type == "breakoutZone") phrase = "broke out of a range";
  if (type == "breakdownZone") phrase = "broke down from a range";
  if (type == "breakoutLongZone") phrase = "broke out of a big range";
  if (type == "breakdownLongZone") phrase = "broke down from a big range";
  // Just 1 takes the singular; 0 reads "0 stocks near a floor".
  return (n == 1 ? std::string("1 stock") : std::to_string(n) + " stocks") + " " + phrase;
}

std::optional<std::string> dowDeskFootnote(std::size_t shown, std::int64_t total) {
  // The cast keeps the comparison signed. Compared as unsigned, a negative total would turn into a
  // huge number and a footnote would appear; as written, 12 shown of -1 gives none.
  if (shown == 0 || static_cast<std::int64_t>(shown) >= total) return std::nullopt;
  return "First " + std::to_string(shown) + " of " + std::to_string(total);
}

std::string dowWhen(const DowRow& row) {
  // This tests whether a day count is present, not its value, so a count of 0 still takes this
  // branch and does not fall through to the date.
  if (const auto days = row.brokeDaysAgo()) return deskDaysAgo(days);
  return deskIsoDay(row.brokeOn());
}

// The result has at least one key in every case, so a list from here always gives dowDeskSortShown
// a first key to fall back on.
std::vector<std::string> dowDeskSortKeys(const std::optional<DowDiscovery>& discovery) {
  if (discovery) {
    auto keys = discovery->sortKeys();
    if (!keys.empty()) return keys;
  }
  return {"change"};
}

std::string dowDeskSortShown(const std::vector<std::string>& keys, const std::string& sort) {
  // Without keys there is no first element to take, and front() on an empty vector is undefined,
  // so the caller's key is handed back unchanged.
  if (keys.empty()) return sort;
  return std::find(keys.begin(), keys.end(), sort) != keys.end() ? sort : keys.front();
}

const std::vector<std::int64_t>& dowDeskRecencyDays() {
  // Built once on the first call and kept for the life of the program, so the returned reference
  // stays valid. The list must keep 1, because dowDeskRecencyShown falls back to it.
  static const std::vector<std::int64_t> days{1, 2, 3, 5, 10};
  return days;
}

std::int64_t dowDeskRecencyShown(std::int64_t days) {
  const auto& offered = dowDeskRecencyDays();
  // There is no rounding to the nearest offer: 5 stays 5, but 4 and 30 both become 1.
  return std::find(offered.begin(), offered.end(), days) != offered.end() ? days : 1;
}

bool dowDeskOffersRecency(DowKind kind, const std::string& type) {
  return kind != DowKind::range && dowIsBreakEvent(type);
}

// Lists every candidate column for the kind in display order, then lets deskFitColumnIndices
// choose the ones that fit. Adding a column means placing it in the right position here and giving
// it a width and a drop rank.
std::vector<DowDeskColumnSpec> dowDeskColumns(DowKind kind, const std::string& type, double width) {
  using C = DowDeskColumn;
  const bool breaks = dowIsBreakEvent(type);
  std::vector<DowDeskColumnSpec> specs{
      {C::stock, "Stock", std::nullopt, 0}, {C::ltp, "LTP", 84, 1}, {C::change, "Change", 80, 1}};
  // These three have rank 0 and so stay in the table at any width. Swings and trendlines add their
  // own Broke column with a drop rank instead of using this one, because there the past or away
  // figure is the one that must stay.
  const DowDeskColumnSpec broke{C::broke, "Broke", 100, 0};
  const DowDeskColumnSpec away{C::away, "Away", 84, 0};
  const DowDeskColumnSpec past{C::pastLevel, "Past level", 92, 0};
  switch (kind) {
    case DowKind::level:
      // A near row names its side: a bullish type is captioned "Floor", otherwise "Ceiling". A
      // break gets the neutral "Level".
      specs.push_back(
          {C::level, breaks ? "Level" : (dowIsBullish(type) ? "Floor" : "Ceiling"), 90, 2});
      specs.push_back(breaks ? broke : away);
      specs.push_back({C::touches, "Touches", 80, 2});
      break;
    case DowKind::swing:
      specs.push_back({C::level, dowDeskSwingHigh(type) ? "Last high" : "Last low", 90, 2});
      specs.push_back(breaks ? past : away);
      specs.push_back({C::target1, "Target 1", 90, 2});
      if (breaks) specs.push_back({C::broke, "Broke", 100, 3});
      specs.push_back({C::age, "Age", 70, 4});
      break;
    case DowKind::trendline:
      specs.push_back({C::level, "Line now", 90, 2});
      specs.push_back(breaks ? past : away);
      if (breaks) specs.push_back({C::broke, "Broke", 100, 2});
      specs.push_back({C::age, "Age", 70, 4});
      break;
    case DowKind::range:
      specs.push_back({C::range, "Range", 168, 2});
      specs.push_back({C::width, "Width", 80, 1});
      // Ranges show the move past the edge whatever the type is, with no away or broke column.
      specs.push_back(past);
      break;
  }
  std::vector<DeskFitColumn> fit;
  // fit must stay parallel to specs, one entry per column in the same order, because the indices
  // returned below are used to look up specs.
  for (const DowDeskColumnSpec& s : specs) fit.push_back({s.width, s.rank});
  std::vector<DowDeskColumnSpec> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 170)) out.push_back(specs[i]);
  return out;
}

std::string dowDeskPrice(double price) {
  // Zero stands for a missing price, so it is passed on as no value. The comparison is exact: a
  // tiny non-zero price is still formatted as a number.
  if (price == 0) return DeskFormat::price(std::nullopt);
  return DeskFormat::price(price);
}

std::string dowDeskUpside(double pct) {
  // pct is already in percent and is not scaled. A plus is added from 0 up; a negative number
  // brings its own minus.
  return (pct >= 0 ? "+" : "") + class_scan::fixed(pct, 1) + "%";
}

std::string dowDeskAway(const DowRow& row) {
  // distancePct holds a fraction, unlike widthPct and upsidePct, which are printed as they come,
  // hence the factor of 100. Taking the absolute value drops the side, so 0.012 and -0.012 both
  // read "1.20%".
  return class_scan::fixed(std::fabs(row.distancePct()) * 100, 2) + "%";
}

std::string dowDeskTarget1(const DowRow& row) {
  const auto targets = row.targets();
  // Checked first because front() on an empty vector is undefined.
  if (targets.empty()) return "-";
  return dowDeskUpside(targets.front().upsidePct());
}

std::string dowDeskRangeText(const DowRow& row) {
  const auto zone = row.zone();
  if (!zone) return "-";
  // Each edge is formatted separately, so a zero edge shows as "-" while the other keeps its
  // figure.
  return dowDeskPrice(zone->low()) + " to " + dowDeskPrice(zone->high());
}

std::string dowDeskWidthText(const DowRow& row) {
  const auto zone = row.zone();
  if (!zone) return "-";
  return class_scan::fixed(zone->widthPct(), 1) + "%";
}

std::string dowDeskDays(std::int64_t days) {
  return std::to_string(days) + "d";
}

// Facts are added in three steps: the price that matters for the kind, then how far the row is
// from it or past it, then details of the kind. The order of the pushes is the order of the
// result.
std::vector<DowDeskFact> dowDeskFacts(DowKind kind, const DowRow& row) {
  using T = DowDeskTone;
  // `row.kind()` is the signal type text, such as "nearSupport", not the DowKind passed in.
  const std::string type = row.kind();
  std::vector<DowDeskFact> facts;
  switch (kind) {
    case DowKind::level: {
      // The side comes from the type, for breaks as well as near rows, so a breakdown reads
      // "Floor" here although its table column is headed "Level".
      const bool floor = type == "breakdown" || type == "nearSupport";
      facts.push_back({floor ? "Floor" : "Ceiling", dowDeskPrice(row.level()), T::signal});
      break;
    }
    case DowKind::swing:
      facts.push_back({dowDeskSwingHigh(type) ? "Last high" : "Last low", dowDeskPrice(row.level()),
                       T::signal});
      break;
    case DowKind::trendline:
      facts.push_back({"Line today", dowDeskPrice(row.projected()), T::signal});
      break;
    case DowKind::range:
      facts.push_back({"Edge", dowDeskPrice(row.brokenEdge()), T::signal});
      break;
  }
  if (row.isNear()) {
    facts.push_back({"Away", dowDeskAway(row)});
  } else {
    // A level break leaves out the move past the level, just as its table has no such column.
    if (kind != DowKind::level) {
      facts.push_back({"Past it", deskPct1(row.breakoutMovePct()), T::signal});
    }
    if (!row.brokeOn().empty()) {
      facts.push_back({"Broke", dowWhen(row) + ", " + deskIsoDay(row.brokeOn())});
    }
  }
  switch (kind) {
    case DowKind::level:
      facts.push_back({"Touches", std::to_string(row.touches())});
      break;
    case DowKind::swing:
      facts.push_back({"Age", dowDeskDays(row.swingAgeDays())});
      break;
    case DowKind::trendline: {
      // A flat line, with a slope of exactly 0, counts as rising.
      facts.push_back({"Line", row.slopePerBar() >= 0 ? "Rising" : "Falling"});
      facts.push_back({"Age", dowDeskDays(row.trendlineAgeDays())});
      if (const auto a = row.anchorA()) {
        facts.push_back({"A, " + deskIsoDay(a->date), dowDeskPrice(a->price)});
      }
      if (const auto b = row.anchorB()) {
        facts.push_back({"B, " + deskIsoDay(b->date), dowDeskPrice(b->price)});
      }
      if (dowIsBreakEvent(type)) {
        // There are three outcomes: no value shows "-", false shows "Below avg" in the plain tone,
        // and true shows "Above avg" in the gain tone. The optional is tested before it is read.
        const auto confirmed = row.volumeConfirmed();
        if (!confirmed) {
          facts.push_back({"Volume", "-"});
        } else {
          facts.push_back(
              {"Volume", *confirmed ? "Above avg" : "Below avg", *confirmed ? T::gain : T::plain});
        }
      }
      break;
    }
    case DowKind::range:
      // Without a zone these facts are left out altogether, so the "-" fallbacks of the two text
      // helpers are not reached from here.
      if (const auto zone = row.zone()) {
        facts.push_back({"Range", dowDeskRangeText(row)});
        facts.push_back({"Width", dowDeskWidthText(row)});
        facts.push_back({"Quiet days", std::to_string(zone->indecisionBars())});
        // Just the start date decides whether the row appears; an empty end date would show as "-"
        // after "to".
        if (!zone->fromDate().empty()) {
          facts.push_back(
              {"Dates", deskIsoDay(zone->fromDate()) + " to " + deskIsoDay(zone->toDate())});
        }
      }
      // Stands outside the zone test, so it appears even without a zone. A scope other than "long"
      // reads "Regular".
      facts.push_back({"Size", row.scope() == "long" ? "Big" : "Regular"});
      break;
  }
  return facts;
}

std::vector<DowDeskFact> dowDeskTargetFacts(const DowRow& row) {
  std::vector<DowDeskFact> facts;
  for (const DowTarget& t : row.targets()) {
    facts.push_back({"Target " + t.label(),
                     DeskFormat::price(t.price()) + "  " + dowDeskUpside(t.upsidePct()),
                     DowDeskTone::gain});
  }
  if (const auto stop = row.stopReference()) {
    // The minus is written by hand and the distance made absolute, so 3.2 and -3.2 both read
    // "-3.2%". This percentage is not scaled by 100, unlike distancePct of the row itself.
    facts.push_back({"Stop",
                     DeskFormat::price(stop->price) + "  -" +
                         class_scan::fixed(std::fabs(stop->distancePct), 1) + "%",
                     DowDeskTone::loss});
  }
  return facts;
}

}  // namespace veltaro
