/*
 * Turns seasonality figures into the texts, lengths and colours the desktop view draws, without
 * touching a widget. Missing and non-finite values are settled here: texts become "-", bars shrink
 * to their shortest length and heat cells lose their tint. The coverage strip takes two steps, as
 * deskSeasonStats lists what the report has and deskSeasonStatsFit then drops what a narrow strip
 * can't hold. The functions keep no state, so each result depends on its arguments alone.
 */
#include "app/features/seasonality/kit/desk_season_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/seasonality/kit/seasonality_reads.h"

namespace veltaro {

std::string deskSeasonSigned(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "-";
  return pctSigned(value);
}

std::string deskSeasonPlain(std::optional<double> value, int digits) {
  if (!value || !std::isfinite(*value)) return "-";
  // pctPlain has its own text for none, "--", so the check above must come first to keep the
  // single dash.
  return pctPlain(value, digits);
}

std::string deskBsMonthShort(const std::string& name) {
  std::string lower = name;
  // Lowered only for the comparison; the cut below uses the name as sent. The cast matters because
  // std::tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto starts = [&lower](const char* p) { return lower.rfind(p, 0) == 0; };
  // Ashadh and Ashwin would both be cut to "Ash", so their spellings are matched before the
  // general cut.
  if (starts("ashad") || starts("asar") || starts("asad")) return "Asa";
  if (starts("ashw") || starts("asoj") || starts("aswin")) return "Asw";
  if (name.size() < 4) return name;
  return name.substr(0, 3);
}

std::string deskSeasonTargetLabel(const std::string& name, const std::string& kind) {
  return kind == "index" ? name : deskSectorName(name);
}

// The order here is the order on screen, while the rank says what goes first when space is short:
// "Trading days" (4), then "BS years" (3), then "Years" (2).
std::vector<DeskSeasonStat> deskSeasonStats(const SeasonalityReport& report) {
  std::vector<DeskSeasonStat> out;
  const auto target = report.target();
  out.push_back({target && target->kind == "index" ? "Index" : "Sector",
                 target ? deskSeasonTargetLabel(target->name, target->kind) : "-", 0});
  const auto coverage = report.coverage();
  if (coverage && coverage->bsYearsCovered()) {
    out.push_back({"Years", std::to_string(*coverage->bsYearsCovered()), 2});
  }
  if (coverage && coverage->tradingDays()) {
    out.push_back(
        {"Trading days", DeskFormat::whole(static_cast<double>(*coverage->tradingDays())), 4});
  }
  if (coverage && coverage->firstBsYear() && coverage->lastBsYear()) {
    out.push_back({"BS years",
                   std::to_string(*coverage->firstBsYear()) + " to " +
                       std::to_string(*coverage->lastBsYear()),
                   3});
  }
  const auto summary = report.summary();
  const auto today = summary ? summary->today() : std::nullopt;
  if (today) {
    std::string now = today->monthName();
    if (today->bsYear()) now += " " + std::to_string(*today->bsYear());
    // Trimmed because an empty month name would leave a space before the year.
    out.push_back({"Now", trimmed(now), 1});
  }
  return out;
}

std::vector<DeskSeasonStat> deskSeasonStatsFit(const std::vector<DeskSeasonStat>& items,
                                               double width) {
  // A strip 400 wide keeps 3 items: the target, "Now" and "Years" when all are present. A negative
  // width counts as 0 and still keeps 2.
  const std::size_t keep =
      std::max<std::size_t>(2, static_cast<std::size_t>(std::max(0.0, std::floor(width / 130))));
  std::vector<int> ranks;
  for (const auto& i : items) ranks.push_back(i.rank);
  std::stable_sort(ranks.begin(), ranks.end());
  if (ranks.size() > keep) ranks.resize(keep);
  std::vector<DeskSeasonStat> out;
  for (const auto& i : items) {
    auto it = std::find(ranks.begin(), ranks.end(), i.rank);
    if (it == ranks.end()) continue;
    // Each kept rank is used up once, so items that share a rank can't take more places than were
    // kept.
    ranks.erase(it);
    out.push_back(i);
  }
  return out;
}

double deskSeasonBarLength(std::optional<double> value, double scale, double zeroY) {
  const double m = scale > 0 ? scale : 1;
  const double v = value && std::isfinite(*value) ? std::fabs(*value) : 0;
  // The sign is dropped, so the caller picks the side of the zero line. With zeroY 122 and scale
  // 6, a value of -3 gives 3 / 6 * 100 = 50 px.
  return std::max(2.0, v / m * (zeroY - 22));
}

double deskSeasonDriftLength(std::optional<double> value, double scale, double width) {
  const double m = scale > 0 ? scale : 1;
  const double v = value && std::isfinite(*value) ? std::fabs(*value) : 0;
  // Bars grow from the middle, so the largest gets half the strip less 2 px: 50 in a strip 104
  // wide.
  return std::max(2.0, v / m * (width / 2 - 2));
}

double deskHeatCellWidth(double width, std::size_t columns, double maxCell) {
  if (columns == 0) return maxCell;
  // 164 px are set aside once and 3 px for each column. At 1000 wide with 12 columns that leaves
  // about 66.7, unless `maxCell` is smaller.
  return std::min(maxCell, (width - 164) / static_cast<double>(columns) - 3);
}

bool deskHeatFullNames(double cellWidth) {
  return cellWidth >= 58;
}

DeskHeatLook deskHeatCell(std::optional<double> avgPct, double scale) {
  DeskHeatLook out;
  const bool has = avgPct && std::isfinite(*avgPct);
  const double m = scale > 0 ? scale : 1;
  out.strength = has ? std::clamp(std::fabs(*avgPct) / m, 0.0, 1.0) : 0;
  out.loss = has && *avgPct < 0;
  // Runs from 0.08 to 0.72, so an average of 0 still has a faint tint and differs from a cell
  // without data. An average of -1.5 on scale 3 has strength 0.5, alpha 0.40, the loss hue and
  // white text.
  if (has) out.alpha = 0.64 * out.strength + 0.08;
  out.whiteText = out.strength > 0.45;
  if (has) {
    const std::string text = plainFixed(*avgPct, 1);
    // A small loss such as -0.04 rounds to "-0.0" and loses its sign here, though `loss` is still
    // set from the unrounded value.
    out.text = text == "-0.0" ? "0.0" : text;
  } else {
    out.text = "-";
  }
  return out;
}

}  // namespace veltaro
