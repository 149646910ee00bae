#pragma once

// What the desktop scanner frame and its kit decide without a display: which columns fit, the
// row-click rule (a second click on the same row within 350 ms opens it, a single click on a
// narrow frame previews it 350 ms later), the selection, the results view, the freshness text,
// sentence case and the meter's position.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// A column offered for fitting: its fixed width (none: flexible) and drop priority (0 never
// drops, higher numbers drop first).
struct DeskFitColumn {
  std::optional<double> width;
  int priority = 0;
};
// The indices of the columns that fit `available`, in their order: while 26 plus the fixed
// widths plus `minFlexWidth` per flexible column exceed it, the column with the highest
// priority above 0 (the later one on a tie) is dropped.
std::vector<std::size_t> deskFitColumnIndices(const std::vector<DeskFitColumn>& columns,
                                              double available, double minFlexWidth = 190);

// A frame at least this wide shows the inspector pane; a narrower one previews in a dialog.
inline constexpr double kDeskScanWideWidth = 1180;
bool deskScanWide(std::optional<double> width);

// The row-click rule of the scanner tables.
class DeskRowClickRule {
 public:
  static constexpr std::chrono::milliseconds kWindow{350};
  struct Outcome {
    bool open = false;              // a double click: open the row
    bool selectionChanged = false;  // the row became the selection
    bool preview = false;           // (re)start the preview timer
  };
  // A click on the row keyed `key` at `now`; `selected` is the frame's selection, updated here.
  Outcome tap(const std::string& key, std::chrono::steady_clock::time_point now, bool wide,
              std::optional<std::string>& selected);

 private:
  std::optional<std::string> lastKey_;
  std::optional<std::chrono::steady_clock::time_point> lastAt_;
};

// The selection after new rows: kept while one of `keys` carries it, else the first key; no
// rows keep it as it is.
std::optional<std::string> deskScanSyncSelection(const std::vector<std::string>& keys,
                                                 const std::optional<std::string>& selected);

// What the results area shows.
enum class DeskScanContent { skeleton, error, emptyBefore, table, emptyAfter };
// `rowCount` is none before any scan.
DeskScanContent deskScanContent(std::optional<std::size_t> rowCount, bool loading, bool hasError);

// The header pill's text: a live scan while the market is open shows the time (with the date
// when not today); anything else the day; none without a time.
std::optional<std::string> deskScanFreshnessLabel(
    bool live, std::optional<bool> marketOpen,
    std::optional<std::chrono::system_clock::time_point> asOf,
    std::chrono::system_clock::time_point now);

// "near Support" -> "Near support", "RSI Oversold" -> "RSI oversold".
std::string deskSentenceCase(const std::string& text);

// Where a value stands on a meter from `min` to `max` (a span of one when they are equal),
// clamped to 0..1.
double deskScanMeterPosition(double value, double min, double max);

}  // namespace veltaro
