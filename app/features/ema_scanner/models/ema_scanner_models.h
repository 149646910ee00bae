#pragma once

// The EMA 9/30 scanner's records and the rules its screens follow without a display: a scan row
// with its fallback gap and signal, the signal counts, the reply with its trading day brought
// back from a Saturday, the sectors found in the rows, the search, the count labels and the
// desktop table's columns with their drop priorities. Every reader is lenient: a missing or
// mistyped value takes its default and never fails.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"
#include "app/features/ma_scanners/models/ma_row_figures.h"

namespace veltaro::ema_scanner {

enum class EmaSignal { buy, sell, hold };
enum class EmaSignalFilter { all, buy, sell, hold };

// "BUY", "SELL", "HOLD".
const char* signalWord(EmaSignal signal);
// "Buy", "Sell", "Hold".
const char* signalLabel(EmaSignal signal);
// "All", "Buy", "Sell", "Hold".
const char* filterLabel(EmaSignalFilter filter);
// "EmaSignalFilter.all", ...: the desktop table keeps one sort state per filter.
std::string filterKey(EmaSignalFilter filter);

// The signal a row without a readable one takes: hold while the gap is below 0.1 % either way,
// else the side of the two averages (buy when the fast one is at or above the slow one).
EmaSignal fallbackSignal(double fast, double slow, double gapPct);

// The figures of the row, then its signal.
struct EmaScannerRow : ma_scanners::MaRowFigures {
  EmaSignal signal = EmaSignal::hold;
  std::optional<double> dayChangePct;  // always none for a stale row
  std::optional<double> signalPrice;
  std::optional<double> fromSignalPct;
  bool stale = false;
  std::optional<Day> recentCrossDate;

  static EmaScannerRow fromJson(const nlohmann::json& map);
  bool operator==(const EmaScannerRow&) const = default;
};

struct EmaSignalCounts {
  int buy = 0;
  int sell = 0;
  int hold = 0;
  int forFilter(EmaSignalFilter filter) const;
  static EmaSignalCounts fromRows(const std::vector<EmaScannerRow>& rows);
  bool operator==(const EmaSignalCounts&) const = default;
};

struct EmaScannerResponse {
  std::optional<Day> date;  // a Saturday is moved back to the Friday before
  std::string indicator;    // lower case
  int fast = 0;
  int slow = 0;
  EmaSignalCounts counts;
  std::vector<EmaScannerRow> results;  // rows without a symbol dropped

  static EmaScannerResponse fromJson(const nlohmann::json& map);
  // All rows for `all`, else the rows of that signal, in reply order.
  std::vector<EmaScannerRow> rowsFor(EmaSignalFilter filter) const;
  bool operator==(const EmaScannerResponse&) const = default;
};

// A Saturday becomes the Friday before; any other day stays.
std::optional<Day> weekdayFloor(std::optional<Day> day);
// The distinct non-blank sectors of the rows in ascending byte order.
std::vector<std::string> sectorsFromRows(const std::vector<EmaScannerRow>& rows);
// The sectors of an /api/ema/list body: each entry's text form, blank ones dropped.
std::vector<std::string> sectorsFromList(const nlohmann::json& body);

// The rows whose symbol, or upper-cased company name, holds the upper-cased trimmed text.
std::vector<EmaScannerRow> searchRows(const std::vector<EmaScannerRow>& rows,
                                      const std::string& text);

// "1 result", "3 results".
std::string resultCountLabel(std::size_t count);
// The phone empty view: "No stocks match your search." or "No buy signals right now.".
std::string emptyText(EmaSignalFilter filter, bool searching);
// The desktop count label: "2 matches" while searching, else "12 stocks", "1 sell signal",
// "3 on hold".
std::string deskResultTitle(std::size_t count, EmaSignalFilter filter, const std::string& search);

// The desktop table's columns in order, and which stay at a width.
enum class EmaDeskColumn {
  stock,
  ltp,
  change,
  signal,
  gap,
  fast,
  slow,
  signalAt,
  fromSignal,
  crossed
};
std::vector<EmaDeskColumn> deskColumnsFor(EmaSignalFilter filter, double width);

// When the detail sheet's entry at `index` fades in, within the sheet's entrance of `totalMs`:
// each starts 6 % of it after the one before (the entries from index 10 on together, at 60 %) and
// takes half of it, ending at the entrance's end at the latest.
struct EmaStagger {
  int delayMs = 0;
  int durationMs = 0;
  bool operator==(const EmaStagger&) const = default;
};
EmaStagger emaStagger(std::size_t index, int totalMs = 520);

}  // namespace veltaro::ema_scanner
