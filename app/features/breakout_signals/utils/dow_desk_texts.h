#pragma once

// The desktop breakout scanner's words and figures without a display: the count line, the
// "First 12 of 40" footnote, when a level broke, the sort keys and recency shown, the table's
// columns for a kind, signal type and width, and the inspector's facts. Prices are
// `DeskFormat::price` ("-" for a missing or zero price).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {

// "40 stocks broke above a ceiling", "1 stock near a trendline floor"; "match" for a type the
// kind does not know.
std::string dowDeskTitle(DowKind kind, const std::string& type, std::int64_t n);
// "First 12 of 40" while fewer rows came back than the total; none otherwise (or without rows).
std::optional<std::string> dowDeskFootnote(std::size_t shown, std::int64_t total);
// "Today", "Yesterday", "4 days ago" from `brokeDaysAgo`; else `brokeOn` as a short date ("-"
// when empty).
std::string dowWhen(const DowRow& row);
// The discovery's sort keys; just "change" without a discovery or keys.
std::vector<std::string> dowDeskSortKeys(const std::optional<DowDiscovery>& discovery);
// The key the sort menu shows: `sort` when it is one of `keys`, else the first key.
std::string dowDeskSortShown(const std::vector<std::string>& keys, const std::string& sort);
// The "Broke within" days offered, and the one shown for the query's days (1 when not offered).
const std::vector<std::int64_t>& dowDeskRecencyDays();
std::int64_t dowDeskRecencyShown(std::int64_t days);
// Whether the pane offers "Broke within": not for ranges, only for break types.
bool dowDeskOffersRecency(DowKind kind, const std::string& type);

enum class DowDeskColumn {
  stock,
  ltp,
  change,
  level,      // the level, last high or low, or the trendline now
  broke,      // `dowWhen`
  away,       // the distance as a percent
  pastLevel,  // the move past the level since the break
  touches,
  target1,
  age,
  range,
  width
};

struct DowDeskColumnSpec {
  DowDeskColumn column;
  std::string label;
  std::optional<double> width;  // none: the flexible stock column
  int rank = 0;                 // the drop rank; 0 stays
  bool operator==(const DowDeskColumnSpec&) const = default;
};

// The table's columns for the kind and active signal type that fit `width`, in their order.
std::vector<DowDeskColumnSpec> dowDeskColumns(DowKind kind, const std::string& type, double width);

// Cell texts.
std::string dowDeskPrice(double price);           // "-" for 0
std::string dowDeskAway(const DowRow& row);       // "1.20%" from a distance of -0.012
std::string dowDeskUpside(double pct);            // "+4.3%", "-1.2%": a plus from 0 up
std::string dowDeskTarget1(const DowRow& row);    // the first target's upside; "-" without one
std::string dowDeskRangeText(const DowRow& row);  // "100.00 to 110.00"; "-" without a zone
std::string dowDeskWidthText(const DowRow& row);  // "4.5%"; "-" without a zone
std::string dowDeskDays(std::int64_t days);       // "12d"

enum class DowDeskTone { plain, signal, gain, loss };

struct DowDeskFact {
  std::string label;
  std::string value;
  DowDeskTone tone = DowDeskTone::plain;
  bool operator==(const DowDeskFact&) const = default;
};

// The inspector's fact table for a row of `kind`.
std::vector<DowDeskFact> dowDeskFacts(DowKind kind, const DowRow& row);
// The swing inspector's "Targets" table: one row per target, then the stop; empty without both.
std::vector<DowDeskFact> dowDeskTargetFacts(const DowRow& row);

}  // namespace veltaro
