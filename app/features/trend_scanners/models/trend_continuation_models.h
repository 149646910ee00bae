#pragma once

// The trend-continuation scanner's records and words: the query a scan sends, a reply's rows by
// class (uptrend, downtrend, sideways) with the codes of their last two peaks and valleys, the
// trading day scanned against the one asked for, and the texts and measures the screens show
// without a display.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/features/class_scans/models/class_scan.h"
#include "app/features/trend_scanners/models/trend_stock_row.h"

namespace veltaro::trend_continuation {

using class_scan::Json;
using Moment = std::chrono::system_clock::time_point;

inline const std::vector<std::string> kTrendClasses{"uptrend", "downtrend", "sideways"};

struct TrendRow : TrendStockRow {
  std::optional<double> highNew() const { return maybeReal("highNew"); }
  std::optional<double> highOld() const { return maybeReal("highOld"); }
  std::optional<double> lowNew() const { return maybeReal("lowNew"); }
  std::optional<double> lowOld() const { return maybeReal("lowOld"); }
  std::optional<std::string> highSeq() const { return maybeText("highSeq"); }
  std::optional<std::string> lowSeq() const { return maybeText("lowSeq"); }
  std::optional<std::string> highDate() const { return maybeText("highDate"); }
  std::optional<std::string> lowDate() const { return maybeText("lowDate"); }
  std::optional<double> highMovePct() const { return maybeReal("highMovePct"); }
  std::optional<double> lowMovePct() const { return maybeReal("lowMovePct"); }
  // Both codes and all four prices.
  bool hasSwings() const;
  // "HH + HL"; empty without both codes.
  std::string sequenceTag() const;
  // "Higher peak", "Lower peak", "Same peak"; none without a peak code.
  std::optional<std::string> peakWord() const;
  // "higher dip", "lower dip", "same dip"; none without a valley code.
  std::optional<std::string> dipWord() const;
};

struct TrendScanResult : class_scan::ClassLists<TrendRow> {
  std::optional<Moment> date;
  std::optional<Moment> requestedDate;
  std::optional<Moment> generatedAt;

  static TrendScanResult fromJson(const Json& reply);
  // The backend scanned another calendar day than the one asked for.
  bool didFallBack() const;
  bool operator==(const TrendScanResult&) const = default;
};

using TrendDiscovery = class_scan::ScanDiscovery;
using TrendSector = class_scan::ScanSector;

struct TrendQuery {
  std::optional<std::string> sector;
  std::int64_t minSwingPct = 8;
  std::int64_t minConsecutive = 2;
  std::int64_t lookbackDays = 365;
  std::optional<Day> date;
  std::string sort = "change";
  std::string direction = "desc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;

  static TrendQuery fromDiscovery(const TrendDiscovery& discovery);
  class_scan::QueryParameters toQueryParameters() const;
  bool operator==(const TrendQuery&) const = default;
};

// "Higher high", ..., "Equal low"; "—" for anything else or none.
std::string seqLabel(const std::optional<std::string>& code);
// Gain, loss, info; tertiary text for another class.
Color trendColor(const std::string& trend);
// "Rising", "Falling", "Flat"; another class itself.
std::string trendWord(const std::string& trend);
// "Uptrend", "Downtrend", "Sideways"; another class itself.
std::string classWord(const std::string& trend);
// "Climbing steadily", "Stepping down", "Drifting sideways"; empty for another class.
std::string trendLine(const std::string& trend);
// The class sentence of the detail sheet; empty for another class.
std::string classSentence(const std::string& trend);
// The meaning paragraph: the class sentence and, with swings, what the latest peak and valley
// were.
std::string meaningText(const TrendRow& row);
// "73 stocks rising", "1 stock moving sideways".
std::string deskTitle(const std::string& trend, std::int64_t n);
// The window chip's short text: "6mo", "9mo", "1yr", else "<n>d".
std::string windowShort(std::int64_t days);
// The sort chip's short text: "Change", "Price", "Peak", "Valley", else the key.
std::string trendSortShort(const std::string& sort);

// The swing sparkline through the older valley, older peak, latest valley and latest peak in a
// box w × h; without swings a placeholder zigzag.
struct SparkPoint {
  double x, y;
};
std::vector<SparkPoint> sparkPoints(const TrendRow& row, double w, double h);

enum class DeskColumn { stock, shape, ltp, change, swings, peakMove, valleyMove, lastPeak };
std::vector<DeskColumn> deskColumnsFor(double width);

}  // namespace veltaro::trend_continuation
