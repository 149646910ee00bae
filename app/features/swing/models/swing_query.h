#pragma once

// The user's swing list choices: the sector and four scan settings that go to the server, and
// the section, chip, side, break type and order per section that only re-filter loaded rows.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/swing/models/swing_models.h"

namespace veltaro {

struct SwingQuery {
  SwingSection section = SwingSection::breakouts;
  std::map<SwingSection, SwingSetup> chips;
  std::map<SwingSection, SwingSort> sorts;
  SwingBreakType breakType = SwingBreakType::all;
  SwingSide side = SwingSide::both;
  std::optional<std::string> sector;
  double thresholdPct = 8.0;
  std::int64_t maxBarsSince = 10;
  double nearZonePct = 2.0;
  double nearLinePct = 3.0;

  static constexpr double kDefaultThresholdPct = 8.0;
  static constexpr std::int64_t kDefaultMaxBarsSince = 10;
  static constexpr double kDefaultNearZonePct = 2.0;
  static constexpr double kDefaultNearLinePct = 3.0;

  // The chosen chip of the current section, else its first setup.
  SwingSetup setup() const;
  // The chosen order of the current section, else its default.
  SwingSort sort() const;
  SwingQuery withChip(SwingSetup setup) const;
  SwingQuery withSort(SwingSort sort) const;
  // The server's parameters in request order (floats with a decimal point).
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  // Same sector and settings: the server would answer the same scan.
  bool sameScan(const SwingQuery& other) const;
  // Any of the four settings differs from its default.
  bool settingsChanged() const;

  bool operator==(const SwingQuery&) const = default;
};

// The rows a list shows for a query: the setup's rows that pass the section's filter, in the
// query's order.
std::vector<SwingRow> swingVisibleRows(const SwingScanResult& result, const SwingQuery& query);

// A float as the backend reads it: always with a decimal point ("8.0", "2.5").
std::string swingFloatParam(double x);

}  // namespace veltaro
