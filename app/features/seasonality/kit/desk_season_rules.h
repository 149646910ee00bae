#pragma once

// What the desktop seasonality view decides without a display: its percent texts, the short BS
// month labels of narrow places, the coverage strip's items and how many fit, the month bars'
// lengths, and the heatmap's cell width and tint.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/seasonality/models/seasonality_models.h"

namespace veltaro {

// "+2.4%", "-1.3%", "0.0%"; "-" for none.
std::string deskSeasonSigned(std::optional<double> value);
// "58%" (with `digits` decimals); "-" for none.
std::string deskSeasonPlain(std::optional<double> value, int digits = 0);
// "Asa" for Asar/Ashadh/Asad..., "Asw" for Ashwin/Asoj/Aswin...; else the first three letters
// as sent, a name of three letters or fewer unchanged.
std::string deskBsMonthShort(const std::string& name);
// An index by its name, a sector by its short sector name.
std::string deskSeasonTargetLabel(const std::string& name, const std::string& kind);

// One cell of the coverage strip; a lower rank stays longer on a narrow strip.
struct DeskSeasonStat {
  std::string label;
  std::string value;
  int rank = 0;
  bool operator==(const DeskSeasonStat&) const = default;
};
// The target, "Years", "Trading days", "BS years" and "Now", each when the report has it.
std::vector<DeskSeasonStat> deskSeasonStats(const SeasonalityReport& report);
// The items a strip `width` wide shows (width / 130, at least 2; the lowest ranks), in order.
std::vector<DeskSeasonStat> deskSeasonStatsFit(const std::vector<DeskSeasonStat>& items,
                                               double width);

// A month bar's length for a headline `value` against the largest |headline| `scale` (1 when
// not above 0), with the zero line at `zeroY`: at least 2 px.
double deskSeasonBarLength(std::optional<double> value, double scale, double zeroY);
// An era bar's length in a strip `width` wide: at least 2 px.
double deskSeasonDriftLength(std::optional<double> value, double scale, double width);

// The heatmap's cell width for `columns` month columns in `width` pixels, at most `maxCell`.
double deskHeatCellWidth(double width, std::size_t columns, double maxCell);
// Whether cells of that width carry full month names (58 px and wider).
bool deskHeatFullNames(double cellWidth);
struct DeskHeatLook {
  double strength = 0;          // |avg| / scale within 0..1
  std::optional<double> alpha;  // of the tint; none: the untinted fill
  bool loss = false;            // the loss hue
  bool whiteText = false;
  std::string text;  // one decimal without "%"; "-" for none
};
DeskHeatLook deskHeatCell(std::optional<double> avgPct, double scale);

}  // namespace veltaro
