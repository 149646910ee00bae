#pragma once

// The breakout pages' words and figures without a display: prices, dates, freshness, sort
// names and the three figures each card and table row shows for its kind.

#include <optional>
#include <string>
#include <vector>

#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {

std::string dowRs(double value);                              // "Rs 1,234.5"
std::string dowDateLabel(const std::string& text);            // "Mar 5"; "—" when empty
std::string dowFreshLabel(std::optional<std::int64_t> days);  // "Today", "Yesterday", "4 days ago"
std::string dowTitle(const std::string& text);                // first letter upper-cased
std::string dowSortLabel(const std::string& key);             // "Strongest", "Tightest", ...
std::string dowRecencyLabel(std::int64_t days);               // "Today", "5 days"

enum class DowTone { plain, signal, gain, brand };

struct DowMetric {
  std::string label;
  std::string value;
  DowTone tone = DowTone::plain;
  bool operator==(const DowMetric&) const = default;
};

// The three figures of a row of `kind`.
std::vector<DowMetric> dowMetrics(DowKind kind, const DowRow& row);
// The freshness of a break: none for a near row or one without a day.
std::optional<std::string> dowFreshness(const DowRow& row);
// "+1.23%" / "-0.50%".
std::string dowChangeText(double pct);
// A metric's caption as the cards and the sheet show it: upper-cased ("Line now" -> "LINE NOW").
std::string dowCaption(const std::string& label);
// The empty card of a tab.
struct DowEmptyText {
  std::string title, hint;
};
DowEmptyText dowEmptyText(DowKind kind, const std::string& type);

// The detail sheet's third headline stat: "FLOOR" or "CEILING" with the level, "LINE NOW" with
// the projection, "EDGE" with the broken edge; "—" for a missing price.
struct DowStat {
  std::string caption, value;
  bool operator==(const DowStat&) const = default;
};
DowStat dowDetailThirdStat(DowKind kind, const DowRow& row);
// The headline price: "Rs 512.3", "—" without one.
std::string dowPriceOrDash(double price);
// The three cells under "WHAT HAPPENED" of a signal of `kind`.
std::vector<DowStat> dowDetailCells(DowKind kind, const DowRow& row);
// A target's pill: "+8.5%" (the plus for every value).
std::string dowTargetUpside(double pct);
// "Open ABC details".
std::string dowOpenDetailsLabel(const std::string& symbol);

}  // namespace veltaro
