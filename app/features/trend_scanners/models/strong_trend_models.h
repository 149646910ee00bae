#pragma once

// The strong-trend scanner's records and words: the query a scan sends, a reply's rows by class
// (strong uptrend, strong downtrend) with their runs of swing highs and lows, the labelled swing
// sequence (H, HH, LH and L, HL, LL), the proximity kinds and the texts the screens show without
// a display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/features/class_scans/models/class_scan.h"
#include "app/features/signals/models/stock_signals.h"
#include "app/features/trend_scanners/models/trend_stock_row.h"

namespace veltaro::strong_trend {

using class_scan::Json;

inline const std::vector<std::string> kStrongClasses{"strongUptrend", "strongDowntrend"};

// One pivot of a run: the signals' run point, read the same way.
using StrongPivot = TrendRunPoint;

struct SwingLabel {
  std::string label;  // "H", "HH", "LH", "L", "HL" or "LL"
  std::string date;   // as sent
  double price = 0;
  // Gain for HH and HL, loss for LH and LL, tertiary text otherwise.
  Color color() const;
  bool isHigh() const { return label == "H" || label == "HH" || label == "LH"; }
  bool operator==(const SwingLabel&) const = default;
};

// The highs and lows merged by date (either date unreadable: equal; equal ones keep highs before
// lows) and labelled against the last pivot of their own kind; an equal price counts as higher.
std::vector<SwingLabel> swingSequence(const std::vector<StrongPivot>& highs,
                                      const std::vector<StrongPivot>& lows);

struct StrongRow : TrendStockRow {
  std::int64_t risingHighs() const { return whole("risingHighs"); }
  std::int64_t risingLows() const { return whole("risingLows"); }
  std::int64_t fallingHighs() const { return whole("fallingHighs"); }
  std::int64_t fallingLows() const { return whole("fallingLows"); }
  double highRunMovePct() const { return real("highRunMovePct"); }
  double lowRunMovePct() const { return real("lowRunMovePct"); }
  std::optional<double> distanceToLastHighPct() const { return maybeReal("distanceToLastHighPct"); }
  std::optional<double> distanceToLastLowPct() const { return maybeReal("distanceToLastLowPct"); }
  std::vector<StrongPivot> highRun() const;
  std::vector<StrongPivot> lowRun() const;
  bool isUp() const { return trend() == "strongUptrend"; }
  std::int64_t highRunLength() const { return isUp() ? risingHighs() : fallingHighs(); }
  std::int64_t lowRunLength() const { return isUp() ? risingLows() : fallingLows(); }
  std::optional<double> lastHighPrice() const;
  std::optional<double> lastLowPrice() const;
  std::vector<SwingLabel> swingSequence() const {
    return strong_trend::swingSequence(highRun(), lowRun());
  }
};

struct SectorMomentum {
  std::string sector;
  std::int64_t strongUptrend = 0;
  std::int64_t strongDowntrend = 0;
  std::int64_t total() const { return strongUptrend + strongDowntrend; }
  bool operator==(const SectorMomentum&) const = default;
};

struct StrongScanResult : class_scan::ClassLists<StrongRow> {
  std::vector<SectorMomentum> bySector;
  static StrongScanResult fromJson(const Json& reply);
  // Sectors with strong stocks, most first (ties in reply order), at most `limit`.
  std::vector<SectorMomentum> topSectors(std::size_t limit) const;
  bool operator==(const StrongScanResult&) const = default;
};

using StrongSector = class_scan::ScanSector;

struct StrongDiscovery : class_scan::ScanDiscovery {
  static StrongDiscovery fromJson(const Json& reply);
  // "proximityKinds" through asString, blanks dropped.
  std::vector<std::string> proximityKinds() const;
  bool operator==(const StrongDiscovery&) const = default;
};

struct StrongQuery {
  std::optional<std::string> sector;
  std::optional<std::string> proximity;
  std::int64_t strength = 3;
  std::int64_t minSwings = 2;
  std::int64_t lookbackDays = 180;
  std::string sort = "change";
  std::string direction = "desc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;

  static StrongQuery fromDiscovery(const StrongDiscovery& discovery);
  class_scan::QueryParameters toQueryParameters() const;
  bool operator==(const StrongQuery&) const = default;
};

// Gain for the up class, loss for the down class, tertiary text otherwise.
Color strongColor(const std::string& trend);
// "Strong up", "Strong down"; any other value itself.
std::string classLabel(const std::string& trend);
// "Near HH", ...; any other kind itself.
std::string proximityLabel(const std::string& kind);
// "HH", ...; "swing" for any other kind.
std::string proximityTag(const std::string& kind);
// The distance a proximity kind reads: to the last high for nearHH and nearLH, to the last low
// for nearHL and nearLL; none otherwise.
std::optional<double> proximityDistance(const StrongRow& row,
                                        const std::optional<std::string>& kind);
// "2.4% from last HH"; none without a kind or a distance.
std::optional<std::string> proximityCaption(const StrongRow& row,
                                            const std::optional<std::string>& kind);
// "HH 4 · HL 3 · peak +12.5% · k=3".
std::string runSummary(const StrongRow& row);
// The card's run bar: highRunLength + lowRunLength + 2 segments, 2 to 12.
int runSegments(const StrongRow& row);
// "Change %", ...; "Change %" for an unknown key.
std::string strongSortLabel(const std::string& sort);
// "12 stocks in a strong uptrend".
std::string deskCountLabel(std::int64_t n, bool isUp);
// "1 stock confirmed", "0 stocks confirmed".
std::string confirmedLabel(std::int64_t n);

enum class DeskColumn {
  stock,
  ltp,
  change,
  run,
  highs,
  lows,
  proximity,
  highMove,
  lowMove,
  lastHigh,
  lastLow,
  gap,
  sector
};
std::vector<DeskColumn> deskColumnsFor(bool withProximity, double width);

}  // namespace veltaro::strong_trend
