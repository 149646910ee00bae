#pragma once

// The figures the smart-money tool views work out from their rows: the dominance lead, the
// flow tool's per-entry figures and summary, and the holdings' median PBV.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"

namespace veltaro {

// Dominance: whether a side is in control at all (a ratio of at least 1.5).
bool smDominanceInControl(const BrokerDominanceRow& row);
// The row's colour: neutral when no side is in control, else gain (buyers) or loss (sellers).
SmTone smDominanceTone(const BrokerDominanceRow& row);
// "∞" for an infinite ratio, else two decimals and "×".
std::string smLeadText(double ratio);
// The top brokers' share of all trading, held within 0..100; none without volume.
std::optional<double> smTopShare(const BrokerDominanceRow& row);
// The rows by ratio, largest first (infinite first).
std::vector<BrokerDominanceRow> smDominanceOrder(std::vector<BrokerDominanceRow> rows);
// The summary strip: how many rows the buyers lead (equal sides count as buyers), the sellers,
// and the first row's lead with its sub-line ("NABIL · buyers").
struct SmDominanceSummary {
  std::size_t stocks = 0;
  std::size_t buyersLead = 0;
  std::size_t sellersLead = 0;
  std::string biggestLead;
  std::string biggestSub;
  bool operator==(const SmDominanceSummary&) const = default;
};
SmDominanceSummary smDominanceSummary(const std::vector<BrokerDominanceRow>& sorted);

// The flow tool's figures of one entry from one side; `ltp` is the live price, if known.
struct SmFlowFigures {
  std::int64_t units = 0;  // |bought - sold|
  double amount = 0;       // |bought amount - sold amount|
  double pct = 0;          // kept share of the bought units (buy), extra share of the sold (sell)
  double avg = 0;          // average buy (sell) price; 0 without units on that side
  std::optional<double> vsAvg;
  bool operator==(const SmFlowFigures&) const = default;
};
SmFlowFigures smFlowFigures(const AccDistEntry& entry, SmSide side, std::optional<double> ltp);
// The symbol and the broker id joined by "|".
std::string smFlowKey(const AccDistEntry& entry);
// The entries by money (`byAmount`) or units, largest first.
std::vector<AccDistEntry> smFlowOrder(std::vector<AccDistEntry> entries, bool byAmount);
struct SmFlowSummary {
  std::size_t stocks = 0;
  std::size_t brokers = 0;
  std::int64_t units = 0;
  double amount = 0;
  bool operator==(const SmFlowSummary&) const = default;
};
SmFlowSummary smFlowSummary(const std::vector<AccDistEntry>& entries);
// "Shares kept" / "Extra sold", "Money kept" / "Money out", "brokers buying" / "brokers selling".
std::string smFlowUnitsLabel(SmSide side);
std::string smFlowAmountLabel(SmSide side);
std::string smFlowNoun(SmSide side);
// The sector-wise "Show" counts: entries with more units bought than sold, and with more sold.
std::pair<std::size_t, std::size_t> smSideCounts(const std::vector<AccDistEntry>& entries);

// The present values sorted, the one at index count / 2 (the upper middle for an even count).
std::optional<double> smMedian(const std::vector<std::optional<double>>& values);

}  // namespace veltaro
